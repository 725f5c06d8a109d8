// The bookkeeping of a turn: budget, log, counters, the undo button, the
// pawn lock and the yellow pellet stock.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "rules/GameState.h"

using namespace torvanel;

namespace {

// Most tests here play a turn through the engine, with clicks on pawns, cells, the yellow box and
// undo, then compare three things that must agree: the side's budget and log, the selected pawn,
// and the counter and button on screen. They build the board first: walls, then the few open edges
// a path needs, then the pawn selection. The two tables without the fixture call the rule
// functions directly on states written by hand.
class GameStateTest : public EngineTest {};

// The cells and the last field are fixed, since the lock cases vary only the kind of entry and the
// pawn that made it.
TAction Move(int pawn) { return {ActionMove, {1, 1}, pawn, 0}; }
TAction Turn(int pawn) { return {ActionTurnRight, {2, 2}, pawn, 0}; }
TAction Yellow(int pawn) { return {ActionYPellet, {0, 0}, pawn, 0}; }

}  // namespace

TEST_F(GameStateTest, TheThirdActionSpendsTheBudget) {
    StartWalledGame();
    // Pawn 1 walks (1,0), (1,1), (1,2) and pawn 2 makes the single step from (0,1) to (0,2), so
    // three open edges are enough.
    OpenEdge({1, 0}, {1, 1});
    OpenEdge({1, 1}, {1, 2});
    OpenEdge({0, 1}, {0, 2});

    SelectPawn(1);
    ASSERT_EQ(S.GameMode, 1);
    ASSERT_EQ(Side(1).RemainingActions, 3);
    MoveTo({1, 1});
    MoveTo({1, 2});
    // Pawn 1 made both moves: the last action is pawn 2's.
    ASSERT_EQ(S.CurPawn, 2);
    // The pellet must be usable here, otherwise the default cursors expected after the last action
    // would prove nothing.
    ASSERT_EQ(Engine.Controls.ORPellets[1].Cursor, crHandPoint) << "(1,1) may be turned by pawn 2";
    MoveTo({0, 2});

    // A spent budget deselects the pawn and empties the regions but leaves the mode at 1, so the
    // side can still undo.
    EXPECT_EQ(Side(1).RemainingActions, 0);
    EXPECT_EQ(S.CurPawn, 0);
    EXPECT_TRUE(Engine.ActionRegionList.empty());
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(Engine.Controls.ORPellets[k].Cursor, crDefault) << "pellet " << k;
    EXPECT_TRUE(Engine.Controls.btnUndoEnabled) << "three entries can still be taken back";
    EXPECT_EQ(Engine.Controls.lNbActionsB, "0");
    EXPECT_EQ(Log(1).size(), 3u);
    EXPECT_EQ(S.GameMode, 1) << "the turn passes only when green selects a pawn";
}

TEST_F(GameStateTest, ASpentYellowPelletAddsAnActionAndItsUndoTakesItBack) {
    StartWalledGame();
    // Placing the pawn beside the pellet saves the walk: one move both picks it up and brings the
    // budget from 3 to 2.
    S.PawnCoord[1] = {4, 3};
    OpenEdge({4, 3}, {4, 4});  // (4,4) holds yellow pellet 3
    SelectPawn(1);
    MoveTo({4, 4});
    ASSERT_EQ(Side(1).NbYPellets, 1);
    ASSERT_EQ(Side(1).RemainingActions, 2);

    Engine.pbYPelletClick(1);
    EXPECT_EQ(Side(1).RemainingActions, 3);
    EXPECT_EQ(Side(1).NbYPellets, 0);
    EXPECT_EQ(Engine.Controls.lNbActionsB, "3");
    // Spending a pellet is an entry of its own, so the undo removes that entry alone. The move
    // stays in the log, which is why the button remains enabled afterwards.
    ASSERT_EQ(Log(1).size(), 2u);
    EXPECT_EQ(Log(1).back().Action, ActionYPellet);

    Undo();
    EXPECT_EQ(Side(1).RemainingActions, 2);
    EXPECT_EQ(Side(1).NbYPellets, 1);
    EXPECT_EQ(Log(1).size(), 1u);
    EXPECT_EQ(Engine.Controls.lNbActionsB, "2");
    EXPECT_TRUE(Engine.Controls.btnUndoEnabled);
}

