#include "view/BoardPainter.h"

#include <QPaintEngine>
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

namespace torvanel {

namespace {

QRectF Square(TPointF c, double side) { return {c.X - side / 2, c.Y - side / 2, side, side}; }
QRectF ToQ(const TRectF& r) { return {r.Left, r.Top, r.Width, r.Height}; }

static_assert(MoveOverPelletTag == imgMoveOnPellet);

// The picture of an offered action: a turn's arrow or a move's ring.
bool IsActionPicture(int32_t tag) { return (tag >= imgTurnL && tag <= imgMove) || tag == imgMoveOnPellet; }

// The picture's rows in strips of this many, each from its first to its
// last painted column.
constexpr int StripRows = 16;

bool Transparent(QRgb premultiplied) { return premultiplied == 0; }
bool Opaque(QRgb c) { return qAlpha(c) == 255; }

// The part of the painter's space that this paint can change: the region
// the window repaints and the painter's clip, a little enlarged. Empty when
// not known: all is painted then.
QRectF PaintedArea(const QPainter& p) {
    QRectF area;
    const QPaintEngine* engine = p.paintEngine();
    if (engine && !engine->systemClip().isEmpty()) {
        bool invertible = false;
        const QTransform toLogical = p.deviceTransform().inverted(&invertible);
        if (invertible) area = toLogical.mapRect(QRectF(engine->systemClip().boundingRect()));
    }
    if (p.hasClipping()) area = area.isEmpty() ? p.clipBoundingRect() : area.intersected(p.clipBoundingRect());
    return area.isEmpty() ? QRectF() : area.adjusted(-2, -2, 2, 2);
}

// Whether column x is opaque from the row above the strip to the row below.
bool Surrounded(const QImage& picture, int x, int top, int rows) {
    for (int y = top - 1; y <= top + rows; ++y)
        if (!Opaque(reinterpret_cast<const QRgb*>(picture.constScanLine(y))[x])) return false;
    return true;
}

// Runs of one colour at least this wide, in device pixels, are filled
// rather than kept: the cells' flat colour is a third of the picture.
constexpr int MinFlatRun = 32;

// The first pixel of [from, to) that is not transparent, or `to`. Eight
// pixels are tested at once: half of the picture's rows are the transparent
// corners around the board.
int FirstPainted(const QRgb* row, int from, int to) {
    int x = from;
    for (; x + 8 <= to; x += 8) {
        QRgb any = 0;
        for (int k = 0; k < 8; ++k) any |= row[x + k];
        if (any != 0) break;
    }
    while (x < to && Transparent(row[x])) ++x;
    return x;
}

// The last pixel of (from, to) that is not transparent, or `from`.
int LastPainted(const QRgb* row, int from, int to) {
    int x = to;
    for (; x - 8 > from; x -= 8) {
        QRgb any = 0;
        for (int k = 1; k <= 8; ++k) any |= row[x - k];
        if (any != 0) break;
    }
    --x;
    while (x > from && Transparent(row[x])) --x;
    return x;
}

// Opaque pixels to three bytes each (red, green, blue), four at a time as
// three words: Qt's general conversion costs several times more, and a
// layout at 1920 x 1080 converts about a million and a half pixels.
void PackRgb(const QRgb* from, uchar* to, int count) {
    // A pixel's red, green and blue in the order of their bytes in memory.
    auto rgb = [](QRgb c) { return uint32_t(qRed(c)) | uint32_t(qGreen(c)) << 8 | uint32_t(qBlue(c)) << 16; };
    int i = 0;
    // The words' bytes are laid out lowest first.
    if constexpr (std::endian::native == std::endian::little)
        for (; i + 4 <= count; i += 4, to += 12) {
            const uint32_t a = rgb(from[i]), b = rgb(from[i + 1]), c = rgb(from[i + 2]), d = rgb(from[i + 3]);
            const std::array<uint32_t, 3> words{a | b << 24, b >> 8 | c << 16, c >> 16 | d << 8};
            std::memcpy(to, words.data(), 12);
        }
    for (; i < count; ++i, to += 3) {
        to[0] = uchar(qRed(from[i]));
        to[1] = uchar(qGreen(from[i]));
        to[2] = uchar(qBlue(from[i]));
    }
}

// One wall piece of the turning cell.
struct TWallPiece {
    uint8_t Bit;
    int Image;
};

}  // namespace

void TBoardPainter::Paint(QPainter& p, const TBoardScene& sc, qreal dpr) {
    if (sc.Geometry.SideSize <= 0) return;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    PaintBackground(p, sc, dpr);
    if (sc.State.GameMode == gmNoGame && !sc.WonGameShown) return;
    PaintDoors(p, sc, dpr);
    PaintPellets(p, sc, dpr);
    PaintPawns(p, sc, dpr);
    PaintFloating(p, sc, dpr);
}

void TBoardPainter::PaintBackground(QPainter& p, const TBoardScene& sc, qreal dpr) {
    const TGeometry& g = sc.Geometry;
    const TRectF r = g.BackgroundRect();
    if (Background.empty() || BackgroundSide != g.SideSize || BackgroundDpr != dpr) {
        const QImage picture = RenderBoardPicture(QSizeF(r.Width, r.Height), g.SideSize, g.ScaleFactor, dpr);
        Background.clear();
        Fills.clear();
        for (int top = 0; top < picture.height(); top += StripRows) CutStrip(picture, top, dpr);
        BackgroundSide = g.SideSize;
        BackgroundDpr = dpr;
    }
    const QPointF origin(r.Left, r.Top);
    // A repaint of a small area (a pawn's square) skips the pieces outside it.
    const QRectF area = PaintedArea(p).translated(-origin);
    auto seen = [&](const QRectF& rect) { return area.isEmpty() || area.intersects(rect); };
    // The flat runs first, each a pixel wider all round than its run: the
    // pixels around a run are opaque in the picture, so the pieces drawn
    // next cover the excess, and no edge of a fill shows.
    if (!Fills.empty()) {
        const bool antialiased = p.testRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::Antialiasing, false);
        const qreal m = 1 / dpr;
        for (const TFill& f : Fills)
            if (seen(f.Rect)) p.fillRect(f.Rect.translated(origin).adjusted(-m, -m, m, m), f.Colour);
        p.setRenderHint(QPainter::Antialiasing, antialiased);
    }
    for (const TStrip& strip : Background)
        if (seen(QRectF(strip.Offset, strip.Picture.deviceIndependentSize())))
            p.drawImage(origin + strip.Offset, strip.Picture);
}

