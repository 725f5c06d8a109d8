#include "view/BoardScene.h"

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

}  // namespace torvanel