TEST_F(GameStateTest, TakingBackTheOnlyEntryDisablesUndo) {
    // Both modes must end in the same state, so whatever an animated undo defers has to be
    // complete by the time it is checked.
    for (const bool animated : {false, true}) {
        SCOPED_TRACE(animated ? "animated" : "immediate");
        StartWalledGame();
        SetAnimations(animated);
        OpenEdge({1, 0}, {1, 1});
        SelectPawn(1);
        MoveTo({1, 1});
        ASSERT_TRUE(Engine.Controls.btnUndoEnabled);

        Undo();
        EXPECT_FALSE(Engine.Controls.btnUndoEnabled);
        EXPECT_TRUE(Log(1).empty());
        EXPECT_EQ(Side(1).RemainingActions, 3);
        EXPECT_EQ(S.PawnCoord[1], (TPoint{1, 0}));
        EXPECT_EQ(Engine.Controls.lNbActionsB, "3");
    }
}

TEST_F(GameStateTest, StartingGreensTurnClearsItsLogAndBlanksBluesCounter) {
    StartGame();
    // The state is that of a turn about to begin: a full budget beside a log, a counter and a
    // button left from earlier. Each leftover differs from its expected value, so a skipped reset
    // shows.
    S.GameMode = 2;
    Side(2).RemainingActions = 3;
    Side(2).Actions = {Move(3), Move(3), Move(4)};
    Engine.Controls.lNbActionsB = "0";
    Engine.Controls.btnUndoEnabled = true;

    Engine.UpdateActions(0);

    EXPECT_TRUE(Log(2).empty());
    EXPECT_EQ(Engine.Controls.lNbActionsB, "");
    EXPECT_EQ(Engine.Controls.lNbActionsG, "3");
    EXPECT_FALSE(Engine.Controls.btnUndoEnabled);
    EXPECT_EQ(Side(2).RemainingActions, 3) << "starting a turn records nothing";
}

