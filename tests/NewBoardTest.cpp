// New boards: the drawn door grid and the "Jouer" button.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

#include "EngineFixture.h"
#include "play/Messages.h"
#include "rules/NewBoard.h"

using namespace torvanel;

namespace {

// The number of seeds per series. It also sets how strict the share checks are, because their
// tolerance shrinks as the number of draws grows.
constexpr int Boards = 2000;

class NewBoardTest : public EngineTest {};

// The grid is indexed by row first, so cell (x,y) is d[y][x], the reverse of how a TPoint is
// written.
bool Bit(const TDoorGrid& d, TPoint cell, uint8_t bit) { return (d[cell.Y][cell.X] & bit) != 0; }

// The neighbour across each lower edge of a cell.
constexpr std::array<std::pair<uint8_t, TPoint>, 3> LowerEdges{{{1, {-1, 0}}, {2, {-1, 1}}, {4, {0, 1}}}};

// The assertions in here leave only this function when they fail, so a caller that loops over
// boards has to ask for failures itself.
void ExpectBoardInvariants(const TDoorGrid& d) {
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            const uint8_t b = d[y][x];
            // A cell stores just its three lower edges, as bits 1, 2 and 4, so 7 is the largest
            // value. A door on an upper edge is found in the byte of the neighbour on that side.
            ASSERT_LE(b, 7) << "byte of (" << x << "," << y << ")";
            for (const auto& [bit, step] : LowerEdges) {
                if (!(b & bit)) continue;
                // For example, bit 2 of (1,0) steps by (-1,1) and leads to (0,1). Both ends have
                // to be cells of the board.
                const TPoint n{x + step.X, y + step.Y};
                ASSERT_TRUE(IsBoardCell({x, y}) && IsBoardCell(n))
                    << "door from (" << x << "," << y << ") to (" << n.X << "," << n.Y << ") leads off the board";
            }
        }
    }
    EXPECT_EQ(d[0][0], 0);
    EXPECT_EQ(d[9][9], 0);
    // The lower neighbours of (0,9) would be (-1,9), (-1,10) and (0,10), all outside the grid, so
    // it has no door to store.
    EXPECT_EQ(d[9][0], 0) << "(0,9)";

    // Pawn 1's start cell: a door to (1,1), a wall to (0,1).
    EXPECT_EQ(d[0][1], 4);
    // The start cells of a side never open onto each other.
    EXPECT_FALSE(Bit(d, {1, 0}, 2)) << "(1,0)-(0,1)";
    EXPECT_FALSE(Bit(d, {9, 8}, 2)) << "(9,8)-(8,9)";
    // Pawn 4's start cell opens onto (8,8); (8,8) never onto (7,9).
    EXPECT_TRUE(Bit(d, {8, 8}, 4));
    EXPECT_FALSE(Bit(d, {8, 8}, 2));
    // (8,9)-(7,9) is the half-turn image of (2,0)-(1,0).
    EXPECT_EQ(Bit(d, {8, 9}, 1), Bit(d, {2, 0}, 1));
    // Pawn 2's start cell has at least one exit, and pawn 3's the half-turn image of them.
    const bool down = Bit(d, {0, 1}, 4), right = Bit(d, {1, 1}, 1);
    EXPECT_TRUE(down || right) << "(0,1) is closed in";
    // The half turn takes (x,y) to (9-x,9-y). Pawn 2's edge (0,1)-(0,2) becomes (9,8)-(9,7), which
    // is stored in (9,7), the upper of the two cells.
    EXPECT_EQ(Bit(d, {9, 7}, 4), down) << "(9,7)-(9,8)";
    EXPECT_EQ(Bit(d, {9, 8}, 1), right) << "(9,8)-(8,8)";
    EXPECT_FALSE(Bit(d, {9, 8}, 4)) << "(9,8) towards the cut-off corner";
    // The second exit near the start corners comes with its mirror image.
    if (Bit(d, {8, 8}, 1)) {
        // Either way (1,1) and (8,8) each get a second exit: sideways to (2,1) and (7,8) here, or
        // to (1,2) and (8,7) in the other branch.
        EXPECT_TRUE(Bit(d, {2, 1}, 1)) << "(8,8)-(7,8) comes with (2,1)-(1,1)";
    } else {
        EXPECT_TRUE(Bit(d, {1, 1}, 4)) << "(1,1)-(1,2)";
        EXPECT_TRUE(Bit(d, {8, 7}, 4)) << "(8,7)-(8,8)";
    }
    // The left rim and the bottom-right rim are mirror images.
    for (int y = 2; y <= 8; ++y) {
        EXPECT_TRUE(d[y][0] == 0 || d[y][0] == 4) << "(0," << y << ")";
        // This mirror is not the half turn but the reflection of (x,y) to (9-y,9-x). For y = 2 the
        // edge (0,2)-(0,3) becomes (7,9)-(6,9), which is bit 1 of (7,9). A door is thus a 4 on the
        // left rim and a 1 on the bottom one.
        EXPECT_EQ(d[9][9 - y], d[y][0] == 4 ? 1 : 0) << "(" << 9 - y << ",9)";
    }
}

