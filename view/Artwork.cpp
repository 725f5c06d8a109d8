#include "view/Artwork.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSet>
#include <QSvgRenderer>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace torvanel {

QString TArtwork::ImageName(int index) {
    static const std::array<const char*, 14> Names{"Torvanel", "PionB",   "PionV",    "Door",        "TurnL",
                                                   "TurnR",    "Move",    "WallLeft", "WallCenter",  "WallRight",
                                                   "PelletY",  "PelletO", "PelletR",  "MoveOnPellet"};
    return (index >= 0 && index < int(Names.size())) ? QString::fromLatin1(Names[index]) : QString();
}

TArtwork& TArtwork::Shared() {
    static TArtwork art;
    return art;
}

QPixmap TArtwork::Picture(const QString& name, QSizeF size, qreal dpr) {
    const QSize px(std::max(1, int(std::ceil(size.width() * dpr))), std::max(1, int(std::ceil(size.height() * dpr))));
    const QString key = QStringLiteral("%1@%2x%3").arg(name).arg(px.width()).arg(px.height());
    auto it = Cache.find(key);
    if (it != Cache.end()) return *it;
    QPixmap pm(px);
    pm.fill(Qt::transparent);
    if (QSvgRenderer* svg = Drawing(name)) {
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        svg->render(&p, QRectF(QPointF(0, 0), QSizeF(px)));
    }
    pm.setDevicePixelRatio(dpr);
    Cache.insert(key, pm);
    return pm;
}

QSvgRenderer* TArtwork::Drawing(const QString& name) {
    auto it = Drawings.find(name);
    if (it == Drawings.end()) {
        auto svg = std::make_unique<QSvgRenderer>(QStringLiteral(":/Png/%1.svg").arg(name));
        if (!svg->isValid()) svg.reset();
        it = Drawings.emplace(name, std::move(svg)).first;
    }
    return it->second.get();
}

namespace {

constexpr double Sqrt3Half = 0.866;

// Centre of cell (x, y) in a picture whose hexagon box starts at (ox, oy).
QPointF CellCentre(int x, int y, double s, double ox, double oy) {
    return {ox + (3 * (x + y) - 1) * s / 2, oy + (10 - (x - y)) * s * Sqrt3Half};
}

std::array<QPointF, 6> Corners(QPointF c, double s) {
    const double h = s * Sqrt3Half;
    return {QPointF(c.x() - s, c.y()), QPointF(c.x() - s / 2, c.y() + h), QPointF(c.x() + s / 2, c.y() + h),
            QPointF(c.x() + s, c.y()), QPointF(c.x() + s / 2, c.y() - h), QPointF(c.x() - s / 2, c.y() - h)};
}

bool IsCell(int x, int y) { return x >= 0 && x <= 9 && y >= 0 && y <= 9 && !(x == 0 && y == 0) && !(x == 9 && y == 9); }

}  // namespace

namespace {

// A small shape drawn many times over a picture: rendered once for each
// quarter-pixel offset, then copied to whole pixels, which is many times
// quicker than drawing it again (antialiased strokes, gradients) at each
// place. The places are kept to an eighth of a pixel.
class TStamp {
public:
    TStamp(int half, std::function<void(QPainter&, QPointF)> draw) : Half(half), Draw(std::move(draw)) {}

