// Start-up and the layout that follows the window size.
#include <algorithm>

#include "play/Engine.h"

namespace torvanel {

namespace {
// Compared with the outer size of the window, frame included, while the layout itself works from
// the board's size.
constexpr int32_t MinWidth = 360;
constexpr int32_t MinHeight = 250;
constexpr float DesignWidth = 700;
constexpr float DesignHeight = 480;

// Each axis scales on its own, so proportions may change: on a board 1050 wide and 480 high, a box
// at left 550, 128 wide, goes to left 825, 192 wide, with its top and height unchanged.
TRectF Scaled(const TRectF& design, float w, float h) {
    const float sx = w / DesignWidth, sy = h / DesignHeight;
    return {design.Left * sx, design.Top * sy, design.Width * sx, design.Height * sy};
}
}  // namespace

// Lays out at once instead of waiting for the resize countdown, which FormResize leaves alone
// until a first layout has given SideSize a value.
void TTorvanelEngine::FormShow(uint32_t seed) {
    Rng.Seed(seed);
    Controls.IndicatorSize = {64, 64};
    Controls.cbAnimationChecked = true;
    ClearPendingAction();
    tResizeTimer();
}

void TTorvanelEngine::FormResize() {
    // A burst of resize events gives one layout, 100 ms after the last.
    if (Geometry.SideSize != 0 || Input.LayoutPending) {
        Timers.tResize.Disable();
        Timers.tResize.Enable();
    }
}

void TTorvanelEngine::tResizeTimer() {
    Timers.tResize.Disable();
    const TWindowSize ws = Host.GetWindowSize();
    if (ws.OuterWidth < MinWidth || ws.OuterHeight < MinHeight) {
        // The resize event that follows restarts the countdown, also before
        // the first layout.
        Input.LayoutPending = true;
        // Only the dimension that is too small grows: 300 by 400 becomes 360 by 400. LayoutPending
        // is set before the call, so a resize event raised inside it already counts.
        Host.SetWindowSize(std::max(ws.OuterWidth, MinWidth), std::max(ws.OuterHeight, MinHeight));
        return;
    }
    Input.LayoutPending = false;
    const float w = ws.BoardWidth, h = ws.BoardHeight;
    Geometry.Layout(w, h, ws.TitleStrip);
    Controls.pbPelletB = Scaled({24, 390, 128, 24}, w, h);
    Controls.pbPelletG = Scaled({550, 390, 128, 24}, w, h);
    Controls.pbYPelletB.Bounds = Scaled({22, 426, 132, 24}, w, h);
    Controls.pbYPelletG.Bounds = Scaled({546, 426, 132, 24}, w, h);
    // Must follow the scaled bounds above, whose top and height it reads.
    PlaceYPelletBox(1);
    PlaceYPelletBox(2);
    for (int k = 1; k <= 8; ++k) Controls.ORPellets[k].Bounds = Geometry.ORPelletBounds(k);
    auto& ind = Controls.rActionIndicator;
    ind.Tag = 0;
    ind.Bounds.Width = ind.Bounds.Height = Geometry.PelletSize;
    Controls.rCellRotate.Bounds.Width = static_cast<float>(double(Geometry.SideSize) * 2.4);
    Controls.rCellRotate.Bounds.Height = Geometry.SideSize * 2;
    if (State.GameMode != gmNoGame) BuildActionRegions();
    // An animation under way follows the new cell positions.
    if (Timers.tMove.Enabled) PlaceMoveSteps();
    if (Controls.rCellRotate.Visible) PlaceRotateOverlay();
    Host.InvalidateBoard();
}

// Left and width depend on the side's count of yellow pellets, so NewBoard calls this too, without
// a full layout.
void TTorvanelEngine::PlaceYPelletBox(int32_t side) {
    TBoxControl& box = side == sdBlue ? Controls.pbYPelletB : Controls.pbYPelletG;
    const TRectF r = Geometry.YPelletBox(side, State.Players[side].NbYPellets, box.Bounds.Top, box.Bounds.Height);
    box.Bounds.Left = r.Left;
    box.Bounds.Width = r.Width;
}

}  // namespace torvanel