// A share observed over n draws lies within five standard deviations of the
// probability (deterministic seeds: the test cannot flake).
void ExpectShare(const char* what, long count, long n, double p) {
    const double share = double(count) / n;
    // The tolerance shrinks with the square root of n: for p = 1/2 and n = 14000 it is 5 *
    // sqrt(0.25 / 14000), about 0.021. The tiny addend allows for rounding.
    const double tolerance = 5 * std::sqrt(p * (1 - p) / n) + 1e-9;
    EXPECT_NEAR(share, p, tolerance) << what << ": " << count << " of " << n;
}

// The left-half cells whose first set no later step retouches, and those
// whose mirror set no later step retouches.
bool FirstSetIntact(int x, int y) { return !((x == 1 && y == 0) || (x == 1 && y == 1) || (x == 2 && y == 1)); }
// The mirror set of (2,0) is kept at d[7][9], the byte of (9,7). Its bit 4 is tied to the exit
// below pawn 2's start cell, so its odds are not those of the table.
bool MirrorSetIntact(int x, int y) { return FirstSetIntact(x, y) && !(x == 2 && y == 0); }

}  // namespace

TEST_F(NewBoardTest, EveryBoardOfASeededSeriesKeepsTheFixedEdgesAndTheRim) {
    Engine.FormShow(1);
    for (uint32_t seed = 1; seed <= Boards; ++seed) {
        // Seeding before each board makes it depend on its own seed alone, so a failure can be
        // repeated from the seed shown in the trace.
        Engine.SeedRandom(seed);
        Engine.btnPlayClick();
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        ExpectBoardInvariants(S.Doors);
        // Stops at the first bad board, because the fatal assertions of the helper do not end this
        // loop.
        if (::testing::Test::HasFailure()) return;
    }
}

TEST_F(NewBoardTest, ABoardInheritsNothingFromThePreviousGame) {
    FakeHost otherHost;
    TTorvanelEngine other{otherHost};
    for (uint32_t seed = 1; seed <= 50; ++seed) {
        // Both engines get the same seed, so their boards can differ only through something left
        // over from the grid that is overwritten below.
        Engine.FormShow(seed);
        other.FormShow(seed);
        // The grid as a long game might leave it: every edge a door.
        for (auto& row : S.Doors) row.fill(7);
        // These three cells have no doors on any drawn board, so they stay empty in the used grid
        // as well.
        S.Doors[0][0] = S.Doors[9][9] = S.Doors[9][0] = 0;
        Engine.btnPlayClick();
        other.btnPlayClick();
        ASSERT_EQ(S.Doors, other.State.Doors) << "seed " << seed;
    }
}

