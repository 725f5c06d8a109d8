// Layout measures, cell centres, pellet boxes, hit-region templates and the
// layout that follows the window size.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "view/Geometry.h"

using namespace torvanel;

namespace {

class GeometryTest : public EngineTest {
protected:
    // Returns a reference to the engine's live geometry, not a copy, so a read after a later
    // layout sees the new measures.
    const TGeometry& G() const { return Engine.Geometry; }
};

// A tolerance of a thousandth of a pixel: the measures are 32-bit floats.
constexpr float Px = 1e-3f;

}  // namespace

TEST_F(GeometryTest, MeasuresOfA1280By720Board) {
    // The table below copies each measure as it is built, so the layout that FormShow brings has
    // to come first.
    Engine.FormShow(1);
    const auto& c = Engine.Controls;
    struct TCase {
        const char* Name;
        float Actual;
        float Expected;
    };
    // The expected values fit a side of 40 = 720 / 18, smaller than 1280 / 27 = 47.4. The borders
    // are what the hexagon box leaves over: (1280 - 26 * 40) / 2 = 120 and (720 - 17.32 * 40) / 2
    // = 13.6. Pellets are 0.7 of a side, 28, and stand 1.2 pellets apart, 33.6. Pellet 5 starts at
    // 0 again because the green pellets are placed relative to their own box.
    const TCase cases[] = {
        {"SideSize (the height governs)", G().SideSize, 40},
        {"ScaleFactor", G().ScaleFactor, 40.0f / 52},
        {"BackgroundW", G().BackgroundW, 1055.3846f},
        {"BackgroundH", G().BackgroundH, 708.1846f},
        {"BorderX", G().BorderX, 120},
        {"BorderY", G().BorderY, 13.6f},
        {"PawnSize", G().PawnSize, 40},
        {"PelletSize", G().PelletSize, 28},
        {"DoorSize", G().DoorSize, 27.2f},
        {"indicator width", c.rActionIndicator.Bounds.Width, 28},
        {"indicator height", c.rActionIndicator.Bounds.Height, 28},
        {"overlay width", c.rCellRotate.Bounds.Width, 96},
        {"overlay height", c.rCellRotate.Bounds.Height, 80},
        {"pellet 1 left", c.ORPellets[1].Bounds.Left, 0},
        {"pellet 2 left", c.ORPellets[2].Bounds.Left, 33.6f},
        {"pellet 3 left", c.ORPellets[3].Bounds.Left, 67.2f},
        {"pellet 4 left", c.ORPellets[4].Bounds.Left, 100.8f},
        {"pellet 5 left (green, first in its box)", c.ORPellets[5].Bounds.Left, 0},
        {"pellet 8 left", c.ORPellets[8].Bounds.Left, 100.8f},
        {"pellet side", c.ORPellets[3].Bounds.Width, 28},
        {"pellet top", c.ORPellets[3].Bounds.Top, 0},
    };
    for (const auto& t : cases) EXPECT_NEAR(t.Actual, t.Expected, Px) << t.Name;
    EXPECT_EQ(c.rActionIndicator.Tag, 0) << "the next showing loads its picture again";
}

TEST_F(GeometryTest, CellCentresOnA1280By720Board) {
    Engine.FormShow(1);
    struct TCase {
        TPoint Cell;
        TPointF Centre;
    };
    // These centres fit x = 100 + 60 * (X + Y) and y = 360 - 34.64 * (X - Y), where 60 is one and
    // a half sides and 34.64 is 0.866 of a side. For (9,0) that is 100 + 540 = 640 and 360 -
    // 311.76 = 48.24. So X + Y sets the column and X - Y the height, and cells with equal
    // coordinates lie on the horizontal middle line.
    const TCase cases[] = {
        {{1, 0}, {160, 325.36f}},                                                  // blue start cells: the leftmost
        {{0, 1}, {160, 394.64f}},  {{4, 4}, {580, 360}}, {{9, 0}, {640, 48.24f}},  // top cell
        {{0, 9}, {640, 671.76f}},                                                  // bottom cell
        {{9, 8}, {1120, 325.36f}},                                                 // green start cells: the rightmost
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(::testing::Message() << "(" << t.Cell.X << "," << t.Cell.Y << ")");
        const TPointF p = G().CellToPoint(t.Cell);
        EXPECT_NEAR(p.X, t.Centre.X, Px);
        EXPECT_NEAR(p.Y, t.Centre.Y, Px);
    }
}