    void At(QPainter& p, QPointF c) {
        constexpr int Steps = 4;
        const double fx = std::floor(c.x()), fy = std::floor(c.y());
        int x = int(fx), y = int(fy);
        int qx = int(std::lround((c.x() - fx) * Steps)), qy = int(std::lround((c.y() - fy) * Steps));
        if (qx == Steps) qx = 0, ++x;
        if (qy == Steps) qy = 0, ++y;
        QImage& img = Shots[size_t(qy * Steps + qx)];
        if (img.isNull()) {
            img = QImage(2 * Half + 2, 2 * Half + 2, QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
            QPainter sp(&img);
            sp.setRenderHint(QPainter::Antialiasing);
            Draw(sp, QPointF(Half + double(qx) / Steps, Half + double(qy) / Steps));
        }
        p.drawImage(QPoint(x - Half, y - Half), img);
    }

private:
    int Half;
    std::function<void(QPainter&, QPointF)> Draw;
    std::array<QImage, 16> Shots;
};

}  // namespace

QImage RenderBoardPicture(QSizeF size, float sideSize, float scaleFactor, qreal dpr) {
    const QSize px(std::max(1, int(std::ceil(size.width() * dpr))), std::max(1, int(std::ceil(size.height() * dpr))));
    QImage pm(px, QImage::Format_ARGB32_Premultiplied);
    pm.fill(Qt::transparent);
    // Drawn in device pixels, so that the stamps land on whole pixels.
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = sideSize * dpr;
    const double margin = 10.0 * scaleFactor * dpr;  // the picture reaches this far beyond the hexagons
    const double ox = margin, oy = margin;

    // Outline of the board: the rim edges of the cells (hexagons a little
    // enlarged, so that they meet without seams), chained into one polygon.
    // It fills the cells. The dark red band outside the outer wall is what a
    // round-joined stroke of it would give: a wide flat-ended bar on every
    // edge and a disc on every corner; the fill covers its inner half.
    // (Stroking the polygon itself cost several milliseconds a layout.)
    std::vector<QLineF> rimEdges;
    for (int y = 0; y <= 9; ++y)
        for (int x = 0; x <= 9; ++x) {
            if (!IsCell(x, y)) continue;
            const auto c = Corners(CellCentre(x, y, s, ox, oy), s * 1.002);
            // The neighbour across each edge, from the lower-left edge on.
            const std::array<std::pair<int, int>, 6> across{
                {{x - 1, y}, {x - 1, y + 1}, {x, y + 1}, {x + 1, y}, {x + 1, y - 1}, {x, y - 1}}};
            for (size_t k = 0; k < 6; ++k)
                if (!IsCell(across[k].first, across[k].second)) rimEdges.emplace_back(c[k], c[(k + 1) % 6]);
        }
    // Each rim edge ends where the next begins, to a fraction of a pixel.
    QPolygonF outline;
    outline << rimEdges.front().p1();
    QLineF edge = rimEdges.front();
    for (size_t n = 0; n < rimEdges.size(); ++n) {
        outline << edge.p2();
        const auto next = std::min_element(rimEdges.begin(), rimEdges.end(), [&](const QLineF& a, const QLineF& b) {
            return QLineF(edge.p2(), a.p1()).length() < QLineF(edge.p2(), b.p1()).length();
        });
        if (next->p1() != edge.p2()) outline << next->p1();
        edge = *next;
    }
    const QColor bandColour(89, 33, 24);
    const double bandWidth = margin * 2 + s * 0.05;
    p.setPen(QPen(bandColour, bandWidth, Qt::SolidLine, Qt::FlatCap));
    for (qsizetype i = 0; i + 1 < outline.size(); ++i) p.drawLine(outline[i], outline[i + 1]);
    p.setPen(Qt::NoPen);
    TStamp corner(int(std::ceil(bandWidth / 2)) + 1, [&](QPainter& sp, QPointF c) {
        sp.setPen(Qt::NoPen);
        sp.setBrush(bandColour);
        sp.drawEllipse(c, bandWidth / 2, bandWidth / 2);
    });
    for (const QPointF& v : outline) corner.At(p, v);
    p.setBrush(QColor(193, 177, 155));
    p.drawPolygon(outline);

    // Walls: a shaded grey bar on every edge. Edges run in three directions
    // and every edge of a direction looks the same: each is stamped whole
    // (shade, bar and light). Where two bars meet, the ball drawn on their
    // vertex covers both, so their order does not show.
    const double wall = s * 0.16;
    QPen shade(QColor(70, 70, 74), s * WallShadeWidth, Qt::SolidLine, Qt::FlatCap);
    QPen bar(QColor(150, 150, 156), wall, Qt::SolidLine, Qt::FlatCap);
    QPen light(QColor(196, 196, 202), wall * 0.35, Qt::SolidLine, Qt::FlatCap);
    const QPointF lift(-wall * 0.15, -wall * 0.15);
    const int wallHalf = int(std::ceil(s / 2 + s * WallShadeWidth)) + 2;
    auto wallStamp = [&](double angle) {
        const QPointF half(std::cos(angle * M_PI / 180) * s / 2, std::sin(angle * M_PI / 180) * s / 2);
        return TStamp(wallHalf, [=](QPainter& sp, QPointF c) {
            const QLineF e(c - half, c + half);
            sp.setPen(shade);
            sp.drawLine(e);
            sp.setPen(bar);
            sp.drawLine(e);
            sp.setPen(light);
            sp.drawLine(e.translated(lift));
        });
    };
    std::array<TStamp, 3> walls{wallStamp(0), wallStamp(60), wallStamp(-60)};
    std::vector<QLineF> edges;
    for (int y = 0; y <= 9; ++y)
        for (int x = 0; x <= 9; ++x) {
            if (!IsCell(x, y)) continue;
            const auto c = Corners(CellCentre(x, y, s, ox, oy), s);
            // Lower-left, bottom, lower-right edges always; the upper three
            // only on the outline, where no neighbour draws them.
            edges.emplace_back(c[0], c[1]);
            edges.emplace_back(c[1], c[2]);
            edges.emplace_back(c[2], c[3]);
            if (!IsCell(x + 1, y)) edges.emplace_back(c[3], c[4]);
            if (!IsCell(x + 1, y - 1)) edges.emplace_back(c[4], c[5]);
            if (!IsCell(x, y - 1)) edges.emplace_back(c[5], c[0]);
        }
    for (const QLineF& e : edges) {
        // Horizontal, rising or falling, whichever way it was listed.
        const double dx = e.dx(), dy = e.dy();
        const size_t k = std::abs(dy) < s * 0.1 ? 0 : (dx > 0) == (dy > 0) ? 1 : 2;
        walls[k].At(p, e.center());
    }

    // Slate-blue balls on the vertices.
    const double r = s * BallRadius;
    TStamp ball(int(std::ceil(r)) + 1, [&](QPainter& sp, QPointF v) {
        QRadialGradient g(v + QPointF(-r * 0.35, -r * 0.35), r * 1.2);
        g.setColorAt(0, QColor(170, 185, 220));
        g.setColorAt(0.5, QColor(84, 100, 146));
        g.setColorAt(1, QColor(40, 48, 80));
        sp.setPen(Qt::NoPen);
        sp.setBrush(g);
        sp.drawEllipse(v, r, r);
    });
    // Vertices lie on a grid of half sides across and half heights down:
    // each is drawn once.
    QSet<std::pair<int, int>> done;
    for (const QLineF& e : edges)
        for (QPointF v : {e.p1(), e.p2()}) {
            const std::pair<int, int> key{int(std::lround((v.x() - ox) * 2 / s)),
                                          int(std::lround((v.y() - oy) / (Sqrt3Half * s / 2)))};
            if (done.contains(key)) continue;
            done.insert(key);
            ball.At(p, v);
        }
    p.end();
    pm.setDevicePixelRatio(dpr);
    return pm;
}

QPixmap RenderDoorPatch(float sideSize, double angle, qreal dpr) {
    const double s = sideSize;
    // A pixel and a half wider than the bar's shading on each side, to take its
    // antialiased rim too; cut round the balls, half a pixel inside their
    // rim, so that they stay whole and no grey is left between.
    const double half = s * WallShadeWidth / 2 + 1.5;
    const double cut = std::max(0.0, s * BallRadius - 0.5);
    QPainterPath bar;
    bar.addRect(QRectF(-s / 2, -half, s, 2 * half));
    QPainterPath balls;
    balls.addEllipse(QPointF(-s / 2, 0), cut, cut);
    balls.addEllipse(QPointF(s / 2, 0), cut, cut);
    const QPainterPath patch = QTransform().rotate(angle).map(bar.subtracted(balls));
    const QRectF box = patch.boundingRect();
    // Even, symmetric extents keep the patch centred on the edge.
    const double w = 2 * std::ceil(std::max(-box.left(), box.right()) + 1);
    const double h = 2 * std::ceil(std::max(-box.top(), box.bottom()) + 1);
    QPixmap pm(QSize(int(std::ceil(w * dpr)), int(std::ceil(h * dpr))));
    pm.fill(Qt::transparent);
    pm.setDevicePixelRatio(dpr);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(w / 2, h / 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(193, 177, 155));
    p.drawPath(patch);
    return pm;
}

}  // namespace torvanel