TEST(NewBoardDraws, DoorSetsFollowTheProbabilityTable) {
    struct TSetCase {
        uint8_t Set;
        double First;
        double Mirror;
    };
    // Each column adds up to 1. Sets 3 and 6 never occur as a mirror set, and set 7 never as a
    // first set.
    const TSetCase table[] = {
        {0, 1.0 / 8, 9.0 / 64}, {1, 1.0 / 4, 1.0 / 4},     {2, 1.0 / 4, 9.0 / 32}, {4, 1.0 / 4, 1.0 / 4},
        {3, 1.0 / 24, 0},       {5, 1.0 / 24, 13.0 / 192}, {6, 1.0 / 24, 0},       {7, 0, 1.0 / 96},
    };
    std::array<long, 8> first{}, mirror{};
    long nFirst = 0, nMirror = 0;
    for (uint32_t seed = 1; seed <= Boards; ++seed) {
        TRandom rng(seed);
        TDoorGrid d{};
        DrawNewDoors(d, rng);
        for (int y = 0; y <= 7; ++y) {
            // The cells with x + y up to 8 lie left of the centre column, where x + y is 9. Column
            // 0 is left out, being the rim with odds of its own. That makes 36 cells per board, of
            // which 33 count for the first set and 32 for the mirror set.
            for (int x = 1; x <= 8 - y; ++x) {
                if (FirstSetIntact(x, y)) {
                    ++first[d[y][x]];
                    ++nFirst;
                }
                if (MirrorSetIntact(x, y)) {
                    // The indexes are row 9-x and column 9-y, which is the reflected cell
                    // (9-y,9-x). Cell (3,2), for instance, has its mirror set at d[6][7], the byte
                    // of (7,6).
                    ++mirror[d[9 - x][9 - y]];
                    ++nMirror;
                }
            }
        }
    }
    for (const auto& c : table) {
        SCOPED_TRACE(::testing::Message() << "door set " << int(c.Set));
        // A set that cannot occur is checked for a count of exactly 0, which is stricter than a
        // share within a tolerance.
        if (c.First == 0)
            EXPECT_EQ(first[c.Set], 0) << "first set";
        else
            ExpectShare("first set", first[c.Set], nFirst, c.First);
        if (c.Mirror == 0)
            EXPECT_EQ(mirror[c.Set], 0) << "mirror set";
        else
            ExpectShare("mirror set", mirror[c.Set], nMirror, c.Mirror);
    }
}

TEST(NewBoardDraws, SingleEdgesFollowTheirOdds) {
    long rim = 0, centreBottom = 0, centreSides = 0, secondExit = 0;
    std::array<long, 3> startExit{};  // below only, right only, both
    for (uint32_t seed = 1; seed <= Boards; ++seed) {
        TRandom rng(seed);
        TDoorGrid d{};
        DrawNewDoors(d, rng);
        for (int y = 2; y <= 8; ++y) rim += d[y][0] == 4;
        for (int y = 0; y <= 8; ++y) {
            // Bit 2 leads from (9-y,y) to (8-y,y+1), again a cell of the centre column. Bits 1 and
            // 4 lead out of the column to either side, so each cell gives one bottom edge and two
            // side edges: 9 and 18 per board.
            centreBottom += Bit(d, {9 - y, y}, 2);
            centreSides += Bit(d, {9 - y, y}, 1) + Bit(d, {9 - y, y}, 4);
        }
        const bool down = Bit(d, {0, 1}, 4), right = Bit(d, {1, 1}, 1);
        // Both exits count at index 2, the right one alone at 1 and the lower one alone at 0.
        // Having no exit would also fall to 0, a case the board series above rules out.
        ++startExit[down && right ? 2 : right ? 1 : 0];
        secondExit += Bit(d, {8, 8}, 1);
    }
    ExpectShare("left rim doors", rim, 7L * Boards, 1.0 / 2);
    ExpectShare("centre column bottom doors", centreBottom, 9L * Boards, 1.0 / 3);
    ExpectShare("centre column side doors", centreSides, 18L * Boards, 1.0 / 3);
    ExpectShare("(0,1) opens below only", startExit[0], Boards, 1.0 / 3);
    ExpectShare("(0,1) opens right only", startExit[1], Boards, 1.0 / 3);
    ExpectShare("(0,1) opens both ways", startExit[2], Boards, 1.0 / 3);
    ExpectShare("(8,8) opens onto (7,8)", secondExit, Boards, 1.0 / 2);
}

