// The door grid, the six-door mask of a cell and its turns.
#include <gtest/gtest.h>

#include <bit>
#include <random>

#include "rules/Board.h"

using namespace torvanel;

namespace {

// Fills all ten rows and columns, rim included, with values 0 to 7, since a grid byte holds just
// three edges. The same seed gives the same grid, so a failing seed can be replayed.
TDoorGrid RandomGrid(uint32_t seed) {
    std::mt19937 gen(seed);
    TDoorGrid g{};
    for (auto& row : g)
        for (auto& b : row) b = static_cast<uint8_t>(gen() % 8);
    return g;
}

struct TTurnCase {
    const char* Name;
    uint8_t Mask;
    bool Left;
    uint8_t Expected;
};

// Mask bits run anticlockwise from the lower left: 1, 2 bottom, 4, 8, 16 top, 32 upper left. A
// left turn therefore doubles each bit and wraps 32 round to 1, so 16 | 4 = 20 becomes 40 = 32 |
// 8; a right turn halves and wraps 1 to 32.
const TTurnCase TurnCases[] = {
    {"lower-left door turned left goes to the bottom", 1, true, 2},
    {"lower-left door turned right goes to the upper left", 1, false, 32},
    {"upper-left door turned left comes round to the lower left", 32, true, 1},
    {"bottom door turned right goes to the lower left", 2, false, 1},
    {"top and lower-right turned left", 16 | 4, true, 32 | 8},
    {"six walls stay six walls, left", 0, true, 0},
    {"six walls stay six walls, right", 0, false, 0},
    {"six doors stay six doors, left", 63, true, 63},
    {"six doors stay six doors, right", 63, false, 63},
};

}  // namespace

TEST(Board, OneTurnOfAMask) {
    for (const auto& c : TurnCases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(RotateCellDoors(c.Mask, c.Left), c.Expected);
    }
}

TEST(Board, TurnsComeBackToTheStartingMask) {
    // All 64 masks are tried. Six single steps bring every bit round to its own place, whichever
    // way the cell turns.
    for (unsigned m = 0; m < 64; ++m) {
        SCOPED_TRACE(m);
        uint8_t left = uint8_t(m), right = uint8_t(m);
        for (int i = 0; i < 6; ++i) {
            left = RotateCellDoors(left, true);
            right = RotateCellDoors(right, false);
        }
        EXPECT_EQ(left, m) << "six turns to the left";
        EXPECT_EQ(right, m) << "six turns to the right";
        EXPECT_EQ(RotateCellDoors(RotateCellDoors(uint8_t(m), true), false), m) << "left then right";
        // A turn only moves doors round the cell: it keeps how many there are.
        EXPECT_EQ(std::popcount(RotateCellDoors(uint8_t(m), true)), std::popcount(m));
    }
}

TEST(Board, MaskReadsTheCellsOwnByteAndThreeNeighbourBytes) {
    // Every edge of (1,1) lives in the bytes of (1,1), (2,1), (2,0) and (1,0).
    TDoorGrid g{};
    // The bytes outside the four cleared below keep all their doors, so a read from a wrong byte
    // would show up as a mask other than 0.
    for (auto& row : g) row.fill(7);
    g[1][1] = 0;
    g[1][2] = 0;
    g[0][2] = 0;
    g[0][1] = 0;
    EXPECT_EQ(GetCellDoors(g, {1, 1}), 0);

    struct TBitCase {
        const char* Name;
        TPoint Byte;
        uint8_t GridBit;
        uint8_t MaskBit;
    };
    // The cell's own byte gives mask bits 1, 2 and 4 as they stand. Its upper edges are lower
    // edges of neighbours, three places further round: the upper-right edge is the lower left of
    // (2,1), so grid bit 1 there reads as mask bit 8.
    const TBitCase bits[] = {
        {"lower-left", {1, 1}, 1, 1},  {"bottom", {1, 1}, 2, 2}, {"lower-right", {1, 1}, 4, 4},
        {"upper-right", {2, 1}, 1, 8}, {"top", {2, 0}, 2, 16},   {"upper-left", {1, 0}, 4, 32},
    };
    for (const auto& b : bits) {
        SCOPED_TRACE(b.Name);
        TDoorGrid one = g;
        one[b.Byte.Y][b.Byte.X] = b.GridBit;
        EXPECT_EQ(GetCellDoors(one, {1, 1}), b.MaskBit);
    }
}

TEST(Board, StoringTheMaskJustReadChangesNothing) {
    for (uint32_t seed = 1; seed <= 50; ++seed) {
        const TDoorGrid g = RandomGrid(seed);
        // Cells in column 8 and row 1 reach into rim bytes: (8,1) uses those of (9,1), (9,0) and
        // (8,0).
        for (int y = 1; y <= 8; ++y)
            for (int x = 1; x <= 8; ++x) {
                TDoorGrid copy = g;
                StoreCellDoors(copy, {x, y}, GetCellDoors(copy, {x, y}));
                ASSERT_EQ(copy, g) << "seed " << seed << " cell (" << x << "," << y << ")";
            }
    }
}