TEST_F(GeometryTest, YellowBoxesFollowTheirPelletCount) {
    Engine.FormShow(1);
    struct TCase {
        int Pellets;
        float Width;
        float BlueLeft;
        float GreenLeft;
    };
    // A box is 33.6 wide per pellet and keeps its centre whatever the count: 140 for blue, 1280 -
    // 140 = 1140 for green. With 3 pellets the width is 100.8, so the left edges are 140 - 50.4 =
    // 89.6 and 1140 - 50.4 = 1089.6. An empty box has no width and its left edge lies on the
    // centre.
    const TCase cases[] = {
        {0, 0, 140, 1140},
        {3, 100.8f, 89.6f, 1089.6f},
        {8, 268.8f, 5.6f, 1005.6f},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(::testing::Message() << t.Pellets << " pellets");
        // The counts are written straight into the state, past the engine, so each box has to be
        // placed by hand before its bounds are read.
        S.Players[1].NbYPellets = S.Players[2].NbYPellets = t.Pellets;
        Engine.PlaceYPelletBox(1);
        Engine.PlaceYPelletBox(2);
        const auto& b = Engine.Controls.pbYPelletB.Bounds;
        const auto& g = Engine.Controls.pbYPelletG.Bounds;
        EXPECT_NEAR(b.Width, t.Width, Px);
        EXPECT_NEAR(g.Width, t.Width, Px);
        EXPECT_NEAR(b.Left, t.BlueLeft, Px);
        EXPECT_NEAR(g.Left, t.GreenLeft, Px);
        // The blue box is centred 5 pellet sizes from the left edge, the green one mirrors it.
        EXPECT_NEAR(b.Left + b.Width / 2, 5 * G().PelletSize, Px);
        EXPECT_NEAR(1280 - (g.Left + g.Width / 2), 5 * G().PelletSize, Px);
    }
}

// Works on a bare TGeometry, without engine or window. The side is 700 / 27 = 25.93, and the
// corners are whole pixels: 25.93 rounds to 26, and 0.866 * 25.93 = 22.45 to 22. Taking the height
// from the rounded side would give 22.52 and so 23, which this test would catch.
TEST(RegionTemplates, RoundedMeasuresOfTheDesignSize) {
    TGeometry g;
    g.Layout(700, 480);
    EXPECT_NEAR(g.SideSize, 700.0f / 27, Px) << "the width governs";
    // l = 26, m = 22: the TurnLeft template starts at (-l, 0) and reaches (-l/2, -m).
    EXPECT_EQ(g.ActionRegion.TurnLeft[0], (TPoint{-26, 0}));
    EXPECT_EQ(g.ActionRegion.TurnLeft[1], (TPoint{-13, -22}));
    EXPECT_EQ(g.ActionRegion.Move[3], (TPoint{13, 22}));
}

