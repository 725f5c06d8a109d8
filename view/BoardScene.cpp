#include "view/BoardScene.h"

#include "play/Engine.h"

namespace torvanel {

namespace {

// A move's ring over a yellow pellet lying on the board takes the picture
// of another colour.
void MarkMoveOverPellet(TPictureRect& r, const TGameState& s, const TGeometry& g) {
    if (!r.Visible || r.Tag != 6) return;
    const float h = g.PelletSize / 2;
    for (int32_t i = 1; i <= 8; ++i) {
        const TPoint cell = s.YPelletsCoord[size_t(i)];
        if (cell.X <= 0) continue;
        const TPointF c = g.CellToPoint(cell);
        if (r.Bounds.Left < c.X + h && c.X - h < r.Bounds.Left + r.Bounds.Width && r.Bounds.Top < c.Y + h &&
            c.Y - h < r.Bounds.Top + r.Bounds.Height) {
            r.Tag = MoveOverPelletTag;
            return;
        }
    }
}

}  // namespace

void MarkMoveRingsOverPellets(TBoardScene& s) {
    for (TPictureRect* r : {&s.ActionIndicator, &s.KeyFocus, &s.Hint.Indicator})
        MarkMoveOverPellet(*r, s.State, s.Geometry);
}

// Every read of the engine that a picture needs is here.
TBoardScene SceneOf(const TTorvanelEngine& e) {
    TBoardScene s{e.State, e.Geometry};
    s.WonGameShown = e.Winner != 0;
    const TControls& c = e.Controls;
    s.MovingPawn = e.tMove.Tag;
    s.PawnMove = c.rPawnMove;
    s.Turning = c.rCellRotate;
    if (s.Turning.Visible) {
        s.TurningCell = e.PendingAction.CellCoord;
        s.TurningDoors = e.SaveCellDoors;
        s.WallInset = (e.StepN <= 5 ? e.StepN : 10 - e.StepN) * double(e.StepY);
        s.WallWidth = e.StepX;
    }
    if (e.PelletInUse() && e.PendingAction.Pellet != 0) {
        s.PelletTurns = true;
        s.PelletCell = e.PendingAction.CellCoord;
        s.PelletCellDoors = e.ShownCellDoors(s.PelletCell);
    }
    s.ActionIndicator = c.rActionIndicator;
    s.KeyFocus = e.KeyFocusMark();
    s.Hint = e.HintMark();
    for (int32_t k = 1; k <= 8; ++k)
        if (e.PelletMarkShown(k)) s.PelletMarks[size_t(k)] = {true, 0, e.PelletMarkArea(k)};
    MarkMoveRingsOverPellets(s);
    return s;
}

}  // namespace torvanel