// The lock holds when one action is left, a pawn is selected, a single pawn made the moves and
// turns so far, and the other pawn can act. In the cases that expect true, CurPawn is already the
// other pawn: the result reports that the lock applies, not that a switch is still to come.
TEST(MustSwitchPawn, LocksTheLastActionToTheOtherPawn) {
    struct TCase {
        const char* Name;
        int GameMode;
        int CurPawn;
        int Remaining;
        TActionList Log;
        bool Expected;
        bool OtherCanAct = true;
    };
    const TCase cases[] = {
        {"one left, pawn 1 made every move", 1, 2, 1, {Move(1), Move(1)}, true},
        {"one left, both pawns moved", 1, 1, 1, {Move(1), Move(2)}, false},
        {"two left, whatever the log", 1, 2, 2, {Move(1)}, false},
        {"no pawn selected", 1, 0, 1, {Move(1), Move(1)}, false},
        {"turns count like moves", 1, 2, 1, {Turn(1), Move(1)}, true},
        {"a turn by the other pawn lifts it", 1, 1, 1, {Move(1), Turn(2)}, false},
        {"green, pawn 4 made every move", 2, 3, 1, {Move(4), Turn(4)}, true},
        {"a first yellow pellet recording the other pawn does not lift it",
         1,
         2,
         1,
         {Yellow(2), Move(1), Move(1), Move(1)},
         true},
        {"a later yellow pellet recording the other pawn is not compared",
         1,
         2,
         1,
         {Move(1), Yellow(2), Move(1), Move(1)},
         true},
        {"a log of yellow pellets only has no pawn to lock", 1, 1, 1, {Yellow(1)}, false},
        {"an empty log has no pawn to lock", 1, 1, 1, {}, false},
        {"the other pawn cannot act: the pawn that acted keeps the last action",
         1,
         1,
         1,
         {Move(1), Move(1)},
         false,
         false},
        {"green, pawn 3 shut in", 2, 4, 1, {Move(4), Turn(4)}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TGameState s;
        // Every edge a door: a pawn on its start cell can step out; every
        // edge a wall: no pawn can move, and no cell can be turned.
        for (auto& row : s.Doors) row.fill(c.OtherCanAct ? 7 : 0);
        for (int i = 1; i <= 4; ++i) s.PawnCoord[i] = PawnStartCells[i];
        s.GameMode = c.GameMode;
        s.CurPawn = c.CurPawn;
        // The mode doubles as the index of the side to play, 1 for blue and 2 for green.
        s.Players[c.GameMode].RemainingActions = c.Remaining;
        s.Players[c.GameMode].Actions = c.Log;
        EXPECT_EQ(MustSwitchPawn(s, true), c.Expected);
    }
}

TEST(GivenUpAfterLastEntry, OnlyWhatFollowedTheLastEntry) {
    const TAction move{ActionMove, {3, 4}, 1, 0};
    const TAction yellow{ActionYPellet, {}, 0, 0};
    struct TCase {
        const char* Name;
        TPlayer Side;
        int32_t Expected;
    };
    // The last number of each side is its total of given-up actions, from which those given up
    // before the last entry must be subtracted. For a move, then a yellow pellet, with 3 given up:
    // the move left 2, both given up, and the pellet added 1, given up in turn, so the answer is
    // 1. With an empty log there is no last entry, and the answer is 0 even after 3.
    const TCase cases[] = {
        {"nothing given up", {1, {move, move}, 0, 0}, 0},
        {"given up after a move", {0, {move}, 0, 2}, 2},
        {"a yellow pellet given up after a move's give-up", {0, {move, yellow}, 0, 3}, 1},
        {"a second yellow pellet given up", {0, {move, yellow, yellow}, 0, 4}, 1},
        {"a yellow pellet that left an action", {1, {move, move, move, yellow}, 0, 0}, 0},
        {"given up at the start of the turn", {0, {}, 0, 3}, 0},
        {"a yellow pellet after a give-up at the start", {0, {yellow}, 0, 4}, 1},
    };
    for (const TCase& c : cases) EXPECT_EQ(GivenUpAfterLastEntry(c.Side), c.Expected) << c.Name;
}

TEST_F(GameStateTest, ClearingThePendingActionKeepsItsOtherFields) {
    StartGame();
    // Every field gets a value other than its default, so one cleared by mistake would be noticed.
    Engine.PendingAction = {ActionMove, {3, 4}, 2, 5};
    Engine.Controls.rActionIndicator.Visible = true;
    Engine.Controls.WindowCursor = crNone;

    Engine.ClearPendingAction();

    EXPECT_EQ(Engine.PendingAction, (TAction{ActionNone, {3, 4}, 2, 5}));
    EXPECT_FALSE(Engine.Controls.rActionIndicator.Visible);
    EXPECT_EQ(Engine.Controls.WindowCursor, crDefault);
}

TEST_F(GameStateTest, ATakenYellowPelletIsHeldWithItsXNegated) {
    for (const bool animated : {false, true}) {
        SCOPED_TRACE(animated ? "animated" : "immediate");
        StartWalledGame();
        SetAnimations(animated);
        S.PawnCoord[1] = {5, 0};
        OpenEdge({5, 0}, {5, 1});  // (5,1) holds yellow pellet 5
        SelectPawn(1);
        MoveTo({5, 1});

        // The negated X marks the pellet as taken while keeping its cell readable, so the undo
        // gets (5,1) back by restoring the sign.
        EXPECT_EQ(S.YPelletsCoord[5], (TPoint{-5, 1}));
        EXPECT_EQ(Side(1).NbYPellets, 1);
        EXPECT_FLOAT_EQ(Engine.Controls.pbYPelletB.Bounds.Width, 33.6f) << "the box holds one pellet";
        ASSERT_EQ(Log(1).size(), 1u);
        // The entry's cell is where the pawn came from, not where it went, which lets the undo put
        // it back on (5,0). The final 1 records the pellet picked up.
        EXPECT_EQ(Log(1)[0], (TAction{ActionMove, {5, 0}, 1, 1})) << "the origin and the pick-up are recorded";

        Undo();
        EXPECT_EQ(S.YPelletsCoord[5], (TPoint{5, 1}));
        EXPECT_EQ(Side(1).NbYPellets, 0);
        EXPECT_FLOAT_EQ(Engine.Controls.pbYPelletB.Bounds.Width, 0);
        EXPECT_EQ(S.PawnCoord[1], (TPoint{5, 0}));
    }
}