TEST(RegionTemplates, SideSize40) {
    // The three pentagons share the point (0,-17) and together fill the hexagon with corners
    // (±40,0) and (±20,±35). The two turns meet on the vertical from (0,-35) to (0,-17), and Move
    // lies below the lines from that point to (-30,17) and (30,17), the middles of the lower
    // slanting edges. Neighbouring polygons must name the same corners, or rounding would leave
    // gaps between them.
    const TActionRegion r = MakeActionRegionTemplates(40);
    using P = std::array<TPoint, 5>;
    EXPECT_EQ(r.TurnLeft, (P{{{-40, 0}, {-20, -35}, {0, -35}, {0, -17}, {-30, 17}}}));
    EXPECT_EQ(r.TurnRight, (P{{{0, -17}, {0, -35}, {20, -35}, {40, 0}, {30, 17}}}));
    EXPECT_EQ(r.Move, (P{{{-30, 17}, {0, -17}, {30, 17}, {20, 35}, {-20, 35}}}));
}

TEST(RegionTemplates, LayoutShapesTallAndWideWindows) {
    struct TCase {
        const char* Name;
        float W, H;
        float Side;
    };
    // Both cases come to a side of 20 from opposite limits: 540 / 27 against 900 / 18 = 50, and
    // 360 / 18 against 1600 / 27 = 59.3.
    const TCase cases[] = {
        {"tall and narrow: the width governs", 540, 900, 20},
        {"wide and low: the height governs", 1600, 360, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TGeometry g;
        g.Layout(c.W, c.H);
        EXPECT_NEAR(g.SideSize, c.Side, Px);
        // The 26 x 17.32 hexagon box stays centred in both directions.
        EXPECT_NEAR(g.BorderX + 13 * g.SideSize, c.W / 2, Px);
        EXPECT_NEAR(g.BorderY + 17.32f / 2 * g.SideSize, c.H / 2, Px);
    }
}

TEST_F(GeometryTest, RegionsOfTheCell44) {
    // Pawn 1 on (3,4), (4,4) a neighbour it may enter and turn.
    StartWalledGame();
    // Pawn and door are set before the selection, because SelectPawn clicks where PawnCoord says
    // the pawn stands.
    S.PawnCoord[1] = {3, 4};
    OpenEdge({3, 4}, {4, 4});
    SelectPawn(1);
    const TCellActionRegion* e = EntryFor({4, 4});
    // The pointer leads into the engine's ActionRegionList, so it is good only as long as that
    // list keeps its entries.
    ASSERT_NE(e, nullptr);
    using P = std::array<TPoint, 5>;
    // This is the template for side 40 moved by the cell's centre (580,360): (-40,0) becomes
    // (540,360) and (-30,17) becomes (550,377).
    EXPECT_EQ(e->TurnLeft.Polygon(), (P{{{540, 360}, {560, 325}, {580, 325}, {580, 343}, {550, 377}}}));

    struct TCase {
        TPoint Point;
        TActionType Action;
    };
    const TCase cases[] = {
        {{580, 360}, ActionMove},      {{580, 350}, ActionMove},     {{570, 335}, ActionTurnLeft},
        {{590, 335}, ActionTurnRight}, {{548, 350}, ActionTurnLeft}, {{612, 350}, ActionTurnRight},
        {{580, 395}, ActionMove},      // on the bottom edge of the hexagon
        {{580, 330}, ActionTurnLeft},  // on the edge shared by the two turns: the left one is tested first
        {{580, 343}, ActionTurnLeft},  // the peak of Move, a corner of all three: the left turn again
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "(" << c.Point.X << "," << c.Point.Y << ")");
        Hover({float(c.Point.X), float(c.Point.Y)});
        EXPECT_EQ(Engine.PendingAction.Action, c.Action);
        EXPECT_EQ(Engine.PendingAction.CellCoord, (TPoint{4, 4}));
    }
    // Each point is just past the outline: the hexagon's corners are at x = 540 and 620, and its
    // bottom edge is at y = 395.
    for (const TPoint outside : {TPoint{535, 350}, TPoint{580, 397}, TPoint{625, 350}}) {
        Hover({float(outside.X), float(outside.Y)});
        EXPECT_EQ(Engine.PendingAction.Action, ActionNone) << "(" << outside.X << "," << outside.Y << ")";
    }
    // The fixture's points for any cell.
    Hover(MovePoint({4, 4}));
    EXPECT_EQ(Engine.PendingAction.Action, ActionMove);
    // The fixture's turn points lie 10 to the side of the centre and 25 above it, here (570,335)
    // and (590,335). The offsets are fixed pixels that suit a side of 40; at a side of 20 the
    // hexagon reaches only 17 above its centre and they would miss it.
    Hover(TurnLeftPoint({4, 4}));
    EXPECT_EQ(Engine.PendingAction.Action, ActionTurnLeft);
    Hover(TurnRightPoint({4, 4}));
    EXPECT_EQ(Engine.PendingAction.Action, ActionTurnRight);
}

