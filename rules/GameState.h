// The state of a game: sides, pawns, pellets, the action logs.
#pragma once

#include <array>
#include <optional>

#include "rules/Board.h"
#include "rules/Types.h"

namespace torvanel {

// The values of TGameState::GameMode. Blue's and green's turns are the sides'
// numbers, 1 and 2, which index Players and every other per-side array (slot
// 0 unused, as the position line and the saved game number them).
enum TGameModeValue : int32_t {
    gmNoGame = 0,      // no board yet, or the game is won
    gmBlue = 1,        // blue's turn
    gmGreen = 2,       // green's turn
    gmFreshBoard = 3,  // a new board: the first selection begins the game
};

enum TSideValue : int32_t { sdBlue = 1, sdGreen = 2 };

// A side is playing its turn.
constexpr bool SidePlays(int32_t gameMode) { return gameMode == gmBlue || gameMode == gmGreen; }

constexpr int32_t OtherSide(int32_t side) { return 3 - side; }

// Pawns 1 and 2 are blue's, 3 and 4 green's.
constexpr int32_t FirstPawnOf(int32_t side) { return side == sdGreen ? 3 : 1; }

// The orange and red pellets, ORPellets[1..8]: blue's 1..4, green's 5..8,
// each side's two orange ones, then its two red ones. A pellet's Tag is its
// colour.
enum TPelletTag : int32_t { ptOrange = 0, ptRed = 1 };

constexpr int32_t FirstPellet(int32_t side, int32_t tag) { return (side == sdGreen ? 5 : 1) + (tag == ptRed ? 2 : 0); }

constexpr int32_t SideOfPellet(int32_t k) { return k <= 4 ? sdBlue : sdGreen; }

constexpr int32_t PelletColour(int32_t k) { return ((k - 1) % 4) < 2 ? ptOrange : ptRed; }

// Everything that decides what can happen next, and nothing else: two
// states that compare equal offer the same actions with the same results.
struct TGameState {
    TDoorGrid Doors{};
    int32_t GameMode = gmNoGame;  // a TGameModeValue
    int32_t CurPawn = 0;
    std::array<TPoint, 5> PawnCoord{};      // [1..4]
    std::array<TPlayer, 3> Players{};       // [1..2]
    std::array<TPoint, 9> YPelletsCoord{};  // [1..8]; X negated while taken
    // [1..8]: the orange or red pellet is still held (see FirstPellet); slot
    // 0 unused, as the position line and the saved game number them.
    std::array<bool, 9> ORPellets{};

    friend bool operator==(const TGameState&, const TGameState&) = default;
};

// The pawn that every move and turn of the side's current turn was made by,
// or nothing when the log holds no move or turn.
std::optional<int32_t> LockReferencePawn(const TActionList& log);

// The pawn can act now: it is offered a move or a turn, or its own cell can
// be turned with a red pellet, when the side still holds one.
bool PawnCanAct(const TGameState& s, int32_t pawn, bool sideHoldsRed);

// The pawn lock: true when the side to play has at most one action left, one
// pawn made every move and turn so far, and the other pawn can act; the
// other pawn must then act. When the other pawn cannot, the lock lets the
// pawn that acted keep the last action, so the turn can always be finished.
bool MustSwitchPawn(const TGameState& s, bool sideHoldsRed);

// The pawn the lock hands the side's last action to, whichever pawn is
// selected: with exactly one action left, one pawn made every move and turn
// of the turn so far, and the other pawn can act. A yellow pellet bought
// after the budget was spent brings the lock back this way.
std::optional<int32_t> LockedPawn(const TGameState& s, bool sideHoldsRed);

// The actions the side gave up after the last entry of its log, which
// "Annuler" gives back with that entry. Actions are given up only when
// neither pawn can act, and nothing but a yellow pellet can be bought then:
// each one spent afterwards is given up at once, alone, while a move or a
// turn can only come before every give-up of the turn.
int32_t GivenUpAfterLastEntry(const TPlayer& p);

// Some pawn of the side to play can take the next action, within the pawn
// lock. When this is false while actions remain, they are given up.
bool SideCanAct(const TGameState& s, bool sideHoldsRed);

// Gives up the remaining actions of the side to play when neither of its
// pawns can act, as if its budget were spent: no pawn is selected and the
// other side's pawns may be selected. True when actions were given up.
bool PassIfStuck(TGameState& s, bool sideHoldsRed);

// Whether the side still holds a red pellet, from ORPellets[1..8] (3, 4 are
// blue's red pellets, 7, 8 green's).
inline bool SideHoldsRed(const std::array<bool, 9>& orPellets, int32_t side) {
    const int first = FirstPellet(side, ptRed);
    return orPellets[first] || orPellets[first + 1];
}

// The other pawn of the same side.
constexpr int32_t OtherPawn(int32_t pawn) { return pawn <= 2 ? 3 - pawn : 7 - pawn; }

constexpr int32_t SideOfPawn(int32_t pawn) { return pawn <= 2 ? sdBlue : sdGreen; }

// What the rules keep true of every state a game reaches, beyond each
// field being in its range: every yellow pellet lies on a board cell (its X
// negated once taken), no two on one cell, and the side to play holds a
// turn's budget: its actions left and given up, and its moves and turns
// logged, less the yellow pellets it spent, add up to 3 or 4 (or to 0 with
// nothing logged: a turn spent, about to be handed over). The fault, or
// nullptr. The position check and the engine's invariants both ask it.
const char* ReachableFault(const TGameState& s);

// Both pawns of the side stand on the other side's start cells.
bool HasWon(const TGameState& s, int32_t side);

}  // namespace torvanel