TEST(NewBoardDraws, TheSameSeedGivesTheSameBoard) {
    TRandom a(42), b(42);
    TDoorGrid da{}, db{};
    DrawNewDoors(da, a);
    DrawNewDoors(db, b);
    EXPECT_EQ(da, db);
}

TEST_F(NewBoardTest, ANewBoardAbandonsTheTurnInProgress) {
    StartWalledGame();
    OpenEdge({1, 0}, {1, 1});
    SelectPawn(1);
    MoveTo({1, 1});
    ASSERT_TRUE(Engine.Controls.btnUndoEnabled);
    // Blue's turn is under way, so the button asks first, and the new board follows only on a yes.
    Host.Answers = {mrYes};

    Engine.btnPlayClick();

    EXPECT_EQ(S.GameMode, 3);
    EXPECT_EQ(S.CurPawn, 0);
    EXPECT_TRUE(Engine.ActionRegionList.empty());
    EXPECT_FALSE(Engine.Controls.btnUndoEnabled);
    EXPECT_EQ(Engine.Controls.lNbActionsB, "");
    EXPECT_EQ(Engine.Controls.lNbActionsG, "");
    for (int side = 1; side <= 2; ++side) {
        // Each side must equal a default player, which covers all the members its comparison looks
        // at without naming them here.
        EXPECT_EQ(Side(side), TPlayer{}) << "side " << side;
    }
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(S.PawnCoord[i], PawnStartCells[i]) << "pawn " << i;
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(S.YPelletsCoord[i], YPelletStartCells[i]) << "yellow pellet " << i;
    for (int k = 1; k <= 8; ++k) {
        EXPECT_TRUE(Engine.State.ORPellets[k]) << "pellet " << k;
        EXPECT_EQ(Engine.Controls.ORPellets[k].Cursor, crDefault) << "pellet " << k;
    }
    // A width of 0 leaves neither side's yellow pellet picture anything to show.
    EXPECT_FLOAT_EQ(Engine.Controls.pbYPelletB.Bounds.Width, 0);
    EXPECT_FLOAT_EQ(Engine.Controls.pbYPelletG.Bounds.Width, 0);
}

namespace {

// Two tables seeded alike: one where the players are asked to abandon and
// refuse, one where nobody asked. Their next boards must be the same.
struct TTable {
    // Declared before the engine, because members are built in this order and the engine is handed
    // the host when it is built.
    FakeHost Host;
    TTorvanelEngine Engine{Host};

    void Click(TPointF p) {
        Host.Pointer = p;
        // The move comes before the press, as with a real mouse, and the host's pointer is set to
        // the same spot so that both sources agree.
        Engine.FormMouseMove(0, p.X, p.Y);
        Engine.FormMouseDown(mbLeft, ssLeft, p.X, p.Y);
        Engine.FormMouseUp();
    }
    // Shows the window, draws a board and starts blue's turn.
    void StartTurn(uint32_t seed) {
        Engine.FormShow(seed);
        Engine.btnPlayClick();
        // Drawing the board starts no turn yet; it is the click on a pawn, here on the centre of
        // pawn 1's cell, that makes it blue's.
        const TPoint c = Engine.Geometry.CellToPixel(Engine.State.PawnCoord[1]);
        Click({float(c.X), float(c.Y)});
    }
};

}  // namespace