TEST_F(GeometryTest, APawnSquareIsHitWithItsBounds) {
    StartGame();
    S.PawnCoord[3] = {4, 4};  // centred at (580, 360)
    struct TCase {
        TPoint Point;
        bool Hit;
    };
    // A pawn of size 40 covers 560 to 600 across and 340 to 380 down, with borders and corners
    // included; one pixel further misses. The hits come first, so the first miss also checks that
    // the hand cursor is given back.
    const TCase cases[] = {
        {{560, 360}, true}, {{600, 360}, true},  {{580, 340}, true},  {{580, 380}, true},  {{560, 340}, true},
        {{600, 380}, true}, {{559, 360}, false}, {{601, 360}, false}, {{580, 339}, false}, {{580, 381}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "(" << c.Point.X << "," << c.Point.Y << ")");
        Hover({float(c.Point.X), float(c.Point.Y)});
        if (c.Hit) {
            EXPECT_EQ(Engine.PendingAction.Action, ActionSelectPawn);
            EXPECT_EQ(Engine.PendingAction.Pawn, 3);
            EXPECT_EQ(Engine.Controls.WindowCursor, crHandPoint);
        } else {
            EXPECT_EQ(Engine.PendingAction.Action, ActionNone);
            EXPECT_EQ(Engine.Controls.WindowCursor, crDefault);
        }
    }
}