void TBoardPainter::CutStrip(const QImage& picture, int top, qreal dpr) {
    const int rows = std::min(StripRows, picture.height() - top);
    const int width = picture.width();
    auto line = [&](int y) { return reinterpret_cast<const QRgb*>(picture.constScanLine(y)); };
    int left = width, right = -1;
    for (int y = top; y < top + rows; ++y) {
        // Only what widens the strip is looked at.
        const QRgb* row = line(y);
        left = FirstPainted(row, 0, left);
        right = LastPainted(row, right, width);
    }
    if (right < left) return;
    // Each column of the strip, read row by row: solid when its pixels are
    // opaque, flat when they are all of one colour and opaque, the pixels
    // just above and below the strip too (so that a fill may reach them).
    const size_t span = size_t(right - left + 1);
    // Flags of 16 bits: unlike bytes, they cannot alias the pixels, so the
    // loops over the rows below vectorise.
    std::vector<uint16_t> solid(span, 1), flat(span, 0);
    for (int y = top; y < top + rows; ++y) {
        const QRgb* row = line(y) + left;
        for (size_t i = 0; i < span; ++i) solid[i] &= uint16_t(Opaque(row[i]));
    }
    if (top > 0 && top + rows < picture.height()) {
        std::copy(solid.begin(), solid.end(), flat.begin());
        const QRgb* first = line(top) + left;
        for (const int y : {top - 1, top + rows}) {
            const QRgb* row = line(y) + left;
            for (size_t i = 0; i < span; ++i) flat[i] &= uint16_t(Opaque(row[i]));
        }
        for (int y = top + 1; y < top + rows; ++y) {
            const QRgb* row = line(y) + left;
            for (size_t i = 0; i < span; ++i) flat[i] &= uint16_t(row[i] == first[i]);
        }
    }
    auto column = [&](const std::vector<uint16_t>& v, int x) { return v[size_t(x - left)] != 0; };
    // The columns [from, to) as one piece: an opaque one in three bytes a pixel.
    auto keep = [&](int from, int to) {
        if (to <= from) return;
        const int w = to - from;
        QImage piece;
        if (std::all_of(solid.begin() + (from - left), solid.begin() + (to - left),
                        [](uint16_t o) { return o != 0; })) {
            piece = QImage(w, rows, QImage::Format_RGB888);
            for (int y = 0; y < rows; ++y)
                PackRgb(reinterpret_cast<const QRgb*>(picture.constScanLine(top + y)) + from, piece.scanLine(y), w);
        } else {
            piece = picture.copy(from, top, w, rows);
        }
        piece.setDevicePixelRatio(dpr);
        Background.push_back({QPointF(from / dpr, top / dpr), std::move(piece)});
    };
    const QRgb* first = line(top);
    int from = left;
    for (int x = left + 1; x < right;) {
        if (!column(flat, x)) {
            ++x;
            continue;
        }
        // A run of one colour, between two columns opaque from the row
        // above the strip to the row below it.
        int end = x + 1;
        while (end < right && column(flat, end) && first[end] == first[x]) ++end;
        if (end - x >= MinFlatRun && Surrounded(picture, x - 1, top, rows) && Surrounded(picture, end, top, rows)) {
            keep(from, x);
            Fills.push_back({QRectF(x / dpr, top / dpr, (end - x) / dpr, rows / dpr), QColor::fromRgb(first[x])});
            from = end;
        }
        x = end;
    }
    keep(from, right + 1);
}