TEST(Board, AStoredMaskIsReadBackUnchanged) {
    TDoorGrid g = RandomGrid(7);
    // One grid serves all the masks, so each store must clear the doors of the one before as well
    // as set its own: going from 1 to 2 has to drop bit 1.
    for (unsigned m = 0; m < 64; ++m) {
        StoreCellDoors(g, {4, 4}, uint8_t(m));
        EXPECT_EQ(GetCellDoors(g, {4, 4}), m);
    }
}

TEST(Board, TurningACellTouchesOnlyItsSixEdges) {
    const TDoorGrid before = RandomGrid(3);
    for (const bool left : {true, false}) {
        SCOPED_TRACE(left ? "left" : "right");
        TDoorGrid g = before;
        StoreCellDoors(g, {4, 4}, RotateCellDoors(GetCellDoors(g, {4, 4}), left));
        // The neighbours' bytes each hold one edge of (4,4): one bit may change, the others keep their values.
        EXPECT_EQ(g[4][5] & ~1, before[4][5] & ~1) << "byte of (5,4)";
        EXPECT_EQ(g[3][5] & ~2, before[3][5] & ~2) << "byte of (5,3)";
        EXPECT_EQ(g[3][4] & ~4, before[3][4] & ~4) << "byte of (4,3)";
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 10; ++x) {
                const bool touched =
                    (x == 4 && y == 4) || (x == 5 && y == 4) || (x == 5 && y == 3) || (x == 4 && y == 3);
                if (!touched) {
                    EXPECT_EQ(g[y][x], before[y][x]) << "byte of (" << x << "," << y << ")";
                }
            }
        }
    }

    // A lone door at the top of (4,4) moves into the byte of (4,3) on a left
    // turn, and the (5,3) bit is cleared.
    TDoorGrid g{};
    // Bit 2 is the top edge of (4,4), mask 16; bits 1 and 4 are edges of (5,3) with other cells.
    // The left turn makes 16 into 32, the upper-left edge, stored as bit 4 of (4,3).
    g[3][5] = 2 | 1 | 4;
    StoreCellDoors(g, {4, 4}, RotateCellDoors(GetCellDoors(g, {4, 4}), true));
    EXPECT_EQ(g[3][5], 1 | 4);
    EXPECT_EQ(g[3][4], 4);
    EXPECT_EQ(g[4][4], 0);
    EXPECT_EQ(g[4][5], 0);
}

TEST(Board, OpeningACellGivesItSixDoorsAndLeavesTheOtherEdges) {
    TDoorGrid g{};
    // These two doors lead from (4,3) to (3,3) and (3,4). Opening (4,4) must add bit 4 beside
    // them, giving 7, and not overwrite the byte.
    g[3][4] = 1 | 2;
    OpenCellDoors(g, {4, 4});
    EXPECT_EQ(GetCellDoors(g, {4, 4}), 63);
    EXPECT_EQ(g[3][4], 1 | 2 | 4);
    EXPECT_EQ(g[3][5], 2);
    EXPECT_EQ(g[4][5], 1);
}

TEST(Board, OnlyInnerCellsTurn) {
    struct TCase {
        TPoint Cell;
        bool Rotatable;
    };
    const TCase cases[] = {
        {{1, 1}, true},  {{8, 1}, true},  {{1, 8}, true},  {{8, 8}, true},  {{4, 5}, true},  {{9, 1}, false},
        {{1, 9}, false}, {{0, 5}, false}, {{5, 0}, false}, {{9, 9}, false}, {{0, 0}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsRotatable(c.Cell), c.Rotatable) << "(" << c.Cell.X << "," << c.Cell.Y << ")";
    }
    for (int i = 0; i <= 9; ++i) {
        for (const TPoint rim : {TPoint{i, 0}, TPoint{i, 9}, TPoint{0, i}, TPoint{9, i}}) {
            EXPECT_FALSE(IsRotatable(rim)) << "(" << rim.X << "," << rim.Y << ")";
        }
    }
}

TEST(Board, TheBoardHas98Cells) {
    int cells = 0;
    // The scan goes one step beyond the grid on each side, so a cell wrongly accepted out there
    // would raise the count. Inside, 10 x 10 less the two corners (0,0) and (9,9) leaves 98.
    for (int y = -1; y <= 10; ++y)
        for (int x = -1; x <= 10; ++x) cells += IsBoardCell({x, y});
    EXPECT_EQ(cells, 98);
    EXPECT_FALSE(IsBoardCell({0, 0}));
    EXPECT_FALSE(IsBoardCell({9, 9}));
    EXPECT_TRUE(IsBoardCell({9, 0}));
    EXPECT_TRUE(IsBoardCell({0, 9}));
}

TEST(Board, YellowPelletCellsAreMirrorPairsOffTheLeftColumn) {
    for (int i = 1; i <= 8; ++i) {
        const TPoint c = YPelletStartCells[i];
        EXPECT_NE(c.X, 0) << "a taken pellet is marked by negating X";
        // Swapping the coordinates and taking each from 9 undoes itself: (1,3) gives (6,8), which
        // gives (1,3) again.
        const TPoint mirror{9 - c.Y, 9 - c.X};
        bool found = false;
        for (int j = 1; j <= 8; ++j) found |= YPelletStartCells[j] == mirror;
        EXPECT_TRUE(found) << "pellet " << i;
    }
}