TEST_F(GeometryTest, AWindowBelowItsMinimumIsEnlargedBeforeAnyLayout) {
    struct TCase {
        const char* Name;
        int W, H;
        std::pair<int, int> Enlarged;
    };
    // Sizes are outer ones, frame included. Only the side below its minimum, 360 wide or 250 high,
    // is raised; the other is kept.
    const TCase cases[] = {
        {"too narrow", 300, 400, {360, 400}},
        {"too low", 800, 200, {800, 250}},
        {"both", 100, 100, {360, 250}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        {
            SCOPED_TRACE("at the first layout");
            // Each case needs a host and an engine of its own, so that SetSizeCalls starts empty
            // and no layout has been made yet.
            FakeHost host;
            TTorvanelEngine engine{host};
            // Resize changes the fake window without recording a call, so SetSizeCalls counts only
            // what the engine asks for.
            host.Resize(c.W, c.H);
            engine.FormShow(1);
            ASSERT_EQ(host.SetSizeCalls.size(), 1u);
            EXPECT_EQ(host.SetSizeCalls[0], c.Enlarged);
            EXPECT_EQ(engine.Geometry.SideSize, 0) << "no layout until the next tick";
            EXPECT_FALSE(engine.Timers.tResize.Enabled);
            // The enlargement raises a resize event, and its countdown brings the layout.
            engine.FormResize();
            ASSERT_TRUE(engine.Timers.tResize.Enabled);
            engine.tResizeTimer();
            // The frame takes 16 of the outer width: 360 gives a board 344 wide, 800 one of 784.
            EXPECT_NEAR(engine.Geometry.BoardWidth, float(c.Enlarged.first - 16), Px);
            EXPECT_GT(engine.Geometry.SideSize, 0);
            EXPECT_FALSE(engine.Timers.tResize.Enabled);
        }
        {
            SCOPED_TRACE("during play");
            FakeHost host;
            TTorvanelEngine engine{host};
            engine.FormShow(1);
            const float side = engine.Geometry.SideSize;
            host.Resize(c.W, c.H);
            engine.FormResize();
            // The timer's handler finds the window too small and asks for the larger size instead
            // of making a layout, so the old measures stay until the second round below.
            engine.tResizeTimer();
            ASSERT_EQ(host.SetSizeCalls.size(), 1u);
            EXPECT_EQ(host.SetSizeCalls[0], c.Enlarged);
            EXPECT_EQ(engine.Geometry.SideSize, side) << "no layout until the next tick";
            engine.FormResize();
            engine.tResizeTimer();
            EXPECT_NEAR(engine.Geometry.BoardWidth, float(c.Enlarged.first - 16), Px);
            // Still one call: the enlarged window meets the minimum, so the second round does not
            // ask again.
            EXPECT_EQ(host.SetSizeCalls.size(), 1u);
        }
    }
}

TEST_F(GeometryTest, ABurstOfResizesGivesOneLayout) {
    Engine.FormShow(1);
    const int layouts = Host.BoardInvalidations;
    // Counted from here, since earlier starts of the timer may already have raised the number.
    const unsigned generation = Engine.Timers.tResize.Generation;
    Host.Resize(1000, 700);
    for (int i = 0; i < 10; ++i) {
        Engine.FormResize();
        EXPECT_TRUE(Engine.Timers.tResize.Enabled);
    }
    EXPECT_EQ(Engine.Timers.tResize.Generation, generation + 10) << "each resize restarts the countdown";
    EXPECT_EQ(Host.BoardInvalidations, layouts) << "nothing before the countdown runs out";
    Engine.tResizeTimer();
    EXPECT_FALSE(Engine.Timers.tResize.Enabled);
    EXPECT_EQ(Host.BoardInvalidations, layouts + 1);
    EXPECT_NEAR(Engine.Geometry.BoardWidth, 984, Px);
}

TEST_F(GeometryTest, NoResizeCountsBeforeTheFirstLayout) {
    // FormShow has not run here. It is that call, not a finished layout, that lets resizes count:
    // in the test of windows that are too small, the countdown starts while SideSize is still 0.
    Engine.FormResize();
    EXPECT_FALSE(Engine.Timers.tResize.Enabled);
}

TEST_F(GeometryTest, HitRegionsFollowALayoutDuringAGame) {
    StartWalledGame();
    S.PawnCoord[1] = {3, 4};
    OpenEdge({3, 4}, {4, 4});
    SelectPawn(1);
    // Stands for a picture already loaded; the layout must set it back to 0, as the pictures
    // depend on the size.
    Engine.Controls.rActionIndicator.Tag = 6;

    Host.Resize(656, 399);  // board 640 x 360: SideSize 20
    Engine.FormResize();
    Engine.tResizeTimer();

    ASSERT_NEAR(G().SideSize, 20, Px);
    EXPECT_EQ(Engine.Controls.rActionIndicator.Tag, 0);
    // The pawn is not selected again: the layout itself has to move the regions already on offer.
    // At half the side and half the board, the centre (580,360) becomes (290,180).
    const TPoint c = G().CellToPixel({4, 4});
    EXPECT_EQ(c, (TPoint{290, 180}));
    Hover({290, 180});
    EXPECT_EQ(Engine.PendingAction.Action, ActionMove);
    EXPECT_EQ(Engine.PendingAction.CellCoord, (TPoint{4, 4}));
    // Five left of the new centre and 12 above it, inside the smaller left turn, whose top edge is
    // about 17 above the centre.
    Hover({285, 168});
    EXPECT_EQ(Engine.PendingAction.Action, ActionTurnLeft);
    Hover({580, 360});
    EXPECT_EQ(Engine.PendingAction.Action, ActionNone) << "the old position is no longer offered";
}