TEST(NewGameQuestion, AsksOnlyDuringATurn) {
    struct TCase {
        const char* Name;
        std::function<void(TTable&)> Setup;
        bool Asked;
    };
    const TCase cases[] = {
        {"no game yet", [](TTable& t) { t.Engine.FormShow(5); }, false},
        {"fresh board",
         [](TTable& t) {
             t.Engine.FormShow(5);
             t.Engine.btnPlayClick();
         },
         false},
        {"blue to play", [](TTable& t) { t.StartTurn(5); }, true},
        {"green to play",
         [](TTable& t) {
             t.Engine.FormShow(5);
             t.Engine.btnPlayClick();
             // On a new board either side may begin, so a click on pawn 4 starts green's turn.
             const TPoint c = t.Engine.Geometry.CellToPixel(t.Engine.State.PawnCoord[4]);
             t.Click({float(c.X), float(c.Y)});
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TTable t;
        c.Setup(t);
        t.Host.Messages.clear();
        // The answer is ready in every case, even where no question is expected; the number of
        // messages tells whether one was asked.
        t.Host.Answers = {mrYes};
        t.Engine.btnPlayClick();
        if (c.Asked) {
            ASSERT_EQ(t.Host.Messages.size(), 1u);
            EXPECT_EQ(t.Host.Messages[0].Text, msg::AbandonGame);
            EXPECT_EQ(t.Host.Messages[0].Type, mtQuestion);
        } else {
            EXPECT_TRUE(t.Host.Messages.empty());
        }
        EXPECT_EQ(t.Engine.State.GameMode, 3) << "a new board follows";
    }
}

TEST(NewGameQuestion, RefusingLeavesTheGameAndTheGeneratorUntouched) {
    struct TCase {
        const char* Name;
        int Answer;
    };
    for (const TCase c : {TCase{"Non", mrNo}, TCase{"dialog closed", mrCancel}}) {
        SCOPED_TRACE(c.Name);
        TTable asked, unasked;
        asked.StartTurn(11);
        unasked.StartTurn(11);
        // A copy, so that the state after the refused question can be compared as a whole.
        const TGameState before = asked.Engine.State;
        const size_t offered = asked.Engine.ActionRegionList.size();

        asked.Host.Answers = {c.Answer};
        asked.Engine.btnPlayClick();
        EXPECT_EQ(asked.Host.Messages.size(), 1u);
        EXPECT_TRUE(asked.Engine.State == before) << "the refused question changed the game";
        EXPECT_EQ(asked.Engine.ActionRegionList.size(), offered);

        asked.Host.Answers = {mrYes};
        unasked.Host.Answers = {mrYes};
        // Both tables now accept. Had the refused question taken even one number from the
        // generator, the first table would go on from another point in the sequence and draw other
        // doors than the second.
        asked.Engine.btnPlayClick();
        unasked.Engine.btnPlayClick();
        EXPECT_EQ(asked.Engine.State.Doors, unasked.Engine.State.Doors) << "the refusal drew from the generator";
    }
}

TEST_F(NewBoardTest, NothingHappensDuringAnAnimationOrAPelletUse) {
    struct TCase {
        const char* Name;
        // The setups capture the fixture, which a plain function pointer could not do. They run
        // after StartWalledGame and leave the engine in the middle of an action.
        std::function<void()> Setup;
    };
    const TCase cases[] = {
        {"a move gliding",
         [&] {
             OpenEdge({1, 0}, {1, 1});
             SelectPawn(1);
             Click(MovePoint({1, 1}));
             ASSERT_TRUE(Engine.Animating);
         }},
        {"a cell turning",
         [&] {
             OpenEdge({1, 0}, {1, 1});
             SelectPawn(1);
             Click(TurnLeftPoint({1, 1}));
             ASSERT_TRUE(Engine.Animating);
         }},
        {"an orange pellet in use",
         [&] {
             OpenEdge({1, 0}, {1, 1});
             SelectPawn(1);
             Engine.rPelletClick(1);
             ASSERT_TRUE(Engine.PelletInUse());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        StartWalledGame();
        c.Setup();
        const TGameState before = S;
        Host.Messages.clear();
        // A yes is ready, so if the question did come up, the new board would follow and the state
        // comparison would fail too.
        Host.Answers = {mrYes};
        // Copies the generator as it stands, to show afterwards that the click drew no number.
        const TRandom rngBefore = Engine.Random();

        Engine.btnPlayClick();

        EXPECT_TRUE(Host.Messages.empty()) << "not even the question";
        EXPECT_TRUE(S == before);
        TRandom a = rngBefore, b = Engine.Random();
        // The draws are made from two copies, so the check does not advance the engine's own
        // generator. The wide range makes it very unlikely that generators at different points
        // give the same number.
        EXPECT_EQ(a.Random(1 << 30), b.Random(1 << 30)) << "nothing was drawn";
        RunAnimations();
        // A second click on pellet 1 ends its use. Together with the finished animations, this
        // leaves the engine idle for the next case.
        if (Engine.PelletInUse()) Engine.rPelletClick(1);
    }
}
