// The state of a game: sides, pawns, pellets, the action logs.
#pragma once

#include <array>
#include <optional>

#include "rules/Board.h"
#include "rules/Types.h"

namespace torvanel {

struct TGameState {
    TDoorGrid Doors{};
    uint8_t SaveCellDoors = 0;
    // 0 no game, 1 blue's turn, 2 green's turn, 3 fresh board.
    int32_t GameMode = 0;
    int32_t CurPawn = 0;
    std::array<TPoint, 5> PawnCoord{};  // [1..4]
    std::array<TPlayer, 3> Players{};   // [1..2]
    TAction PendingAction;
    std::array<TPoint, 9> YPelletsCoord{};  // [1..8]; X negated while taken
    TPoint SavePawnCoord;
    bool IsUndo = false;
    bool Animating = false;

    friend bool operator==(const TGameState&, const TGameState&) = default;
};

// The pawn that every move and turn of the side's current turn was made by,
// or nothing when the log holds no move or turn.
std::optional<int32_t> LockReferencePawn(const TActionList& log);

// The pawn lock: true when the side to play has at most one action left and
// one pawn made every move and turn so far, so the other pawn must act.
bool MustSwitchPawn(const TGameState& s);

// The other pawn of the same side.
constexpr int32_t OtherPawn(int32_t pawn) { return pawn <= 2 ? 3 - pawn : 7 - pawn; }

constexpr int32_t SideOfPawn(int32_t pawn) { return pawn <= 2 ? 1 : 2; }

// Both pawns of the side stand on the other side's start cells.
bool HasWon(const TGameState& s, int32_t side);

}  // namespace torvanel
