/*
 * Derives the board's pixel measures from one length, the hexagon's side, and turns cells into
 * pixels with them. Layout has to run first and again after a resize, since the other members read
 * the fields it stores.
 */
#include "view/Geometry.h"

#include <algorithm>
#include <cmath>

namespace torvanel {

namespace {
float F(double v) { return static_cast<float>(v); }
}  // namespace

void TGeometry::Layout(float boardWidth, float boardHeight, float top) {
    BoardWidth = boardWidth;
    BoardHeight = boardHeight;
    const double band = std::max(0.0, double(boardHeight) - top);
    // 27 x 18 sides leave room for the 26 x 17.32 hexagons and the margin
    // of the board picture.
    SideSize = F(double(boardWidth) / 27);
    // The tighter direction decides: 1080 x 560 with top 20 gives 40 by width and 30 by height, so
    // the side is 30.
    const float t = F(band / 18);
    if (SideSize > t) SideSize = t;
    ScaleFactor = F(double(SideSize) / 52);
    const float d = F(double(ScaleFactor) * 20);
    BackgroundW = F(double(SideSize) * 26 + d);
    BackgroundH = F(double(SideSize) * 17.32 + d);
    // BackgroundW already includes the margin d, so adding d back puts BorderX at the hexagons'
    // edge, d / 2 inside the picture; BackgroundRect takes that half off again.
    BorderX = F((double(boardWidth) - BackgroundW + d) / 2);
    BorderY = F(top + (band - BackgroundH + d) / 2);
    PawnSize = SideSize;
    PelletSize = F(double(SideSize) * 0.7);
    DoorSize = F(double(SideSize) * 0.68);
    ActionRegion = MakeActionRegionTemplates(SideSize);
}

// One step in X goes 1.5 sides right and 0.866 up, one in Y 1.5 right and 0.866 down. Cell (1, 1)
// lies 2.5 sides right of BorderX and 8.66 below BorderY.
TPointF TGeometry::CellToPoint(TPoint cell) const {
    const int32_t fx = 3 * (cell.X + cell.Y) - 1;
    const int32_t fy = 10 - (cell.X - cell.Y);
    return {F(BorderX + double(fx) * SideSize / 2), F(BorderY + double(fy) * SideSize * 0.866)};
}

TPoint TGeometry::CellToPixel(TPoint cell) const {
    const TPointF p = CellToPoint(cell);
    return {RoundEven(p.X), RoundEven(p.Y)};
}

TRectF TGeometry::YPelletBox(int side, int n, float boxTop, float boxHeight) const {
    const float w = F(double(n) * PelletSize * 1.2);
    // Centred 5 pellet sizes from the board's edge, mirrored for green.
    const float l = F(double(PelletSize) * 0.2 + (double(PelletSize) * 9.6 - w) / 2);
    const float left = side == 1 ? l : F(double(BoardWidth) - l - w);
    return {left, boxTop, w, boxHeight};
}

// Pellets 5..8 reuse the places of 1..4.
TRectF TGeometry::ORPelletBounds(int k) const {
    const int j = (k - 1) % 4;
    return {F(double(j) * PelletSize * 1.2), 0, PelletSize, PelletSize};
}

TRectF TGeometry::BackgroundRect() const {
    return {F(BorderX - 10.0 * ScaleFactor), F(BorderY - 10.0 * ScaleFactor), BackgroundW, BackgroundH};
}

// Halves go to the even number in the default rounding mode: 540 gives 22.5, hence 22.
float TitleStripHeight(float windowHeight) { return F(std::nearbyint(20 * (double(windowHeight) / 480))); }

// Neighbouring pentagons share corners built from the same integers, so rounding opens no gap
// between them.
TActionRegion MakeActionRegionTemplates(float sideSize) {
    const int32_t l = RoundEven(sideSize);
    const int32_t m = RoundEven(double(sideSize) * 0.866);
    const int32_t h = l / 2, q = l / 4, v = m / 2;
    TActionRegion r;
    r.TurnLeft = {{{-l, 0}, {-h, -m}, {0, -m}, {0, -v}, {q - l, v}}};
    r.TurnRight = {{{0, -v}, {0, -m}, {h, -m}, {l, 0}, {l - q, v}}};
    r.Move = {{{q - l, v}, {0, -v}, {l - q, v}, {h, m}, {-h, m}}};
    return r;
}

}  // namespace torvanel
