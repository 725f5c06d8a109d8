/*
 * Turns the rules' offers for one pawn into regions marked as offered but without polygons, and
 * tests points against a region once its pentagon is built.
 */
#include "view/ActionRegions.h"

namespace torvanel {

bool TRegion::Contains(TPoint p) const {
    if (State != Built) return false;
    // Convex polygon: the point is inside when it lies on the same side of
    // every edge, whatever the winding of the points.
    bool pos = false, neg = false;
    for (size_t i = 0; i < Points.size(); ++i) {
        const TPoint a = Points[i];
        const TPoint b = Points[(i + 1) % Points.size()];
        // The sign tells the side: for edge (0,0) to (10,0), point (5,3) gives 10*3 - 0*5 = 30. A
        // point on the edge gives 0 and sets neither flag, so the boundary counts as inside.
        const int64_t cross = int64_t(b.X - a.X) * (p.Y - a.Y) - int64_t(b.Y - a.Y) * (p.X - a.X);
        if (cross > 0) pos = true;
        if (cross < 0) neg = true;
        if (pos && neg) return false;
    }
    return true;
}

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
            // TurnRight stays None here, so whether a turn is offered must be read from TurnLeft.
            e.TurnLeft = TRegion::Offered();
            out.OrangeUsable = true;
        }
        if (o.Move) e.Move = TRegion::Offered();
        out.List.push_back(e);
    }
    // Does not depend on pelletInUse, and is computed even when the list is empty.
    out.RedUsable = OwnCellTurnable(s, pawn);
    return out;
}

}  // namespace torvanel
