/*
 * Works out which cells around a pawn can be entered or turned, reading only the state passed in.
 * PawnOffer and NeighbourOffered both judge neighbours through OfferOn, so the list and the
 * yes-or-no answer cannot disagree. OwnCellTurnable applies a shorter test of its own to the cell
 * the pawn stands on.
 */
#include "rules/Actions.h"

#include <algorithm>

namespace torvanel {

namespace {

// A grid byte keeps three edges of its cell in bits 1, 2 and 4; the edges towards the other three
// neighbours are read from those neighbours' bytes. From (3,3), the way to (4,2) is tested as
// Doors[2][4] & 2.
struct TNeighbour {
    int DX, DY;  // neighbour offset
    int GX, GY;  // byte holding the shared edge, relative to the pawn's cell
    uint8_t Bit;
};

// Clockwise from the upper-left neighbour.
constexpr std::array<TNeighbour, 6> Neighbours{{
    {0, -1, 0, -1, 4},
    {1, -1, 1, -1, 2},
    {1, 0, 1, 0, 1},
    {0, 1, 0, 0, 4},
    {-1, 1, 0, 0, 2},
    {-1, 0, 0, 0, 1},
}};

bool TurnedByOpponent(const TGameState& s, TPoint c) {
    const TActionList& log = s.Players[OtherSide(s.GameMode)].Actions;
    return std::any_of(log.begin(), log.end(), [&](const TAction& a) {
        return a.CellCoord == c && (a.Action == ActionTurnLeft || a.Action == ActionTurnRight);
    });
}

bool Occupied(const TGameState& s, TPoint c) {
    for (int i = 1; i <= 4; ++i)
        if (s.PawnCoord[i] == c) return true;
    return false;
}

// What a pawn standing on `pawn` is offered on the neighbour across n.
TCellOffer OfferOn(const TGameState& s, TPoint pawn, const TNeighbour& n, bool pelletInUse) {
    TCellOffer o{{pawn.X + n.DX, pawn.Y + n.DY}};
    if (!IsBoardCell(o.Cell) || Occupied(s, o.Cell)) return o;
    const bool door = (s.Doors[pawn.Y + n.GY][pawn.X + n.GX] & n.Bit) != 0;
    bool turn = IsRotatable(o.Cell);
    if (turn) {
        const uint8_t mask = GetCellDoors(s.Doors, o.Cell);
        if (mask == 0) return o;  // six walls: nothing to do there
        // With all six doors open a turn changes nothing, and a cell that the other side's log
        // shows as turned is barred from turning; both can still be entered through an open door.
        if (mask == 63 || TurnedByOpponent(s, o.Cell)) turn = false;
    }
    o.Move = door && !pelletInUse;
    o.Turn = turn;
    return o;
}

}  // namespace

TPawnOffer PawnOffer(const TGameState& s, int32_t pawn, bool pelletInUse) {
    TPawnOffer out;
    const TPoint at = s.PawnCoord[pawn];
    for (const auto& n : Neighbours) {
        const TCellOffer o = OfferOn(s, at, n, pelletInUse);
        if (o.Move || o.Turn) out.Cells[out.Count++] = o;
    }
    return out;
}

bool NeighbourOffered(const TGameState& s, int32_t pawn) {
    const TPoint at = s.PawnCoord[pawn];
    return std::any_of(Neighbours.begin(), Neighbours.end(), [&](const TNeighbour& n) {
        const TCellOffer o = OfferOn(s, at, n, false);
        return o.Move || o.Turn;
    });
}

bool OwnCellTurnable(const TGameState& s, int32_t pawn) {
    const TPoint at = s.PawnCoord[pawn];
    return IsRotatable(at) && GetCellDoors(s.Doors, at) != 0;
}

}  // namespace torvanel
