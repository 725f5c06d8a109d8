#include "view/BoardPainter.h"

#include <algorithm>
#include <array>

namespace torvanel {

namespace {

QRectF Square(TPointF c, double side) { return {c.X - side / 2, c.Y - side / 2, side, side}; }
QRectF ToQ(const TRectF& r) { return {r.Left, r.Top, r.Width, r.Height}; }

// One wall piece of the turning cell.
struct TWallPiece {
    uint8_t Bit;
    int Image;
};

}  // namespace

void TBoardPainter::Paint(QPainter& p, const TTorvanelEngine& e, qreal dpr) {
    if (e.Geometry.SideSize <= 0) return;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    PaintBackground(p, e, dpr);
    if (e.State.GameMode == 0) return;
    PaintDoors(p, e, dpr);
    PaintPellets(p, e, dpr);
    PaintPawns(p, e, dpr);
    PaintFloating(p, e, dpr);
}

void TBoardPainter::PaintBackground(QPainter& p, const TTorvanelEngine& e, qreal dpr) {
    const TGeometry& g = e.Geometry;
    const TRectF r = g.BackgroundRect();
    if (Background.isNull() || BackgroundSide != g.SideSize || BackgroundDpr != dpr) {
        Background = RenderBoardPicture(QSizeF(r.Width, r.Height), g.SideSize, g.ScaleFactor, dpr);
        BackgroundSide = g.SideSize;
        BackgroundDpr = dpr;
    }
    p.drawPixmap(QPointF(r.Left, r.Top), Background);
}

void TBoardPainter::PaintDoors(QPainter& p, const TTorvanelEngine& e, qreal dpr) {
    const TGeometry& g = e.Geometry;
    const double s = g.SideSize;
    // Each lower edge of a cell: its bit, its midpoint from the cell centre
    // and its direction.
    struct TDoorSpot {
        uint8_t Bit;
        double DX, DY;
        double Angle;
    };
    const std::array<TDoorSpot, 3> spots{
        {{2, 0, 0.866 * s, 0}, {1, -0.75 * s, 0.866 * s / 2, 60}, {4, 0.75 * s, 0.866 * s / 2, -60}}};
    if (DoorSide != g.SideSize || DoorDpr != dpr) {
        for (size_t k = 0; k < spots.size(); ++k) DoorPatches[k] = RenderDoorPatch(g.SideSize, spots[k].Angle, dpr);
        DoorSide = g.SideSize;
        DoorDpr = dpr;
    }
    for (int y = 0; y <= 9; ++y)
        for (int x = 0; x <= 9; ++x) {
            if ((x == 0 && y == 0) || (x == 9 && y == 9)) continue;
            const uint8_t b = e.State.Doors[y][x];
            if (b == 0) continue;
            const TPointF c = g.CellToPoint({x, y});
            for (size_t k = 0; k < spots.size(); ++k) {
                if (!(b & spots[k].Bit)) continue;
                const QSizeF size = DoorPatches[k].deviceIndependentSize();
                p.drawPixmap(QPointF(c.X + spots[k].DX - size.width() / 2, c.Y + spots[k].DY - size.height() / 2),
                             DoorPatches[k]);
            }
        }
}

void TBoardPainter::PaintPellets(QPainter& p, const TTorvanelEngine& e, qreal dpr) {
    const TGeometry& g = e.Geometry;
    const QPixmap pellet = Art.Image(imgPelletY, QSizeF(g.PelletSize, g.PelletSize), dpr);
    for (int i = 1; i <= 8; ++i) {
        const TPoint c = e.State.YPelletsCoord[i];
        if (c.X > 0) p.drawPixmap(Square(g.CellToPoint(c), g.PelletSize).topLeft(), pellet);
    }
}

void TBoardPainter::PaintPawns(QPainter& p, const TTorvanelEngine& e, qreal dpr) {
    const TGeometry& g = e.Geometry;
    const QSizeF size(g.PawnSize, g.PawnSize);
    for (int i = 1; i <= 4; ++i) {
        if (e.tMove.Tag == i) continue;  // shown by the moving picture
        p.setOpacity(i == e.State.CurPawn ? 1.0 : 0.35);
        p.drawPixmap(Square(g.CellToPoint(e.State.PawnCoord[i]), g.PawnSize).topLeft(),
                     Art.Image(i <= 2 ? imgPionB : imgPionV, size, dpr));
    }
    p.setOpacity(1.0);
}

void TBoardPainter::PaintFloating(QPainter& p, const TTorvanelEngine& e, qreal dpr) {
    const TControls& c = e.Controls;
    if (c.rCellRotate.Visible) {
        const TRectF& b = c.rCellRotate.Bounds;
        p.save();
        p.translate(b.Left + b.Width / 2, b.Top + b.Height / 2);
        p.rotate(c.rCellRotate.RotationAngle);
        p.translate(-b.Width / 2, -b.Height / 2);
        PaintOverlay(p, e, dpr);
        p.restore();
    }
    if (c.rPawnMove.Visible && c.rPawnMove.Tag != 0) {
        const QRectF r = ToQ(c.rPawnMove.Bounds);
        // Rendered at full size once; the shrinking steps scale it down.
        const QPixmap pawn = Art.Image(c.rPawnMove.Tag == 1 ? imgPionB : imgPionV,
                                       QSizeF(e.Geometry.PawnSize, e.Geometry.PawnSize), dpr);
        p.drawPixmap(r, pawn, QRectF(QPointF(0, 0), QSizeF(pawn.size())));
    }
    if (c.rActionIndicator.Visible && c.rActionIndicator.Tag >= imgTurnL && c.rActionIndicator.Tag <= imgMove) {
        const QRectF r = ToQ(c.rActionIndicator.Bounds);
        p.drawPixmap(r.topLeft(), Art.Image(c.rActionIndicator.Tag, r.size(), dpr));
    }
    PaintKeyFocus(p, e, dpr);
    PaintPelletMarks(p, e);
}

// A red pellet that is the selected pawn's only action: a golden ring
// around it, the colours of the keyboard focus's ring.
void TBoardPainter::PaintPelletMarks(QPainter& p, const TTorvanelEngine& e) {
    for (int k = 1; k <= 8; ++k) {
        if (!e.PelletMarkShown(k)) continue;
        const QRectF area = ToQ(e.PelletMarkArea(k));
        const double w = std::max(1.5, area.width() * 0.08);
        const QRectF ring = area.adjusted(1.6 * w, 1.6 * w, -1.6 * w, -1.6 * w);
        p.save();
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0x5A, 0x3A, 0x10, 150), 2.2 * w));
        p.drawEllipse(ring);
        p.setPen(QPen(QColor(0xFF, 0xD2, 0x3C), w));
        p.drawEllipse(ring);
        p.restore();
    }
}

