// Pixel measures of the board, derived from the size of the board area.
#pragma once

#include <array>

#include "rules/Types.h"

namespace torvanel {

// Three pentagons relative to a cell centre; together they cover the hexagon.
struct TActionRegion {
    std::array<TPoint, 5> TurnLeft{};
    std::array<TPoint, 5> TurnRight{};
    std::array<TPoint, 5> Move{};
};

struct TGeometry {
    float SideSize = 0;  // side of a hexagon; 0 until the first layout
    float ScaleFactor = 0;
    float BackgroundW = 0;
    float BackgroundH = 0;
    float BorderX = 0;
    float BorderY = 0;
    float PawnSize = 0;
    float PelletSize = 0;
    float DoorSize = 0;
    float BoardWidth = 0;
    float BoardHeight = 0;
    TActionRegion ActionRegion;

    // Computes every measure for a board of the given size, whose picture
    // lies below `top` (the window's title strip), centred in the rest.
    void Layout(float boardWidth, float boardHeight, float top = 0);

    // Pixel centre of a cell.
    TPointF CellToPoint(TPoint cell) const;
    // The same, rounded to whole pixels.
    TPoint CellToPixel(TPoint cell) const;

    // Width and left edge of a yellow pellet box holding n pellets.
    TRectF YPelletBox(int side, int n, float boxTop, float boxHeight) const;

    // Bounds of the k-th orange or red pellet (1..8) inside its pellet box.
    TRectF ORPelletBounds(int k) const;

    // The rectangle the board picture fills.
    TRectF BackgroundRect() const;
};

TActionRegion MakeActionRegionTemplates(float sideSize);

// The height of the window's title strip in a window of that height: 20
// pixels of the 480-pixel-high design, rounded as the window's scaled
// layout rounds it.
float TitleStripHeight(float windowHeight);

}  // namespace torvanel