void TBoardPainter::PaintDoors(QPainter& p, const TBoardScene& sc, qreal dpr) {
    const TGeometry& g = sc.Geometry;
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
    // The turning cell's walls are its overlay's: its doors show open.
    const TDoorGrid* doors = &sc.State.Doors;
    TDoorGrid opened;
    if (sc.Turning.Visible || sc.PelletTurns) {
        opened = sc.State.Doors;
        if (sc.PelletTurns) StoreCellDoors(opened, sc.PelletCell, sc.PelletCellDoors);
        if (sc.Turning.Visible) OpenCellDoors(opened, sc.TurningCell);
        doors = &opened;
    }
    for (int y = 0; y <= 9; ++y)
        for (int x = 0; x <= 9; ++x) {
            if ((x == 0 && y == 0) || (x == 9 && y == 9)) continue;
            const uint8_t b = (*doors)[y][x];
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

void TBoardPainter::PaintPellets(QPainter& p, const TBoardScene& sc, qreal dpr) {
    const TGeometry& g = sc.Geometry;
    const QPixmap pellet = Art.Image(imgPelletY, QSizeF(g.PelletSize, g.PelletSize), dpr);
    for (int i = 1; i <= 8; ++i) {
        const TPoint c = sc.State.YPelletsCoord[i];
        if (c.X > 0) p.drawPixmap(Square(g.CellToPoint(c), g.PelletSize).topLeft(), pellet);
    }
}

void TBoardPainter::PaintPawns(QPainter& p, const TBoardScene& sc, qreal dpr) {
    const TGeometry& g = sc.Geometry;
    const QSizeF size(g.PawnSize, g.PawnSize);
    for (int i = 1; i <= 4; ++i) {
        if (sc.MovingPawn == i) continue;  // shown by the moving picture
        p.setOpacity(i == sc.State.CurPawn ? 1.0 : 0.35);
        p.drawPixmap(Square(g.CellToPoint(sc.State.PawnCoord[i]), g.PawnSize).topLeft(),
                     Art.Image(i <= 2 ? imgPionB : imgPionV, size, dpr));
    }
    p.setOpacity(1.0);
}

void TBoardPainter::PaintFloating(QPainter& p, const TBoardScene& sc, qreal dpr) {
    if (sc.Turning.Visible) {
        const TRectF& b = sc.Turning.Bounds;
        p.save();
        p.translate(b.Left + b.Width / 2, b.Top + b.Height / 2);
        p.rotate(sc.Turning.RotationAngle);
        p.translate(-b.Width / 2, -b.Height / 2);
        PaintOverlay(p, sc, dpr);
        p.restore();
    }
    if (sc.PawnMove.Visible && sc.PawnMove.Tag != 0) {
        const QRectF r = ToQ(sc.PawnMove.Bounds);
        // Rendered at full size once; the shrinking steps scale it down.
        const QPixmap pawn = Art.Image(sc.PawnMove.Tag == sdBlue ? imgPionB : imgPionV,
                                       QSizeF(sc.Geometry.PawnSize, sc.Geometry.PawnSize), dpr);
        p.drawPixmap(r, pawn, QRectF(QPointF(0, 0), QSizeF(pawn.size())));
    }
    const TPictureRect& indicator = sc.ActionIndicator;
    if (indicator.Visible && IsActionPicture(indicator.Tag)) {
        const QRectF r = ToQ(indicator.Bounds);
        p.drawPixmap(r.topLeft(), Art.Image(indicator.Tag, r.size(), dpr));
    }
    PaintHint(p, sc, dpr);
    PaintKeyFocus(p, sc, dpr);
    PaintPelletMarks(p, sc);
}

// A red pellet that is the selected pawn's only action: the golden ring of
// the keyboard focus and the hint, just inside the pellet's area.
void TBoardPainter::PaintPelletMarks(QPainter& p, const TBoardScene& sc) {
    for (int k = 1; k <= 8; ++k) {
        const TPictureRect& mark = sc.PelletMarks[size_t(k)];
        if (!mark.Visible) continue;
        const QRectF area = ToQ(mark.Bounds);
        const double inset = area.width() * 0.06;
        PaintRing(p, area.adjusted(inset, inset, -inset, -inset), true, sc.Rings[rkPellet]);
    }
}

void TBoardPainter::PaintKeyFocus(QPainter& p, const TBoardScene& sc, qreal dpr) {
    const TPictureRect& mark = sc.KeyFocus;
    if (!mark.Visible) return;
    const QRectF r = ToQ(mark.Bounds);
    if (IsActionPicture(mark.Tag)) {
        p.drawPixmap(r.topLeft(), Art.Image(mark.Tag, r.size(), dpr));
        return;
    }
    PaintRing(p, r, true, sc.Rings[rkFocus]);
}

// A thin ring of its kind's colour on a darker edge that keeps it visible on
// the beige cells; round around a pawn or a pellet, rounded around a box.
void TBoardPainter::PaintRing(QPainter& p, const QRectF& r, bool round, TRingColour colour) {
    const double w = std::max(1.5, std::min(r.width(), r.height()) * 0.045);
    const QRectF ring = r.adjusted(w, w, -w, -w);
    const double radius = ring.height() / 4;
    p.save();
    p.setBrush(Qt::NoBrush);
    for (const auto& [pen, width] :
         {std::pair{QColor::fromRgba(0x96000000u | colour.Edge), 2.2 * w}, {QColor::fromRgb(colour.Ink), w}}) {
        p.setPen(QPen(pen, width));
        if (round)
            p.drawEllipse(ring);
        else
            p.drawRoundedRect(ring, radius, radius);
    }
    p.restore();
}

// The hint: the pawn, the pellet or the yellow box to click ringed in the
// hint's colour, the action's picture, and the number of single turns of a
// pellet use on a disc of the hint's colour by the indicator.
void TBoardPainter::PaintHint(QPainter& p, const TBoardScene& sc, qreal dpr) {
    const THintMark& mark = sc.Hint;
    const TRingColour hint = sc.Rings[rkHint];
    if (mark.PawnRing.Visible) PaintRing(p, ToQ(mark.PawnRing.Bounds), true, hint);
    if (mark.PelletRing.Visible) PaintRing(p, ToQ(mark.PelletRing.Bounds), true, hint);
    if (mark.YellowBox.Visible) PaintRing(p, ToQ(mark.YellowBox.Bounds), false, hint);
    if (mark.Indicator.Visible) {
        const QRectF r = ToQ(mark.Indicator.Bounds);
        p.drawPixmap(r.topLeft(), Art.Image(mark.Indicator.Tag, r.size(), dpr));
    }
    if (mark.Badge.Visible) {
        const QRectF r = ToQ(mark.Badge.Bounds);
        p.save();
        p.setPen(QPen(QColor::fromRgb(hint.Edge), std::max(1.0, r.width() * 0.08)));
        p.setBrush(QColor::fromRgb(hint.Ink));
        p.drawEllipse(r);
        QFont f = p.font();
        f.setBold(true);
        f.setPixelSize(std::max(6, int(r.height() * 0.7)));
        p.setFont(f);
        p.setPen(QColor(0x3A, 0x24, 0x08));
        p.drawText(r, Qt::AlignCenter, QString::number(mark.Badge.Tag));
        p.restore();
    }
}

void TBoardPainter::PaintOverlay(QPainter& p, const TBoardScene& sc, qreal dpr) {
    const double s = sc.Geometry.SideSize;
    const double w = sc.Turning.Bounds.Width, h = sc.Turning.Bounds.Height;
    const double a = sc.WallInset;
    const double xc = (w - sc.WallWidth) / 2;
    const double gl = 0.23 * s + 0.866 * a, d = 0.29 * s + a / 2, f = d + 0.52 * s, gr = w - gl;
    const double slant = 0.42 * s;
    // (left, top, right, bottom) of each wall piece, in the overlay.
    const std::array<std::pair<TWallPiece, QRectF>, 6> walls{{
        {{16, imgWallCenter}, QRectF(QPointF(xc, a), QPointF(xc + sc.WallWidth, a + 0.2 * s))},
        {{2, imgWallCenter}, QRectF(QPointF(xc, h - a - 0.2 * s), QPointF(xc + sc.WallWidth, h - a))},
        {{32, imgWallLeft}, QRectF(QPointF(gl, d), QPointF(gl + slant, f))},
        {{1, imgWallRight}, QRectF(QPointF(gl, h - f), QPointF(gl + slant, h - d))},
        {{8, imgWallRight}, QRectF(QPointF(gr - slant, d), QPointF(gr, f))},
        {{4, imgWallLeft}, QRectF(QPointF(gr - slant, h - f), QPointF(gr, h - d))},
    }};
    for (const auto& [piece, r] : walls) {
        if (sc.TurningDoors & piece.Bit) continue;
        const QPixmap pm = Art.Image(piece.Image, r.size(), dpr);
        p.drawPixmap(r, pm, QRectF(QPointF(0, 0), QSizeF(pm.size())));
    }
}

void TBoardPainter::PaintYPelletBox(QPainter& p, const TGeometry& g, int n, qreal dpr) {
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const float ps = g.PelletSize;
    const QPixmap pellet = Art.Image(imgPelletY, QSizeF(ps, ps), dpr);
    double left = 0;
    for (int i = 0; i < n; ++i, left += 1.2 * ps) p.drawPixmap(QPointF(left, 0), pellet);
}

}  // namespace torvanel
