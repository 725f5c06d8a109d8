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

}  // namespace

TComputedActions ComputeActionList(const TGameState& s, bool pelletInUse) {
    TComputedActions out;
    if (s.CurPawn == 0) return out;
    const TPoint pawn = s.PawnCoord[s.CurPawn];
    for (const auto& n : Neighbours) {
        const TPoint c{pawn.X + n.DX, pawn.Y + n.DY};
        if (!IsBoardCell(c) || Occupied(s, c)) continue;
        const bool door = (s.Doors[pawn.Y + n.GY][pawn.X + n.GX] & n.Bit) != 0;
        const bool move = door && !pelletInUse;
        bool turn = IsRotatable(c);
        if (turn) {
            const uint8_t mask = GetCellDoors(s.Doors, c);
            if (mask == 0) continue;  // six walls: nothing to do there
            if (mask == 63 || TurnedByOpponent(s, c)) turn = false;
        }
        if (!move && !turn) continue;
        TCellActionRegion e;
        e.CellCoord = c;
        if (turn) {
            e.TurnLeft = TRegion::Offered();
            out.OrangeUsable = true;
        }
        if (move) e.Move = TRegion::Offered();
        out.List.push_back(e);
    }
    out.RedUsable = IsRotatable(pawn) && GetCellDoors(s.Doors, pawn) != 0;
    return out;
}

}  // namespace torvanel
