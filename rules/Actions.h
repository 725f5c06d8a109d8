// The actions offered to the selected pawn.
#pragma once

#include <array>

#include "rules/GameState.h"

namespace torvanel {

// What a pawn is offered on one neighbour: a move, the turns of the cell
// (either way, and with an orange pellet), or both.
struct TCellOffer {
    TPoint Cell;
    bool Move = false;
    bool Turn = false;
};

// The neighbours of the pawn (1..4) that may be entered or turned, in the
// order upper-left, top, upper-right, lower-right, bottom, lower-left, as
// plain values with nothing to allocate: the first Count of Cells.
struct TPawnOffer {
    std::array<TCellOffer, 6> Cells{};
    size_t Count = 0;
};
TPawnOffer PawnOffer(const TGameState& s, int32_t pawn, bool pelletInUse);

// Some neighbour of the pawn may be entered or turned (no pellet in use):
// PawnOffer(s, pawn, false).Count is not 0.
bool NeighbourOffered(const TGameState& s, int32_t pawn);

// The pawn's own cell may be turned with a red pellet.
bool OwnCellTurnable(const TGameState& s, int32_t pawn);

}  // namespace torvanel
