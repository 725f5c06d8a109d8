// What a position is worth to a side: how many actions each side still needs
// to bring both pawns home, counting a wall that a turn of a cell could open
// as a door plus the turns it takes, and what each side holds in pellets.
#pragma once

#include <array>
#include <cstdint>

#include "rules/Position.h"

namespace torvanel {

// Shortest action counts from every cell to one goal cell.
using TDistanceMap = std::array<int16_t, 100>;  // index X + 10 Y

inline constexpr int16_t Unreachable = 999;

// The actions a pawn on each cell needs to reach the goal: 1 through a door;
// through a wall, 1 plus the single turns of the cell entered or of the cell
// left that bring one of their doors there (at most 2: two plain turns, or
// one pellet). Walls between two rim cells never open.
void ActionDistances(const TDoorGrid& doors, TPoint goal, TDistanceMap& out);

// The fewest moves a pawn on each cell needs to reach the goal whatever
// turns are made first: only walls between two rim cells stop it. A lower
// bound of the actions needed.
void MoveDistances(const TDoorGrid& doors, TPoint goal, TDistanceMap& out);

// Both pawns of the side on the other side's start cells, one each, by the
// cheaper of the two assignments.
int32_t PairDistance(const TGameState& s, int32_t side, const TDistanceMap& toFirst, const TDistanceMap& toSecond);

struct TSideDistances {
    int32_t Actions[3] = {};   // [side]: ActionDistances of both pawns
    int32_t Pawns[3][2] = {};  // [side][first, second pawn]: their shares of Actions
};

TSideDistances Distances(const TGameState& s);

// As above, except that a pawn cannot turn the cell it stands on without a
// red pellet (and no other pawn may turn an occupied cell): a pawn whose
// side holds none leaves its cell through a door or a turn of the cell it
// enters.
TSideDistances Distances(const TPosition& p);

// The side's time to bring both pawns home, in actions of 3-action turns:
// a side whose two pawns have acted must leave its turn's last action to
// the other one, so a pawn alone makes at most two actions of three, and a
// pawn needing `m` actions takes m + m / 2 rounded up.
int32_t RaceTime(int32_t first, int32_t second);

// Whether the pawns can both get home within `budget` actions: the last
// action is the other pawn's when one pawn has made all the others.
constexpr bool HomeWithin(int32_t first, int32_t second, int32_t budget) {
    const bool bothMove = first > 0 && second > 0;
    return first + second <= (bothMove ? budget : budget - 1);
}

// The fewest moves the side needs to win (MoveDistances of both pawns).
int32_t MovesToWin(const TGameState& s, int32_t side);

struct TEvalWeights {
    int32_t Distance = 100;  // per action of difference in distance
    int32_t Yellow = 85;     // per yellow pellet held
    int32_t Orange = 45;     // per orange pellet held
    int32_t Red = 35;        // per red pellet held
    int32_t Threat = 250;    // the other side can reach home within its next budget
    int32_t Blocked = 300;   // per goal cell held by a pawn of the other side
    int32_t Walled = 300;    // more when that pawn has no door to leave by
};

inline constexpr int32_t WinScore = 1000000;

// The worth of a position at the end of `side`'s turn to that side, the
// other side to play next: distances, pellets held, the threat of the
// other side's next budget, and the goal cells that pawns of the other side
// hold (a side cannot win while one stays there, so walling it in at home
// is no gain). WinScore when the side has won.
int32_t EvaluateAfterTurn(const TPosition& p, int32_t side, const TEvalWeights& w);

// The plain path difference of a greedy player: the other side's distance
// minus one's own, in actions.
int32_t PathDifference(const TPosition& p, int32_t side);

}  // namespace torvanel
