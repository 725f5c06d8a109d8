// The board as painted: doors hide walls, pawns show the selection.
#include "UiFixture.h"

#include <map>

#include "play/Scene.h"
#include "view/Artwork.h"
#include "view/BoardPainter.h"

namespace torvanel::test {
namespace {

const QColor Beige(193, 177, 155);

bool IsBeige(QColor c) { return c == Beige; }
bool IsGreyWall(QColor c) {
    return std::abs(c.red() - c.green()) < 16 && std::abs(c.green() - c.blue()) < 16 && c.red() < 215 && c.red() > 50;
}
int Distance(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

using BoardPaint = TWindowFixture;

// Midpoint of the bottom edge and of the lower-left edge of a cell.
QPoint BottomEdge(const TGeometry& g, TPoint c) {
    const TPointF p = g.CellToPoint(c);
    return QPoint(int(p.X), int(p.Y + 0.866f * g.SideSize));
}
QPoint LowerLeftEdge(const TGeometry& g, TPoint c) {
    const TPointF p = g.CellToPoint(c);
    return QPoint(int(p.X - 0.75f * g.SideSize), int(p.Y + 0.433f * g.SideSize));
}

TEST_F(BoardPaint, EmptyBoardShowsOnlyWalls) {
    const QImage img = Board();
    const TGeometry& g = E().Geometry;
    EXPECT_TRUE(IsGreyWall(img.pixelColor(BottomEdge(g, {4, 4}))))
        << img.pixelColor(BottomEdge(g, {4, 4})).name().toStdString();
    EXPECT_TRUE(IsGreyWall(img.pixelColor(LowerLeftEdge(g, {4, 4}))));
    // No pawn on the start cells, no pellet.
    const TPoint pawn = g.CellToPixel({1, 0});
    EXPECT_TRUE(IsBeige(img.pixelColor(pawn.X, pawn.Y)));
    const TPoint pellet = g.CellToPixel({4, 4});
    EXPECT_TRUE(IsBeige(img.pixelColor(pellet.X, pellet.Y)));
}

TEST_F(BoardPaint, DoorHidesItsWallAndWallsStayWhereTheBitIsClear) {
    Main->Run([&] { E().btnPlayClick(); });
    E().Session.SetUp().Doors[4][4] = 2;  // (4,4): bottom door, lower-left and lower-right walls
    Main->InvalidateBoard();
    const QImage img = Board();
    const TGeometry& g = E().Geometry;
    EXPECT_TRUE(IsBeige(img.pixelColor(BottomEdge(g, {4, 4}))))
        << img.pixelColor(BottomEdge(g, {4, 4})).name().toStdString();
    EXPECT_TRUE(IsGreyWall(img.pixelColor(LowerLeftEdge(g, {4, 4}))));
}

// An open edge shows no wall at all between its two balls: not in the
// middle, not along the bar's sides, not next to the balls.
TEST_F(BoardPaint, ADoorLeavesNoPieceOfItsWallBetweenTheBalls) {
    Main->Run([&] { E().btnPlayClick(); });
    E().Session.SetUp().Doors[4][4] = 7;  // (4,4): its three lower edges open
    Main->InvalidateBoard();
    const QImage img = Board();
    const TGeometry& g = E().Geometry;
    const double s = g.SideSize;
    const TPointF c = g.CellToPoint({4, 4});
    const double h = 0.866 * s;
    const QLineF edges[] = {{c.X - s / 2, c.Y + h, c.X + s / 2, c.Y + h},
                            {c.X - s, c.Y, c.X - s / 2, c.Y + h},
                            {c.X + s / 2, c.Y + h, c.X + s, c.Y}};
    // From just outside one ball to just outside the other, across the bar.
    const double ball = s * 0.13 + 1.5;
    for (const QLineF& e : edges) {
        const QPointF along = (e.p2() - e.p1()) / e.length();
        const QPointF across(-along.y(), along.x());
        for (double t = ball; t <= e.length() - ball; t += 1)
            for (double d : {-0.09 * s, -0.05 * s, 0.0, 0.05 * s, 0.09 * s}) {
                const QPoint pt = (e.p1() + along * t + across * d).toPoint();
                EXPECT_FALSE(IsGreyWall(img.pixelColor(pt)))
                    << "edge " << e.x1() << "," << e.y1() << " at " << t << ", " << d << ": "
                    << img.pixelColor(pt).name().toStdString();
            }
    }
}

TEST_F(BoardPaint, SelectedPawnIsOpaqueOthersFaded) {
    Main->Run([&] { E().btnPlayClick(); });
    Main->Run([&] { E().SetCurPawn(1); });
    const QImage img = Board();
    const TGeometry& g = E().Geometry;
    const TPoint p1 = g.CellToPixel(E().State.PawnCoord[1]);
    const TPoint p2 = g.CellToPixel(E().State.PawnCoord[2]);
    const QColor selected = img.pixelColor(p1.X, p1.Y), faded = img.pixelColor(p2.X, p2.Y);
    EXPECT_GT(selected.blue(), selected.red() + 60) << "an opaque blue token";
    EXPECT_LT(Distance(faded, Beige), Distance(selected, Beige));
    EXPECT_GT(Distance(faded, Beige), 20) << "still visible";
}

TEST_F(BoardPaint, TakenYellowPelletIsNotDrawn) {
    Main->Run([&] { E().btnPlayClick(); });
    const TGeometry& g = E().Geometry;
    const TPoint onBoard = g.CellToPixel(E().State.YPelletsCoord[3]);
    auto yellow = [](QColor c) { return c.red() > 180 && c.green() > 140 && c.blue() < 90; };
    EXPECT_TRUE(yellow(Board().pixelColor(onBoard.X, onBoard.Y)));
    E().Session.SetUp().YPelletsCoord[3].X = -E().Session.SetUp().YPelletsCoord[3].X;
    Main->InvalidateBoard();
    EXPECT_FALSE(yellow(Board().pixelColor(onBoard.X, onBoard.Y)));
}

// The board picture is kept in strips cut to its painted part: painted
// from them, the board is the whole picture, pixel for pixel.
TEST_F(BoardPaint, TheBoardPictureIsWholeFromItsStrips) {
    const TGeometry& g = E().Geometry;
    const TRectF r = g.BackgroundRect();
    const QSize size(Main->BoardView->size());
    QImage strips(size, QImage::Format_RGB32), whole(size, QImage::Format_RGB32);
    strips.fill(Qt::white);
    whole.fill(Qt::white);
    {
        TArtwork art;
        TBoardPainter painter(art);
        QPainter p(&strips);
        painter.Paint(p, SceneOf(E()), 1.0);  // no game yet: the board alone
    }
    {
        QPainter p(&whole);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setRenderHint(QPainter::Antialiasing);
        p.drawImage(QPointF(r.Left, r.Top),
                    RenderBoardPicture(QSizeF(r.Width, r.Height), g.SideSize, g.ScaleFactor, 1.0));
    }
    ASSERT_EQ(E().State.GameMode, 0);
    EXPECT_TRUE(strips == whole);
}

// The board picture is kept as opaque pieces, pieces with transparent
// pixels and flat runs filled at each repaint. Painted from them, in whole
// or only within a clip over a stale picture, the board is its picture
// pixel for pixel, at every size.
TEST_F(BoardPaint, TheBoardIsItsPictureFromItsPiecesInWholeAndInPart) {
    struct TCase {
        const char* Name;
        QSize Window;
        qreal Dpr;
    };
    const TCase cases[] = {{"small window", {700, 480}, 1.0},
                           {"half of a 1920 x 1080 screen", {960, 672}, 1.0},
                           {"whole 1920 x 1080 screen", {1920, 1080}, 1.0}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Main->resize(c.Window);
        QApplication::processEvents();
        Layout();
        ASSERT_EQ(E().State.GameMode, 0);  // no game: the board alone
        const TGeometry& g = E().Geometry;
        const TRectF r = g.BackgroundRect();
        const QSize size = Main->BoardView->size();
        auto canvas = [&](QColor colour) {
            QImage img(size * c.Dpr, QImage::Format_RGB32);
            img.setDevicePixelRatio(c.Dpr);
            img.fill(colour);
            return img;
        };
        QImage whole = canvas(Qt::white);
        {
            QImage picture = RenderBoardPicture(QSizeF(r.Width, r.Height), g.SideSize, g.ScaleFactor, c.Dpr);
            picture.setDevicePixelRatio(c.Dpr);
            QPainter p(&whole);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.setRenderHint(QPainter::Antialiasing);
            p.drawImage(QPointF(r.Left, r.Top), picture);
        }
        TArtwork art;
        TBoardPainter painter(art);
        QImage full = canvas(Qt::white);
        {
            QPainter p(&full);
            painter.Paint(p, SceneOf(E()), c.Dpr);
        }
        EXPECT_EQ(DifferentPixels(full, whole), 0);
        // A cell and its walls, a band of rows across the board, a column
        // of a few pixels down it: each repainted over a black picture.
        const TPointF centre = g.CellToPoint({4, 5});
        const int side = int(g.SideSize);
        const QRect areas[] = {QRect(int(centre.X) - side, int(centre.Y) - side, 2 * side, 2 * side),
                               QRect(0, size.height() / 3, size.width(), 7),
                               QRect(size.width() / 2, 0, 3, size.height())};
        for (const QRect& area : areas) {
            QImage part = canvas(Qt::black);
            {
                // The window paints its backdrop under the board first.
                QPainter p(&part);
                p.setClipRect(area);
                p.fillRect(area, Qt::white);
                painter.Paint(p, SceneOf(E()), c.Dpr);
            }
            const QRect device(area.topLeft() * c.Dpr, area.size() * c.Dpr);
            EXPECT_EQ(DifferentPixels(part.copy(device), whole.copy(device)), 0)
                << area.x() << "," << area.y() << " " << area.width() << " x " << area.height();
        }
    }
}

// While a cell turns its walls are the overlay's, and the board shows its
// doors open: the painter opens them from the scene, whether or not the
// engine's door grid has them open meanwhile.
TEST_F(BoardPaint, TheTurningCellShowsOpenFromTheSceneAlone) {
    // A fixed board, and whichever of blue's pawns is offered a turn: a
    // random board may leave a pawn with no cell to turn beside it.
    Main->Run([&] {
        E().SeedRandom(20261217);
        E().btnPlayClick();
    });
    auto click = [&](TPoint at) {
        Main->Run([&] {
            E().FormMouseMove(0, float(at.X), float(at.Y));
            E().FormMouseDown(mbLeft, ssLeft, float(at.X), float(at.Y));
            E().FormMouseUp();
        });
    };
    bool started = false;
    for (int32_t pawn = FirstPawnOf(sdBlue); pawn < FirstPawnOf(sdBlue) + 2 && !started; ++pawn) {
        click(E().Geometry.CellToPixel(E().State.PawnCoord[pawn]));
        ASSERT_EQ(E().State.CurPawn, pawn);
        for (const TCellActionRegion& entry : E().ActionRegionList) {
            if (!entry.TurnRight.IsBuilt()) continue;
            TPoint c{0, 0};
            for (const TPoint& q : entry.TurnRight.Polygon()) c = {c.X + q.X / 5, c.Y + q.Y / 5};
            click(c);
            started = true;
            break;
        }
    }
    ASSERT_TRUE(started);
    while (E().Timers.tRotate.Enabled) Main->Run([&] { E().tRotateTimer(); });
    ASSERT_TRUE(E().Timers.aRotate.Running);
    Main->Run([&] { E().SetRotationAngle((E().Timers.aRotate.From() + E().Timers.aRotate.To()) / 2); });

    const TBoardScene now = SceneOf(E());
    ASSERT_TRUE(now.Turning.Visible);
    TGameState closed = E().State;
    StoreCellDoors(closed.Doors, now.TurningCell, now.TurningDoors);
    ASSERT_TRUE(closed.Doors == E().State.Doors) << "the rules keep the cell's doors until the turn is complete";
    // The picture shows the cell open, as a grid with its doors open would.
    TGameState opened = E().State;
    OpenCellDoors(opened.Doors, now.TurningCell);
    const TBoardScene fromRules{opened,          E().Geometry,     now.MovingPawn, now.PawnMove,  now.Turning,
                                now.TurningCell, now.TurningDoors, now.WallInset,  now.WallWidth, now.ActionIndicator,
                                now.KeyFocus,    now.Hint,         now.PelletMarks};
    auto paint = [&](const TBoardScene& scene) {
        QImage img(Main->BoardView->size(), QImage::Format_RGB32);
        img.fill(Qt::white);
        TArtwork art;
        TBoardPainter painter(art);
        QPainter p(&img);
        painter.Paint(p, scene, 1.0);
        return img;
    };
    const QImage shown = paint(now);
    EXPECT_EQ(DifferentPixels(paint(fromRules), shown), 0);
}

// The colour most of the changed pixels take when a mark is added to a scene.
QColor MarkColour(const QImage& before, const QImage& after) {
    std::map<QRgb, int> count;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (after.pixel(x, y) != before.pixel(x, y)) ++count[after.pixel(x, y)];
    const auto most =
        std::max_element(count.begin(), count.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    return most == count.end() ? QColor() : QColor::fromRgb(most->first);
}

QImage Painted(const TBoardScene& scene, QSize size) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::black);
    TArtwork art;
    TBoardPainter painter(art);
    QPainter p(&img);
    painter.Paint(p, scene, 1.0);
    p.end();
    return img;
}

// The keyboard's focus, the hint and a usable red pellet each ring in a
// colour of their own, and none is the yellow of the pellets.
TEST_F(BoardPaint, EachRingHasAColourOfItsOwn) {
    Main->Run([&] {
        E().SeedRandom(7);
        E().btnPlayClick();
    });
    const TBoardScene plain{E().State, E().Geometry};
    const TRectF where{500, 200, 120, 120};
    struct TCase {
        const char* Name;
        TRingKind Kind;
        std::function<void(TBoardScene&)> Mark;
    };
    const TCase cases[] = {
        {"focus", rkFocus,
         [&](TBoardScene& s) {
             s.KeyFocus = {true, 0, where};
         }},
        {"hint", rkHint,
         [&](TBoardScene& s) {
             s.Hint.PawnRing = {true, 0, where};
         }},
        {"usable red pellet", rkPellet,
         [&](TBoardScene& s) {
             s.PelletMarks[3] = {true, 0, where};
         }},
    };
    const QSize size = Main->BoardView->size();
    const QImage before = Painted(plain, size);
    std::vector<QColor> seen;
    for (const TCase& c : cases) {
        TBoardScene marked = plain;
        c.Mark(marked);
        const QColor colour = MarkColour(before, Painted(marked, size));
        EXPECT_EQ(colour, QColor::fromRgb(plain.Rings[c.Kind].Ink)) << c.Name;
        for (const QColor& other : seen) EXPECT_GT(Distance(colour, other), 120) << c.Name;
        seen.push_back(colour);
    }
    // The yellow pellet's gold is the hint's; the focus and the pellet's ring
    // keep clear of it.
    const QColor pellet(0xFF, 0xD7, 0x00);
    EXPECT_GT(Distance(QColor::fromRgb(plain.Rings[rkFocus].Ink), pellet), 120);
    EXPECT_GT(Distance(QColor::fromRgb(plain.Rings[rkPellet].Ink), pellet), 120);
}

// The ring of a move onto a yellow pellet is not the pellet's yellow.
TEST_F(BoardPaint, AMoveRingOverAYellowPelletShowsOnIt) {
    Main->Run([&] {
        E().SeedRandom(7);
        E().btnPlayClick();
    });
    const TPoint pawn = E().Geometry.CellToPixel(E().State.PawnCoord[1]);
    Main->Run([&] {
        E().FormMouseMove(0, float(pawn.X), float(pawn.Y));
        E().FormMouseDown(mbLeft, ssLeft, float(pawn.X), float(pawn.Y));
        E().FormMouseUp();
    });
    const TCellActionRegion* move = nullptr;
    for (const TCellActionRegion& e : E().ActionRegionList)
        if (e.Move.IsBuilt()) move = &e;
    ASSERT_TRUE(move) << "pawn 1 has no move on this board";
    const TPoint cell = move->CellCoord;
    const TPoint at = E().Geometry.CellToPixel(cell);
    Main->Run([&] { E().FormMouseMove(0, float(at.X), float(at.Y)); });
    ASSERT_TRUE(E().Controls.rActionIndicator.Visible);
    ASSERT_EQ(E().Controls.rActionIndicator.Tag, int32_t(imgMove));
    for (const bool onPellet : {false, true}) {
        SCOPED_TRACE(onPellet ? "over a pellet" : "on a bare cell");
        // The board as it would stand with a pellet on the cell, or none.
        TGameState state = E().State;
        for (int i = 1; i <= 8; ++i)
            if (state.YPelletsCoord[i] == cell) state.YPelletsCoord[i].X = -cell.X - 1;
        if (onPellet) state.YPelletsCoord[1] = cell;
        TBoardScene scene{state, E().Geometry};
        scene.ActionIndicator = E().Controls.rActionIndicator;
        MarkMoveRingsOverPellets(scene);
        EXPECT_EQ(scene.ActionIndicator.Tag, onPellet ? MoveOverPelletTag : int32_t(imgMove));
    }
    // The two rings' pictures differ in colour.
    TArtwork art;
    const QImage yellow = art.Image(imgMove, QSizeF(64, 64)).toImage();
    const QImage other = art.Image(imgMoveOnPellet, QSizeF(64, 64)).toImage();
    EXPECT_GT(Distance(QColor::fromRgba(other.pixel(32, 8)), QColor::fromRgba(yellow.pixel(32, 8))), 120);
}

TEST(Artwork, EveryPictureRenders) {
    TArtwork art;
    for (int i = imgPionB; i <= imgMoveOnPellet; ++i) {
        const QImage img = art.Image(i, QSizeF(40, 40)).toImage();
        bool painted = false;
        for (int y = 0; y < img.height() && !painted; ++y)
            for (int x = 0; x < img.width() && !painted; ++x) painted = qAlpha(img.pixel(x, y)) > 0;
        EXPECT_TRUE(painted) << TArtwork::ImageName(i).toStdString();
    }
    // The door patch is the cells' beige, so that it hides the wall.
    const QImage door = art.Image(imgDoor, QSizeF(44, 44)).toImage();
    EXPECT_EQ(QColor::fromRgba(door.pixel(22, 22)), QColor(193, 177, 155));
}

}  // namespace
}  // namespace torvanel::test
