// What the selected pawn is offered: moves through doors into free
// neighbours, turns of inner neighbours, and when its pellets are usable.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "EngineFixture.h"
#include "view/ActionRegions.h"

using namespace torvanel;

namespace {

// Checks what ComputeActionList and the engine offer for the selected pawn. One table builds
// states by hand, runs the rules without an engine and compares the flattened region list, as
// TOffer values, with the expected one; a second table checks RedUsable. The fixture tests then
// drive an engine through SelectPawn or ComputeActions and read the cursors left on the pellet
// controls. Offers are compared as a sequence, so their order counts, and a board has to be
// finished before its pawn is selected, because the cursors are read right after that.
struct TOffer {
    TPoint Cell;
    bool Turn;
    bool Move;
    friend bool operator==(const TOffer&, const TOffer&) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in TOffer's namespace.
// Without it a failed comparison would print raw bytes instead of "(4,3) turn move".
void PrintTo(const TOffer& o, std::ostream* os) {
    *os << "(" << o.Cell.X << "," << o.Cell.Y << ")" << (o.Turn ? " turn" : "") << (o.Move ? " move" : "");
}

// Flattens the regions in their order. A turn is read from TurnLeft alone, as TurnRight must still
// be in state None after the rules have run. That check is an EXPECT because a function returning
// a value cannot use ASSERT.
std::vector<TOffer> Offers(const TActionRegionList& list) {
    std::vector<TOffer> out;
    for (const auto& e : list) {
        EXPECT_EQ(e.TurnRight.GetState(), TRegion::None) << "nothing is built by the rules";
        out.push_back({e.CellCoord, e.TurnLeft.IsOffered(), e.Move.IsOffered()});
    }
    return out;
}

// Blue to play with pawn 1 selected on an all-walls board; pawns on their
// start cells unless a case moves them.
TGameState BlueToPlay() {
    TGameState s;
    s.GameMode = 1;
    for (int i = 1; i <= 4; ++i) s.PawnCoord[i] = PawnStartCells[i];
    s.CurPawn = 1;
    s.Players[1].RemainingActions = 3;
    return s;
}

void Open(TGameState& s, TPoint a, TPoint b) { SetEdge(s.Doors, a, b, true); }

// A grid entry holds three of its cell's six edges, one bit per edge, and neighbouring entries
// hold the others. 7 sets all three bits, so filling the grid opens every edge.
void AllDoors(TGameState& s) {
    for (auto& row : s.Doors) row.fill(7);
}

// The six neighbours of (4,4), in the order they are examined.
const TPoint Around44[] = {{4, 3}, {5, 3}, {5, 4}, {4, 5}, {3, 5}, {3, 4}};

// Pawn 1 on (4,4) whose six edges are doors, and nothing else open: every
// neighbour has one door, towards the pawn.
TGameState PawnInAnOpenCell() {
    TGameState s = BlueToPlay();
    s.PawnCoord[1] = {4, 4};
    for (const TPoint n : Around44) Open(s, {4, 4}, n);
    return s;
}

}  // namespace

TEST(OfferedActions, NeighboursOfTheSelectedPawn) {
    struct TCase {
        const char* Name;
        std::function<TGameState()> Setup;
        bool PelletInUse;
        // Lists neighbours in the order the rules examine them. One with neither a turn nor a move
        // has no entry at all.
        std::vector<TOffer> Expected;
    };
    const TCase cases[] = {
        {"no pawn selected",
         [] {
             TGameState s = PawnInAnOpenCell();
             s.CurPawn = 0;
             return s;
         },
         false,
         {}},
        {"all six neighbours, clockwise from the upper left",
         PawnInAnOpenCell,
         false,
         {{{4, 3}, true, true},
          {{5, 3}, true, true},
          {{5, 4}, true, true},
          {{4, 5}, true, true},
          {{3, 5}, true, true},
          {{3, 4}, true, true}}},
        {"pawn 1 on its start cell looks only at (2,0), (1,1) and (0,1)",
         [] {
             // With all edges open, (1,1) has six doors and cannot be turned, and the other two
             // cells lie on the rim: three moves, no turns. Pawn 2 goes to (5,5) so that it
             // occupies none of them.
             TGameState s = BlueToPlay();
             AllDoors(s);
             s.PawnCoord[2] = {5, 5};
             return s;
         },
         false,
         {{{2, 0}, false, true}, {{1, 1}, false, true}, {{0, 1}, false, true}}},
        {"pawn 4 on its start cell looks only at (8,8), (9,8) and (7,9)",
         [] {
             TGameState s = BlueToPlay();
             AllDoors(s);
             s.GameMode = 2;
             s.CurPawn = 4;
             s.PawnCoord[3] = {5, 5};
             return s;
         },
         false,
         {{{8, 8}, false, true}, {{9, 8}, false, true}, {{7, 9}, false, true}}},
        {"a neighbour holding a pawn of either side offers nothing",
         [] {
             TGameState s = PawnInAnOpenCell();
             s.PawnCoord[2] = {4, 3};
             s.PawnCoord[3] = {5, 4};
             return s;
         },
         false,
         {{{5, 3}, true, true}, {{4, 5}, true, true}, {{3, 5}, true, true}, {{3, 4}, true, true}}},
        {"a neighbour with six walls offers nothing",
         [] {
             TGameState s = PawnInAnOpenCell();
             s.Doors[3][4] &= ~4;  // closes (4,3)-(4,4), the only door of (4,3)
             return s;
         },
         false,
         {{{5, 3}, true, true},
          {{5, 4}, true, true},
          {{4, 5}, true, true},
          {{3, 5}, true, true},
          {{3, 4}, true, true}}},
        {"a neighbour with six doors can be entered, not turned",
         [] {
             TGameState s = PawnInAnOpenCell();
             // 63 sets all six bits of a cell's door mask. Turning such a cell would change
             // nothing, but its door to (4,4) still allows the move.
             StoreCellDoors(s.Doors, {4, 5}, 63);
             return s;
         },
         false,
         {{{4, 3}, true, true},
          {{5, 3}, true, true},
          {{5, 4}, true, true},
          {{4, 5}, false, true},
          {{3, 5}, true, true},
          {{3, 4}, true, true}}},
        {"a neighbour with six doors offers nothing while a pellet is in use",
         [] {
             TGameState s = PawnInAnOpenCell();
             StoreCellDoors(s.Doors, {4, 5}, 63);
             return s;
         },
         true,
         {{{4, 3}, true, false},
          {{5, 3}, true, false},
          {{5, 4}, true, false},
          {{3, 5}, true, false},
          {{3, 4}, true, false}}},
        {"a cell the opponent turned in its last turn can be entered, not turned",
         [] {
             TGameState s = PawnInAnOpenCell();
             // Both kinds of turn bar their cell, the left one at (5,3) and the right one at
             // (3,4). The move to (4,5) shows that a move bars nothing.
             s.Players[2].Actions = {
                 {ActionTurnLeft, {5, 3}, 3, 0}, {ActionMove, {4, 5}, 3, 0}, {ActionTurnRight, {3, 4}, 4, 2}};
             return s;
         },
         false,
         {{{4, 3}, true, true},
          {{5, 3}, false, true},
          {{5, 4}, true, true},
          {{4, 5}, true, true},
          {{3, 5}, true, true},
          {{3, 4}, false, true}}},
        {"the side's own turns do not bar a cell",
         [] {
             TGameState s = PawnInAnOpenCell();
             s.Players[1].Actions = {{ActionTurnLeft, {5, 3}, 1, 0}};
             return s;
         },
         false,
         {{{4, 3}, true, true},
          {{5, 3}, true, true},
          {{5, 4}, true, true},
          {{4, 5}, true, true},
          {{3, 5}, true, true},
          {{3, 4}, true, true}}},
        {"a cell behind a wall may still be turned",
         [] {
             TGameState s = PawnInAnOpenCell();
             s.Doors[4][4] &= ~2;  // closes (4,4)-(3,5)
             // The edge closed above was the only door of (3,5), which would now offer nothing as
             // a six-wall cell. The door to (2,5) keeps it turnable.
             Open(s, {3, 5}, {2, 5});
             return s;
         },
         false,
         {{{4, 3}, true, true},
          {{5, 3}, true, true},
          {{5, 4}, true, true},
          {{4, 5}, true, true},
          {{3, 5}, true, false},
          {{3, 4}, true, true}}},
        {"while a pellet is in use, only turns are offered",
         [] {
             TGameState s = PawnInAnOpenCell();
             s.Doors[4][4] &= ~2;
             Open(s, {3, 5}, {2, 5});
             return s;
         },
         true,
         {{{4, 3}, true, false},
          {{5, 3}, true, false},
          {{5, 4}, true, false},
          {{4, 5}, true, false},
          {{3, 5}, true, false},
          {{3, 4}, true, false}}},
        {"rim cells are entered, never turned",
         [] {
             TGameState s = BlueToPlay();
             // The extra doors to (0,3) and (0,6) leave both rim cells with doors and walls, which
             // would allow a turn on an inner cell, so the refusal comes from the rim. The other
             // four neighbours are walled all round.
             s.PawnCoord[1] = {1, 4};
             Open(s, {1, 4}, {0, 4});
             Open(s, {1, 4}, {0, 5});
             Open(s, {0, 4}, {0, 3});
             Open(s, {0, 5}, {0, 6});
             return s;
         },
         false,
         {{{0, 5}, false, true}, {{0, 4}, false, true}}},
        {"rim cells offer nothing while a pellet is in use",
         [] {
             TGameState s = BlueToPlay();
             s.PawnCoord[1] = {1, 4};
             Open(s, {1, 4}, {0, 4});
             Open(s, {1, 4}, {0, 5});
             return s;
         },
         true,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TComputedActions out = ComputeActionList(c.Setup(), c.PelletInUse);
        EXPECT_EQ(Offers(out.List), c.Expected);
        // Derived from the table, so it covers rows with a pellet in use too: their turns keep
        // OrangeUsable true though no move is offered. An empty list gives false.
        bool anyTurn = false;
        for (const auto& o : c.Expected) anyTurn |= o.Turn;
        EXPECT_EQ(out.OrangeUsable, anyTurn) << "orange pellets are usable exactly when a turn is offered";
    }
}

// The pawn's own cell follows other conditions than a neighbour: six doors or a turn by the
// opponent leave red usable, while six walls or a place on the rim do not.
TEST(OfferedActions, RedPelletsTurnThePawnsOwnCell) {
    struct TCase {
        const char* Name;
        TPoint Cell;
        uint8_t Mask;
        bool TurnedByOpponent;
        bool Usable;
    };
    const TCase cases[] = {
        {"inner cell with one door", {4, 4}, 1, false, true},
        {"inner cell with six doors", {4, 4}, 63, false, true},
        {"inner cell the opponent turned", {4, 4}, 9, true, true},
        {"inner cell with six walls", {4, 4}, 0, false, false},
        {"rim cell", {0, 4}, 0, false, false},
        {"start cell on the rim, with doors", {1, 0}, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TGameState s = BlueToPlay();
        s.PawnCoord[1] = c.Cell;
        // Gives the start cell a door, so that its refusal is down to the rim and not to being
        // walled in.
        if (c.Cell == TPoint{1, 0}) Open(s, {1, 0}, {1, 1});
        if (IsRotatable(c.Cell)) StoreCellDoors(s.Doors, c.Cell, c.Mask);
        if (c.TurnedByOpponent) s.Players[2].Actions = {{ActionTurnRight, c.Cell, 3, 0}};
        EXPECT_EQ(ComputeActionList(s, false).RedUsable, c.Usable);
    }
}

namespace {

class PelletCursorTest : public EngineTest {
protected:
    // Pellets 1 to 4 are blue's and 5 to 8 green's. Of blue's, 1 and 2 are orange, 3 and 4 red.
    TCursor Cursor(int k) { return Engine.Controls.ORPellets[k].Cursor; }
};

}  // namespace

TEST_F(PelletCursorTest, TheSideToPlayGetsItsPelletCursorsOnSelection) {
    StartWalledGame();
    S.PawnCoord[1] = {4, 4};
    // One door serves both colours: it makes (4,5) a neighbour to turn and gives (4,4) the door a
    // red pellet needs.
    OpenEdge({4, 4}, {4, 5});
    S.ORPellets[2] = false;  // used up: set like the others

    SelectPawn(1);

    for (const int k : {1, 2, 3, 4}) EXPECT_EQ(Cursor(k), crHandPoint) << "pellet " << k;
    for (const int k : {5, 6, 7, 8}) EXPECT_EQ(Cursor(k), crDefault) << "green's pellet " << k;
}

TEST_F(PelletCursorTest, OrangeAndRedFollowWhatThePawnMayTurn) {
    struct TCase {
        const char* Name;
        TPoint PawnCell;
        std::function<void()> Board;
        TCursor Orange;
        TCursor Red;
    };
    const TCase cases[] = {
        {"a neighbour to turn, own cell open",
         {4, 4},
         [&] {
             OpenEdge({4, 4}, {4, 5});
         },
         crHandPoint,
         crHandPoint},
        {"own cell open but every neighbour a six-door cell",
         {4, 4},
         [&] {
             // The neighbours share their edges with (4,4), so this opens its six edges too.
             // Orange has nothing left to turn, whereas red still works on a six-door cell.
             for (const TPoint n : {TPoint{4, 3}, TPoint{5, 3}, TPoint{5, 4}, TPoint{4, 5}, TPoint{3, 5}, TPoint{3, 4}})
                 StoreCellDoors(S.Doors, n, 63);
         },
         crDefault,
         crHandPoint},
        {"start cell on the rim, the only way out onto the rim",
         {1, 0},
         [&] {
             // Both ends of this door are rim cells and (1,1) stays walled all round, so neither
             // colour has a cell to turn.
             OpenEdge({1, 0}, {2, 0});
         },
         crDefault,
         crDefault},
        {"start cell on the rim, an inner cell to turn",
         {1, 0},
         [&] {
             OpenEdge({1, 0}, {1, 1});
         },
         crHandPoint,
         crDefault},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        StartWalledGame();
        S.PawnCoord[1] = c.PawnCell;
        c.Board();
        SelectPawn(1);
        // Without a selection the cursors would not belong to this case, so the checks below would
        // mean nothing.
        ASSERT_EQ(S.CurPawn, 1);
        EXPECT_EQ(Cursor(1), c.Orange);
        EXPECT_EQ(Cursor(2), c.Orange);
        EXPECT_EQ(Cursor(3), c.Red);
        EXPECT_EQ(Cursor(4), c.Red);
    }
}

TEST_F(PelletCursorTest, WithNoPawnSelectedTheCursorsStayAsTheyWere) {
    StartGame();
    // Alternating values expose a write of either cursor: giving one side's four pellets the same
    // cursor would change two of them.
    for (int k = 1; k <= 8; ++k) Engine.Controls.ORPellets[k].Cursor = k % 2 ? crHandPoint : crDefault;
    Engine.ComputeActions();
    EXPECT_TRUE(Engine.ActionRegionList.empty());
    for (int k = 1; k <= 8; ++k) EXPECT_EQ(Cursor(k), k % 2 ? crHandPoint : crDefault) << "pellet " << k;
}
