// Paints the board from a scene: the rules state, the layout and the marks
// over them. Reads the scene, never writes it.
#pragma once

#include <QPainter>
#include <QImage>
#include <QPixmap>
#include <array>
#include <vector>

#include "view/Artwork.h"
#include "view/BoardScene.h"

namespace torvanel {

class TBoardPainter {
public:
    explicit TBoardPainter(TArtwork& art) : Art(art) {}

    // Everything drawn on the board area, clipped by the painter.
    void Paint(QPainter& p, const TBoardScene& sc, qreal dpr);
    // The walls of the turning cell, in overlay coordinates (before the turn).
    void PaintOverlay(QPainter& p, const TBoardScene& sc, qreal dpr);
    // n yellow pellets at the box's pitch.
    void PaintYPelletBox(QPainter& p, const TGeometry& g, int n, qreal dpr);

    // Forget the cached board picture (after a layout).
    void Invalidate() {
        Background.clear();
        Fills.clear();
    }

private:
    void PaintBackground(QPainter& p, const TBoardScene& sc, qreal dpr);
    // Cuts the rows of the board picture from `top` into pieces and flat runs.
    void CutStrip(const QImage& picture, int top, qreal dpr);
    void PaintDoors(QPainter& p, const TBoardScene& sc, qreal dpr);
    void PaintPellets(QPainter& p, const TBoardScene& sc, qreal dpr);
    void PaintPawns(QPainter& p, const TBoardScene& sc, qreal dpr);
    void PaintFloating(QPainter& p, const TBoardScene& sc, qreal dpr);
    void PaintKeyFocus(QPainter& p, const TBoardScene& sc, qreal dpr);
    void PaintHint(QPainter& p, const TBoardScene& sc, qreal dpr);
    static void PaintRing(QPainter& p, const QRectF& r, bool round, TRingColour colour);
    void PaintPelletMarks(QPainter& p, const TBoardScene& sc);

    TArtwork& Art;
    // The board picture, in strips across the board, each cut to the part
    // that is painted: the board's corners leave about half of its
    // rectangle transparent, which need not be kept. Inside a strip, wide
    // runs of one colour (the cells' inner parts) are not kept as pixels
    // but filled: a third less to keep.
    struct TStrip {
        QPointF Offset;
        QImage Picture;
    };
    struct TFill {
        QRectF Rect;  // from the picture's top left corner
        QColor Colour;
    };
    std::vector<TStrip> Background;
    std::vector<TFill> Fills;
    float BackgroundSide = -1;
    qreal BackgroundDpr = 0;
    // The door patches of the three lower edges, for the present layout.
    std::array<QPixmap, 3> DoorPatches;
    float DoorSide = -1;
    qreal DoorDpr = 0;
};

}  // namespace torvanel