void TBoardPainter::PaintKeyFocus(QPainter& p, const TTorvanelEngine& e, qreal dpr) {
    const TPictureRect mark = e.KeyFocusMark();
    if (!mark.Visible) return;
    const QRectF r = ToQ(mark.Bounds);
    if (mark.Tag >= imgTurnL && mark.Tag <= imgMove) {
        p.drawPixmap(r.topLeft(), Art.Image(mark.Tag, r.size(), dpr));
        return;
    }
    // A focused pawn: a thin golden ring, the colour of the indicators, on a
    // darker edge that keeps it visible on the beige cells.
    const double w = std::max(1.5, r.width() * 0.045);
    const QRectF ring = r.adjusted(w, w, -w, -w);
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x5A, 0x3A, 0x10, 150), 2.2 * w));
    p.drawEllipse(ring);
    p.setPen(QPen(QColor(0xFF, 0xD2, 0x3C), w));
    p.drawEllipse(ring);
    p.restore();
}

void TBoardPainter::PaintOverlay(QPainter& p, const TTorvanelEngine& e, qreal dpr) {
    const double s = e.Geometry.SideSize;
    const double w = e.Controls.rCellRotate.Bounds.Width, h = e.Controls.rCellRotate.Bounds.Height;
    const double a = (e.StepN <= 5 ? e.StepN : 10 - e.StepN) * double(e.StepY);
    const double xc = (w - e.StepX) / 2;
    const double gl = 0.23 * s + 0.866 * a, d = 0.29 * s + a / 2, f = d + 0.52 * s, gr = w - gl;
    const double slant = 0.42 * s;
    // (left, top, right, bottom) of each wall piece, in the overlay.
    const std::array<std::pair<TWallPiece, QRectF>, 6> walls{{
        {{16, imgWallCenter}, QRectF(QPointF(xc, a), QPointF(xc + e.StepX, a + 0.2 * s))},
        {{2, imgWallCenter}, QRectF(QPointF(xc, h - a - 0.2 * s), QPointF(xc + e.StepX, h - a))},
        {{32, imgWallLeft}, QRectF(QPointF(gl, d), QPointF(gl + slant, f))},
        {{1, imgWallRight}, QRectF(QPointF(gl, h - f), QPointF(gl + slant, h - d))},
        {{8, imgWallRight}, QRectF(QPointF(gr - slant, d), QPointF(gr, f))},
        {{4, imgWallLeft}, QRectF(QPointF(gr - slant, h - f), QPointF(gr, h - d))},
    }};
    for (const auto& [piece, r] : walls) {
        if (e.State.SaveCellDoors & piece.Bit) continue;
        const QPixmap pm = Art.Image(piece.Image, r.size(), dpr);
        p.drawPixmap(r, pm, QRectF(QPointF(0, 0), QSizeF(pm.size())));
    }
}

void TBoardPainter::PaintYPelletBox(QPainter& p, const TTorvanelEngine& e, int n, qreal dpr) {
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const float ps = e.Geometry.PelletSize;
    const QPixmap pellet = Art.Image(imgPelletY, QSizeF(ps, ps), dpr);
    double left = 0;
    for (int i = 0; i < n; ++i, left += 1.2 * ps) p.drawPixmap(QPointF(left, 0), pellet);
}

}  // namespace torvanel
