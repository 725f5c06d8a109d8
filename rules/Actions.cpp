#include "rules/Actions.h"

#include <algorithm>

namespace torvanel {

bool TRegion::Contains(TPoint p) const {
    if (State != Built) return false;
    // Convex polygon: the point is inside when it lies on the same side of
    // every edge, whatever the winding of the points.
    bool pos = false, neg = false;
    for (size_t i = 0; i < Points.size(); ++i) {
        const TPoint a = Points[i];
        const TPoint b = Points[(i + 1) % Points.size()];
        const int64_t cross = int64_t(b.X - a.X) * (p.Y - a.Y) - int64_t(b.Y - a.Y) * (p.X - a.X);
        if (cross > 0) pos = true;
        if (cross < 0) neg = true;
        if (pos && neg) return false;
    }
    return true;
}

namespace {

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
        if (mask == 63 || TurnedByOpponent(s, o.Cell)) turn = false;
    }
    o.Move = door && !pelletInUse;
    o.Turn = turn;
    return o;
}

}  // namespace

TComputedActions ComputeActionList(const TGameState& s, bool pelletInUse) {
    return ComputeActionList(s, s.CurPawn, pelletInUse);
}

TComputedActions ComputeActionList(const TGameState& s, int32_t pawn, bool pelletInUse) {
    TComputedActions out;
    if (pawn == 0) return out;
    const TPawnOffer offer = PawnOffer(s, pawn, pelletInUse);
    out.List.reserve(offer.Count);
    for (size_t i = 0; i < offer.Count; ++i) {
        const TCellOffer& o = offer.Cells[i];
        TCellActionRegion e;
        e.CellCoord = o.Cell;
        if (o.Turn) {
            e.TurnLeft = TRegion::Offered();
            out.OrangeUsable = true;
        }
        if (o.Move) e.Move = TRegion::Offered();
        out.List.push_back(e);
    }
    out.RedUsable = OwnCellTurnable(s, pawn);
    return out;
}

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
