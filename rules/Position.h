// A whole position of a game as one line of plain text.
//
//   tv1 DOORS SIDE mMODE cPAWN pP1,P2,P3,P4 yY1,...,Y8 oBBBB,GGGG BLUE GREEN
//
// Fields are separated by one space; nothing precedes "tv1" or follows GREEN.
// - DOORS: the ten rows Doors[0..9] joined by '/', each ten octal digits
//   Doors[Y][0..9].
// - SIDE: the side that acts next, 'b' (blue) or 'g' (green). On a fresh
//   board it is the side that begins; otherwise it follows from MODE and the
//   budget of that side.
// - MODE: GameMode 1, 2 or 3. PAWN: CurPawn 0..4.
// - P1..P4: the cells of the four pawns. A cell is two digits, X then Y.
// - Y1..Y8: the cells of the yellow pellets, '-' before a taken one.
// - BBBB, GGGG: the orange and red pellets of each side, State.ORPellets
//   [1..4] and [5..8]: 1 still held, 0 used up.
// - BLUE, GREEN: REMAINING:YELLOW:LOG, the side's RemainingActions,
//   NbYPellets and action log: '-' when empty, else its entries joined by
//   ','. An entry is a letter (L turn left, R turn right, M move, Y yellow
//   pellet), the cell XY, the pawn digit and, when not 0, the pellet count
//   with its sign: "M451+1" is pawn 1 leaving (4,5) onto a yellow pellet.
//   When the side gave actions up in that turn because neither pawn could
//   act, ":N" follows with their number: "0:0:M451,L461:1".
//
// Only the canonical spelling is accepted (no leading zeros, no "+0"), so
// every accepted line formats back to itself.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "rules/GameState.h"

namespace torvanel {

struct TPosition {
    TGameState State;
    int32_t Side = 1;  // the side that acts next, 1 or 2

    friend bool operator==(const TPosition&, const TPosition&) = default;
};

inline constexpr std::string_view PositionTag = "tv1";

// The longest log a side can hold in one turn: four actions, one more for
// each of the eight yellow pellets, and the eight pellet entries.
inline constexpr size_t MaxLogLength = 20;

// A fresh board with the given doors (GameMode 3): pawns and yellow pellets
// on their start cells, every orange and red pellet held, no budget, log or
// yellow pellet held, no pawn selected.
TGameState FreshState(const TDoorGrid& doors);

// The same, with the side to begin.
TPosition FreshPosition(const TDoorGrid& doors, int32_t side);

// The side that acts next in GameMode 1 or 2: the side to play while it has
// actions left, the other side once its budget is spent. 0 otherwise.
int32_t NextSide(const TGameState& s);

// True when the position could stand in a game; otherwise false, with the
// reason in *error when error is given.
bool CheckPosition(const TPosition& p, std::string* error = nullptr);

std::string FormatPosition(const TPosition& p);

// The same line written over out, whose storage is reused.
void FormatPosition(const TPosition& p, std::string& out);

// The position of a line, or nothing (the reason in *error) when the line is
// not a canonical, valid position.
std::optional<TPosition> ParsePosition(std::string_view text, std::string* error = nullptr);

// The same into p, reusing the storage of its logs: true when the line is
// read, and p then holds its position; otherwise p holds nothing of use.
bool ParsePosition(std::string_view text, TPosition& p, std::string* error = nullptr);

}  // namespace torvanel
