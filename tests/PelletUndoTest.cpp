// Orange, red and yellow pellets, and taking actions back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "play/Messages.h"

using namespace torvanel;

namespace {

class PelletUndoTest : public EngineTest {
protected:
    // Pawn 1 on (4,4), whose doors lead to (4,5) and (3,4): both neighbours
    // may be turned with an orange pellet, and the pawn's own cell with a red one.
    // Green begins with pawn 3 in that place when pawn is 3.
    void StartPelletGame(bool animated, int pawn = 1) {
        StartWalledGame();
        SetAnimations(animated);
        S.PawnCoord[pawn] = {4, 4};
        OpenEdge({4, 4}, {4, 5});
        OpenEdge({4, 4}, {3, 4});
        SelectPawn(pawn);
        const int first = pawn <= 2 ? 1 : 5;
        ASSERT_EQ(Engine.Controls.ORPellets[first].Cursor, crHandPoint);
        ASSERT_EQ(Engine.Controls.ORPellets[first + 2].Cursor, crHandPoint);
    }

    // Single turns of a cell while a pellet is in use: one click per step,
    // or one press held down for all of them.
    void PelletSteps(TPoint cell, bool right, int steps, bool held) {
        const TPointF p = TurnPoint(cell, right);
        if (!held) {
            for (int i = 0; i < steps; ++i) {
                Click(p);
                RunAnimations();
            }
            return;
        }
        Hover(p);
        Press(p);
        if (Engine.Controls.cbAnimationChecked) {
            for (int guard = 0; guard < 10 && !Engine.Timers.aRotate.Running; ++guard) Engine.tRotateTimer();
            ASSERT_TRUE(Engine.Timers.aRotate.Running);
            // Each end of the turning animation with the button still down turns once more.
            for (int i = 1; i < steps; ++i) {
                Engine.aRotateFinish();
                ASSERT_TRUE(Engine.Timers.aRotate.Running) << "the held button repeats the turn";
            }
            Release();
            RunAnimations();
        } else {
            for (int i = 1; i < steps; ++i) {
                ASSERT_TRUE(Engine.Timers.tRepeat.Enabled);
                Engine.tRepeatTimer();
            }
            Release();
            Engine.tRepeatTimer();
            EXPECT_FALSE(Engine.Timers.tRepeat.Enabled);
        }
    }

    static uint8_t Turned(uint8_t mask, int net) {
        for (int i = 0; i < std::abs(net); ++i) mask = RotateCellDoors(mask, net < 0);
        return mask;
    }

    bool Visible(int k) const { return Engine.State.ORPellets[k]; }
};

struct TSteps {
    bool Right;
    int Count;
};

const char* Mode(bool animated, bool held) {
    if (animated) return held ? "animated, button held" : "animated, one click a step";
    return held ? "immediate, button held" : "immediate, one click a step";
}

}  // namespace

TEST_F(PelletUndoTest, AnOrangeOrRedPelletRecordsItsNetTurnAsOneAction) {
    struct TCase {
        const char* Name;
        int Pellet;  // 1 orange, 3 red
        std::vector<TSteps> Steps;
        bool Recorded;
        TActionType Action;
        int Count;
        bool PelletKept;
    };
    const TCase cases[] = {
        {"orange, two right and two left", 1, {{true, 2}, {false, 2}}, false, ActionNone, 0, true},
        {"orange, seven right", 1, {{true, 7}}, true, ActionTurnRight, 1, true},
        {"orange, two left", 1, {{false, 2}}, true, ActionTurnLeft, 2, false},
        {"orange, six left", 1, {{false, 6}}, false, ActionNone, 0, true},
        {"red, one step", 3, {{true, 1}}, true, ActionTurnRight, 1, false},
        {"red, six right", 3, {{true, 6}}, false, ActionNone, 0, true},
        {"red, three left and one right", 3, {{false, 3}, {true, 1}}, true, ActionTurnLeft, 2, false},
    };
    for (const auto& c : cases) {
        for (const bool animated : {true, false}) {
            for (const bool held : {false, true}) {
                SCOPED_TRACE(::testing::Message() << c.Name << ", " << Mode(animated, held));
                StartPelletGame(animated);
                const TPoint cell = c.Pellet == 1 ? TPoint{4, 5} : TPoint{4, 4};
                const uint8_t mask = GetCellDoors(S.Doors, cell);

                Engine.rPelletClick(c.Pellet);
                ASSERT_TRUE(Engine.PelletInUse());
                EXPECT_FALSE(Engine.Controls.btnUndoEnabled);
                int net = 0;
                for (const auto& s : c.Steps) {
                    PelletSteps(cell, s.Right, s.Count, held);
                    net += s.Right ? s.Count : -s.Count;
                }
                EXPECT_EQ(Engine.PendingAction.Pellet, net);
                EXPECT_TRUE(Log(1).empty()) << "nothing is recorded before the pellet is clicked again";
                EXPECT_EQ(Side(1).RemainingActions, 3);
                Engine.rPelletClick(c.Pellet);

                EXPECT_FALSE(Engine.PelletInUse());
                EXPECT_EQ(GetCellDoors(S.Doors, cell), Turned(mask, net));
                // The first of the pair is clicked; a use takes the last one held.
                EXPECT_EQ(Visible(c.Pellet + 1), c.PelletKept);
                EXPECT_TRUE(Visible(c.Pellet)) << "the pair's first pellet";
                if (c.Recorded) {
                    ASSERT_EQ(Log(1).size(), 1u);
                    EXPECT_EQ(Log(1)[0], (TAction{c.Action, cell, 1, c.Count}));
                    EXPECT_EQ(Side(1).RemainingActions, 2);
                    EXPECT_TRUE(Engine.Controls.btnUndoEnabled);
                } else {
                    EXPECT_TRUE(Log(1).empty());
                    EXPECT_EQ(Side(1).RemainingActions, 3);
                    EXPECT_FALSE(Engine.Controls.btnUndoEnabled) << "the log is empty";
                    EXPECT_EQ(Engine.Controls.ORPellets[1].Cursor, crHandPoint) << "usable again";
                }
            }
        }
    }
}

TEST_F(PelletUndoTest, TheFirstStepOfAnOrangePelletFixesTheCell) {
    StartPelletGame(true);
    Engine.rPelletClick(1);
    ASSERT_EQ(Engine.ActionRegionList.size(), 2u);
    for (const auto& e : Engine.ActionRegionList) {
        EXPECT_TRUE(e.TurnLeft.IsOffered());
        EXPECT_FALSE(e.Move.IsOffered()) << "no moves while a pellet is in use";
    }
    PelletSteps({3, 4}, true, 1, false);
    ASSERT_EQ(Engine.ActionRegionList.size(), 1u);
    EXPECT_EQ(Engine.ActionRegionList[0].CellCoord, (TPoint{3, 4}));
    Hover(TurnLeftPoint({4, 5}));
    EXPECT_EQ(Engine.PendingAction.Action, ActionNone) << "the other neighbour is no longer offered";
    PelletSteps({3, 4}, false, 1, false);
    EXPECT_EQ(Engine.PendingAction.Pellet, 0);
    EXPECT_EQ(Engine.ActionRegionList.size(), 1u) << "back at zero, still that one cell";
}

TEST_F(PelletUndoTest, ARedPelletOffersThePawnsOwnCellOnly) {
    StartPelletGame(false);
    Engine.rPelletClick(3);
    ASSERT_EQ(Engine.ActionRegionList.size(), 1u);
    EXPECT_EQ(Engine.ActionRegionList[0].CellCoord, (TPoint{4, 4}));
    EXPECT_FALSE(Engine.ActionRegionList[0].Move.IsOffered());
    Hover(TurnRightPoint({4, 4}));
    EXPECT_EQ(Engine.PendingAction.Action, ActionTurnRight) << "the pawn's square does not hide its cell now";
}

TEST_F(PelletUndoTest, DuringAUseNothingElseResponds) {
    StartPelletGame(false);
    // As if pawn 1 had picked a yellow pellet up earlier in the turn.
    Side(1).NbYPellets = 1;
    Engine.PlaceYPelletBox(1);
    TurnRight({4, 5});
    ASSERT_TRUE(Engine.Controls.btnUndoEnabled);

    Engine.rPelletClick(1);
    // The use takes pellet 2, the last of the pair: every other is unusable.
    ASSERT_EQ(Engine.Timers.faFading.Parent, 2);
    for (int k = 1; k <= 8; ++k) EXPECT_EQ(Engine.Controls.ORPellets[k].Cursor, k == 2 ? crHandPoint : crDefault) << k;
    EXPECT_FALSE(Engine.Controls.btnUndoEnabled);
    const TGameState before = S;

    Engine.rPelletClick(3);
    Engine.pbYPelletClick(1);
    Engine.btnUndoClick();
    Host.Answers = {mrYes};
    Engine.btnPlayClick();
    Hover(PawnPoint(2));
    Press(PawnPoint(2));
    Release();

    EXPECT_TRUE(Engine.PelletInUse());
    EXPECT_EQ(S.CurPawn, before.CurPawn);
    EXPECT_EQ(S.Players, before.Players);
    EXPECT_EQ(S.Doors, before.Doors);
    EXPECT_EQ(S.GameMode, before.GameMode);
    EXPECT_TRUE(Host.Messages.empty());

    // Ending the use with nothing turned leaves the undo button as the log says.
    Engine.rPelletClick(1);
    EXPECT_TRUE(Engine.Controls.btnUndoEnabled);
    EXPECT_TRUE(Visible(1));
}

TEST_F(PelletUndoTest, ARepeatTickAfterTheUseHasEndedRecordsNothing) {
    // Without animation a held turn repeats on a 500 ms timer, whose first
    // tick after the release closes the series. A quick player can release
    // the button and click the pellet again before that tick comes.
    struct TCase {
        const char* Name;
        int Ticks;  // repeats while the button is held
        bool Recorded;
    };
    for (const TCase c : {TCase{"two steps: one action", 1, true}, TCase{"six steps: nothing", 5, false}}) {
        SCOPED_TRACE(c.Name);
        StartPelletGame(false);
        const TDoorGrid doors = S.Doors;
        Engine.rPelletClick(1);
        Hover(TurnRightPoint({4, 5}));
        Press(TurnRightPoint({4, 5}));
        for (int i = 0; i < c.Ticks; ++i) Engine.tRepeatTimer();
        Release();
        Engine.rPelletClick(1);  // before the next tick
        const TPlayer after = Side(1);
        const TDoorGrid turned = S.Doors;

        Engine.tRepeatTimer();

        EXPECT_FALSE(Engine.Timers.tRepeat.Enabled);
        EXPECT_EQ(Side(1), after) << "the late tick recorded an action";
        EXPECT_EQ(S.Doors, turned);
        EXPECT_EQ(Log(1).size(), c.Recorded ? 1u : 0u);
        EXPECT_EQ(Side(1).RemainingActions, c.Recorded ? 2 : 3);
        if (!c.Recorded) {
            EXPECT_EQ(S.Doors, doors);
        }
        RunAnimations();
    }
}

TEST_F(PelletUndoTest, APointerLeavingDuringAHeldTurnKeepsItsDirection) {
    // Leaving the board with the button held used to clear the pending
    // action: the next repeat turned the cell one way and counted the other,
    // so the recorded turn and its undo no longer matched the board.
    for (bool animated : {true, false}) {
        SCOPED_TRACE(animated ? "animated" : "immediate");
        StartPelletGame(animated);
        const TDoorGrid doors = S.Doors;
        const uint8_t mask = GetCellDoors(S.Doors, {4, 5});
        Engine.rPelletClick(1);
        Hover(TurnLeftPoint({4, 5}));
        Press(TurnLeftPoint({4, 5}));
        if (animated) {
            for (int guard = 0; guard < 10 && !Engine.Timers.aRotate.Running; ++guard) Engine.tRotateTimer();
            Engine.PointerLeft();
            Engine.aRotateFinish();  // held: a second step
            Release();
            RunAnimations();
        } else {
            Engine.PointerLeft();
            Engine.tRepeatTimer();  // held: a second step
            Release();
            Engine.tRepeatTimer();
        }
        Engine.rPelletClick(1);
        ASSERT_EQ(Log(1).size(), 1u);
        EXPECT_EQ(Log(1).back().Action, ActionTurnLeft);
        EXPECT_EQ(Log(1).back().Pellet, 2);
        EXPECT_EQ(GetCellDoors(S.Doors, {4, 5}), Turned(mask, -2));
        Undo();
        EXPECT_EQ(S.Doors, doors);
    }
}

TEST_F(PelletUndoTest, ALateRepeatTickDoesNotTurnUnderAnAnimatedTurn) {
    // Without animation, a held turn's series closes on the repeat timer's
    // next tick. A player who releases, switches animations on and presses
    // again before that tick used to get one more step under the animation,
    // counted once and turned twice.
    StartPelletGame(false);
    const TDoorGrid doors = S.Doors;
    const uint8_t mask = GetCellDoors(S.Doors, {4, 5});
    Engine.rPelletClick(1);
    Hover(TurnRightPoint({4, 5}));
    Press(TurnRightPoint({4, 5}));
    Release();
    ASSERT_TRUE(Engine.Timers.tRepeat.Enabled);
    SetAnimations(true);
    Hover(TurnRightPoint({4, 5}));
    Press(TurnRightPoint({4, 5}));
    Engine.tRepeatTimer();  // the late tick, button held
    Release();
    RunAnimations();
    Engine.rPelletClick(1);

    ASSERT_EQ(Log(1).size(), 1u);
    EXPECT_EQ(Log(1).back().Pellet, 2);
    EXPECT_EQ(GetCellDoors(S.Doors, {4, 5}), Turned(mask, 2));
    Undo();
    EXPECT_EQ(S.Doors, doors);
}

TEST_F(PelletUndoTest, ANewPressElsewhereDoesNotContinueAReleasedSeries) {
    // Without animation, a series of pellet turns closes on the repeat tick
    // after its release. A press elsewhere before that tick used to count as
    // the old button still held: the tick turned the old cell once more, in
    // the direction of whatever the pointer pointed at since.
    StartPelletGame(false);
    const TDoorGrid doors = S.Doors;
    const uint8_t mask = GetCellDoors(S.Doors, {4, 5});
    Engine.rPelletClick(1);
    Click(TurnRightPoint({4, 5}));
    ASSERT_TRUE(Engine.Timers.tRepeat.Enabled);
    const TPointF away{5, 5};  // nothing offered there
    Hover(away);
    Press(away);
    Engine.tRepeatTimer();
    Release();
    Engine.tRepeatTimer();
    Engine.rPelletClick(1);

    ASSERT_EQ(Log(1).size(), 1u);
    EXPECT_EQ(Log(1).back().Action, ActionTurnRight);
    EXPECT_EQ(Log(1).back().Pellet, 1);
    EXPECT_EQ(GetCellDoors(S.Doors, {4, 5}), Turned(mask, 1));
    Undo();
    EXPECT_EQ(S.Doors, doors);
}

TEST_F(PelletUndoTest, APelletIsNotUsableWhileAnAnimationRuns) {
    StartPelletGame(true);
    Click(MovePoint({4, 5}));
    ASSERT_TRUE(Engine.Animating);
    Engine.rPelletClick(1);
    EXPECT_FALSE(Engine.PelletInUse());
    RunAnimations();
}

TEST_F(PelletUndoTest, TakingBackAPelletTurnGivesBackWhatItUsedUp) {
    struct TCase {
        const char* Name;
        int Side;
        int Pellet;  // 0 a plain turn, else the pellet: 1 or 5 orange, 3 or 7 red
        bool Right;
        int Steps;
        int PelletBack;  // the pellet shown again, 0 for none
    };
    const TCase cases[] = {
        {"a plain turn", 1, 0, true, 1, 0},
        {"orange, one step: nothing was used up", 1, 1, false, 1, 0},
        {"orange, two steps", 1, 1, false, 2, 1},
        {"orange, five steps", 1, 1, true, 5, 1},
        {"red, one step", 1, 3, true, 1, 3},
        {"red, four steps", 1, 3, false, 4, 3},
        {"green, orange, one step", 2, 5, true, 1, 0},
        {"green, orange, three steps", 2, 5, false, 3, 5},
        {"green, red, two steps", 2, 7, true, 2, 7},
    };
    for (const auto& c : cases) {
        for (const bool animated : {true, false}) {
            SCOPED_TRACE(::testing::Message() << c.Name << (animated ? ", animated" : ", immediate"));
            const int pawn = c.Side == 1 ? 1 : 3;
            StartPelletGame(animated, pawn);
            // One pellet of each pair of the side used up earlier in the game.
            const int first = c.Side == 1 ? 1 : 5;
            S.ORPellets[first + 1] = false;
            S.ORPellets[first + 3] = false;
            std::vector<bool> visible;
            for (int k = 1; k <= 8; ++k) visible.push_back(Visible(k));
            const bool red = c.Pellet == 3 || c.Pellet == 7;
            const TPoint cell = red ? TPoint{4, 4} : TPoint{4, 5};
            const TDoorGrid doors = S.Doors;
            if (c.Pellet == 0) {
                Click(TurnPoint(cell, c.Right));
                RunAnimations();
            } else {
                Engine.rPelletClick(c.Pellet);
                PelletSteps(cell, c.Right, c.Steps, false);
                Engine.rPelletClick(c.Pellet);
            }
            ASSERT_EQ(Log(c.Side).size(), 1u);
            if (c.PelletBack) {
                ASSERT_FALSE(Visible(c.PelletBack)) << "used up";
            }

            Engine.btnUndoClick();
            if (animated) {
                ASSERT_TRUE(Engine.Animating);
                for (int guard = 0; guard < 10 && !Engine.Timers.aRotate.Running; ++guard) Engine.tRotateTimer();
                ASSERT_TRUE(Engine.Timers.aRotate.Running);
                // One animation turns the overlay through every single turn taken back.
                const float angle = 60.0f * c.Steps * (c.Right ? -1 : 1);
                EXPECT_EQ(Engine.Timers.aRotate.To() - Engine.Timers.aRotate.From(), angle);
                RunAnimations();
            }
            EXPECT_EQ(S.Doors, doors);
            EXPECT_TRUE(Log(c.Side).empty());
            EXPECT_EQ(Side(c.Side).RemainingActions, 3);
            for (int k = 1; k <= 8; ++k) EXPECT_EQ(Visible(k), visible[k - 1]) << "pellet " << k;
            EXPECT_EQ(S.CurPawn, pawn);
        }
    }
}

TEST_F(PelletUndoTest, AYellowPelletBoughtAfterTheBudgetRanOut) {
    for (const bool animated : {true, false}) {
        SCOPED_TRACE(animated ? "animated" : "immediate");
        StartWalledGame();
        SetAnimations(animated);
        S.PawnCoord[1] = {4, 3};
        OpenEdge({4, 3}, {4, 4});  // (4,4) holds yellow pellet 3
        OpenEdge({4, 4}, {4, 5});
        OpenEdge({4, 5}, {4, 6});
        OpenEdge({0, 1}, {0, 2});
        SelectPawn(1);
        MoveTo({4, 4});
        MoveTo({4, 5});
        MoveTo({0, 2});  // pawn 2, by the lock
        ASSERT_EQ(Side(1).RemainingActions, 0);
        ASSERT_EQ(S.CurPawn, 0);
        ASSERT_EQ(Side(1).NbYPellets, 1);

        Engine.pbYPelletClick(1);
        EXPECT_EQ(Side(1).RemainingActions, 1);
        EXPECT_EQ(S.CurPawn, 0) << "buying selects no pawn";
        EXPECT_FLOAT_EQ(Engine.Controls.pbYPelletB.Bounds.Width, 0) << "the box is empty now";
        Hover(PawnPoint(3));
        EXPECT_EQ(Engine.Controls.WindowCursor, crDefault) << "green must wait again";
        Hover(PawnPoint(1));
        EXPECT_EQ(Engine.Controls.WindowCursor, crHandPoint);
        SelectPawn(1);
        EXPECT_EQ(S.CurPawn, 1);
        EXPECT_EQ(S.GameMode, 1);
        EXPECT_NE(EntryFor({4, 6}), nullptr);
        EXPECT_EQ(Engine.Controls.ORPellets[1].Cursor, crHandPoint);

        // Taking the pellet back while a pawn is selected.
        Undo();
        EXPECT_EQ(Side(1).RemainingActions, 0);
        EXPECT_EQ(Side(1).NbYPellets, 1);
        EXPECT_EQ(S.CurPawn, 0);
        EXPECT_TRUE(Engine.ActionRegionList.empty());
        for (int k = 1; k <= 4; ++k) EXPECT_EQ(Engine.Controls.ORPellets[k].Cursor, crDefault) << "pellet " << k;
        EXPECT_EQ(Engine.Controls.lNbActionsB, "0");
        EXPECT_TRUE(Engine.Controls.btnUndoEnabled);

        // Bought again and spent on a move: the budget runs out a second time.
        Engine.pbYPelletClick(1);
        SelectPawn(1);
        MoveTo({4, 6});
        EXPECT_EQ(Side(1).RemainingActions, 0);
        EXPECT_EQ(S.CurPawn, 0);
        EXPECT_EQ(Log(1).size(), 5u);
    }
}

TEST_F(PelletUndoTest, TakingBackAfterTheBudgetRanOutSelectsThePawnThatActed) {
    for (const bool animated : {true, false}) {
        SCOPED_TRACE(animated ? "animated" : "immediate");
        StartWalledGame();
        SetAnimations(animated);
        OpenEdge({1, 0}, {1, 1});
        OpenEdge({1, 1}, {1, 2});
        OpenEdge({0, 1}, {0, 2});
        SelectPawn(1);
        MoveTo({1, 1});
        MoveTo({1, 2});
        TurnLeft({1, 1});  // pawn 2
        ASSERT_EQ(S.CurPawn, 0);

        Undo();
        EXPECT_EQ(S.CurPawn, 2);
        EXPECT_EQ(Side(1).RemainingActions, 1);
        EXPECT_EQ(GetCellDoors(S.Doors, {1, 1}), 32 | 4);
        EXPECT_NE(EntryFor({1, 1}), nullptr);
        EXPECT_EQ(Engine.Controls.ORPellets[1].Cursor, crHandPoint);

        Undo();
        EXPECT_EQ(S.CurPawn, 1);
        EXPECT_EQ(S.PawnCoord[1], (TPoint{1, 1}));
        EXPECT_EQ(Side(1).RemainingActions, 2);
    }
}

TEST_F(PelletUndoTest, AMoveGlidesBackWhileTheButtonIsAlreadyEnabledAgain) {
    StartWalledGame();
    OpenEdge({1, 0}, {1, 1});
    OpenEdge({1, 1}, {1, 2});
    SelectPawn(1);
    MoveTo({1, 1});
    MoveTo({1, 2});

    Engine.btnUndoClick();
    EXPECT_TRUE(Engine.Animating);
    EXPECT_EQ(S.PawnCoord[1], (TPoint{1, 1})) << "back at once";
    EXPECT_TRUE(Engine.Controls.btnUndoEnabled) << "one entry remains";
    EXPECT_EQ(Log(1).size(), 1u);

    Engine.btnUndoClick();  // before the glide ends: nothing
    EXPECT_EQ(Log(1).size(), 1u);
    EXPECT_EQ(S.PawnCoord[1], (TPoint{1, 1}));
    EXPECT_TRUE(Engine.Controls.btnUndoEnabled);

    RunAnimations();
    EXPECT_EQ(Log(1).size(), 1u) << "the glide back records nothing";
    Engine.btnUndoClick();
    RunAnimations();
    EXPECT_TRUE(Log(1).empty());
    EXPECT_EQ(S.PawnCoord[1], (TPoint{1, 0}));
    EXPECT_FALSE(Engine.Controls.btnUndoEnabled);
    Engine.btnUndoClick();  // nothing left to take back
    EXPECT_EQ(Side(1).RemainingActions, 3);
}

TEST_F(PelletUndoTest, UndoKeepsThePawnLock) {
    // Two moves by pawn 1 and the switch to pawn 2; a yellow pellet lifts the
    // lock and pawn 1 moves a third time; taking both back must leave pawn 2
    // to play the last action, as the lock demands.
    struct TCase {
        const char* Name;
        bool Animated;
        bool Pawn2CanAct;
    };
    const TCase cases[] = {
        {"animated", true, true},
        {"immediate", false, true},
        {"pawn 2 shut in, animated", true, false},
        {"pawn 2 shut in, immediate", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        StartWalledGame();
        SetAnimations(c.Animated);
        S.PawnCoord[1] = {4, 3};
        OpenEdge({4, 3}, {4, 4});  // (4,4) holds yellow pellet 3
        OpenEdge({4, 4}, {4, 5});
        OpenEdge({4, 5}, {4, 6});
        if (c.Pawn2CanAct) OpenEdge({0, 1}, {0, 2});
        SelectPawn(1);
        MoveTo({4, 4});
        MoveTo({4, 5});
        // The lock hands the last action to pawn 2 only when pawn 2 can act.
        const int32_t locked = c.Pawn2CanAct ? 2 : 1;
        ASSERT_EQ(S.CurPawn, locked);
        Engine.pbYPelletClick(1);
        ASSERT_EQ(Side(1).RemainingActions, 2);
        if (c.Pawn2CanAct) SelectPawn(1);
        ASSERT_EQ(S.CurPawn, 1) << "the pellet lifted the lock";
        MoveTo({4, 6});
        ASSERT_EQ(S.CurPawn, locked);
        Host.Messages.clear();

        Undo();
        EXPECT_EQ(S.PawnCoord[1], (TPoint{4, 5}));
        EXPECT_EQ(S.CurPawn, 1) << "the pawn of the move taken back";
        Undo();
        EXPECT_EQ(Side(1).RemainingActions, 1);
        EXPECT_TRUE(Host.Messages.empty());
        if (c.Pawn2CanAct) {
            EXPECT_TRUE(MustSwitchPawn(S, Engine.RedHeld()));
            EXPECT_EQ(S.CurPawn, 2) << "pawn 1 made every move of the turn";
            EXPECT_NE(EntryFor({0, 2}), nullptr);
            Hover(PawnPoint(1));
            EXPECT_EQ(Engine.PendingAction.Action, ActionNone) << "pawn 1 is still barred";
        } else {
            EXPECT_FALSE(MustSwitchPawn(S, Engine.RedHeld())) << "pawn 2 could not take the last action";
            EXPECT_EQ(S.CurPawn, 1) << "the pawn of the move taken back";
        }
    }
}

namespace {

// Random play that takes back every action of a turn, one click at a time,
// and compares each state with the one before that action.
class UndoRoundTrip : public PelletUndoTest {
protected:
    std::mt19937 Rnd;
    int R(int n) { return std::uniform_int_distribution<int>(0, n - 1)(Rnd); }

    // What undo restores: everything but the selection (the pending action,
    // the undo flag and the working copies of a turning cell and a moving
    // pawn are the engine's, beside the state).
    // Orange and red pellets are counted per pair: a pellet given back takes
    // the first slot of its pair when that one is empty, which need not be
    // the slot it was used from.
    struct TKept {
        TGameState State;
        bool Animating;
        std::vector<int> PairCounts;  // blue orange, blue red, green orange, green red
        bool UndoEnabled;
        std::string CounterB, CounterG;
        float BoxB, BoxG;
    };
    TKept Keep() const {
        TKept k{S,
                Engine.Animating,
                {},
                Engine.Controls.btnUndoEnabled,
                Engine.Controls.lNbActionsB,
                Engine.Controls.lNbActionsG,
                Engine.Controls.pbYPelletB.Bounds.Width,
                Engine.Controls.pbYPelletG.Bounds.Width};
        k.State.CurPawn = 0;
        k.State.ORPellets = {};  // counted per pair below
        for (int pair = 0; pair < 4; ++pair) {
            k.PairCounts.push_back(Engine.State.ORPellets[2 * pair + 1] + Engine.State.ORPellets[2 * pair + 2]);
        }
        return k;
    }
    static void ExpectSame(const TKept& want, const TKept& got) {
        EXPECT_EQ(got.State.Doors, want.State.Doors);
        EXPECT_EQ(got.State.PawnCoord, want.State.PawnCoord);
        EXPECT_EQ(got.State.YPelletsCoord, want.State.YPelletsCoord);
        EXPECT_EQ(got.State.Players, want.State.Players);
        EXPECT_EQ(got.State.GameMode, want.State.GameMode);
        EXPECT_EQ(got.Animating, want.Animating);
        EXPECT_TRUE(got.State == want.State);
        EXPECT_EQ(got.PairCounts, want.PairCounts) << "orange and red pellets";
        EXPECT_EQ(got.UndoEnabled, want.UndoEnabled);
        EXPECT_EQ(got.CounterB, want.CounterB);
        EXPECT_EQ(got.CounterG, want.CounterG);
        EXPECT_FLOAT_EQ(got.BoxB, want.BoxB);
        EXPECT_FLOAT_EQ(got.BoxG, want.BoxG);
    }

    // Hovers a pawn and selects it if the pointer offers it.
    bool TrySelect(int pawn) {
        Hover(PawnPoint(pawn));
        if (Engine.PendingAction.Action != ActionSelectPawn) return false;
        Press(PawnPoint(pawn));
        Release();
        return S.CurPawn == pawn;
    }

    // The side to play starts its turn, or goes on with it once it has a
    // budget again: one of the pawns the pointer offers is selected.
    bool SelectSomePawn() {
        const int side = S.GameMode == 1 || S.GameMode == 2 ? S.GameMode : 1 + R(2);
        int first = side == 1 ? 1 : 3;
        if ((S.GameMode == 1 || S.GameMode == 2) && Side(S.GameMode).RemainingActions <= 0)
            first = S.GameMode == 1 ? 3 : 1;
        const int pick = first + R(2);
        return TrySelect(pick) || TrySelect(OtherPawn(pick));
    }

    // Clicks one offered turn or move of the selected pawn.
    bool PlayOfferedAction() {
        if (Engine.ActionRegionList.empty()) return false;
        const TCellActionRegion e = Engine.ActionRegionList[R(int(Engine.ActionRegionList.size()))];
        // Moves are favoured so that the pawns travel and pick yellow pellets up.
        TPointF p = MovePoint(e.CellCoord);
        if (e.TurnLeft.IsOffered() && (!e.Move.IsOffered() || R(3) == 0)) {
            p = R(2) ? TurnLeftPoint(e.CellCoord) : TurnRightPoint(e.CellCoord);
        }
        Hover(p);
        EXPECT_NE(Engine.PendingAction.Action, ActionNone) << "an offered action is not under its own point";
        Press(p);
        Release();
        RunAnimations();
        return true;
    }

    // A whole use of an orange or red pellet: a few series of steps, some
    // with the button held, then the second click.
    bool UsePellet() {
        const int first = S.GameMode == 2 ? 5 : 1;
        std::vector<int> usable;
        for (int k = first; k < first + 4; ++k)
            if (Engine.State.ORPellets[k] && Engine.Controls.ORPellets[k].Cursor == crHandPoint) usable.push_back(k);
        if (usable.empty()) return false;
        const int k = usable[R(int(usable.size()))];
        Engine.rPelletClick(k);
        EXPECT_TRUE(Engine.PelletInUse());
        for (int series = 1 + R(3); series > 0; --series) {
            const TPoint cell = Engine.ActionRegionList[R(int(Engine.ActionRegionList.size()))].CellCoord;
            PelletSteps(cell, R(2) == 0, 1 + R(4), R(2) == 0);
        }
        Engine.rPelletClick(k);
        EXPECT_FALSE(Engine.PelletInUse());
        return true;
    }

    bool SpendYellow() {
        if (Side(S.GameMode).NbYPellets == 0) return false;
        Engine.pbYPelletClick(S.GameMode);
        return true;
    }

    // One step of play by the side to play; false when it cannot act at all.
    bool PlayOnce() {
        if (S.CurPawn == 0 && Side(S.GameMode).RemainingActions > 0 && !SelectSomePawn()) return SpendYellow();
        if (S.CurPawn == 0) return SpendYellow();
        switch (R(10)) {
        case 0:
            if (SpendYellow()) return true;
            break;
        case 1:
        case 2:
            if (UsePellet()) return true;
            break;
        case 3:
            TrySelect(OtherPawn(S.CurPawn));  // not an action: undo has nothing to restore
            return true;
        default:
            break;
        }
        if (PlayOfferedAction()) return true;
        return SpendYellow() || TrySelect(OtherPawn(S.CurPawn));
    }

    void NewGame() {
        if (S.GameMode == 1 || S.GameMode == 2) Host.Answers.push_front(mrYes);
        Engine.btnPlayClick();
    }

    void PlayAndTakeBack(uint32_t seed, bool animated) {
        Rnd.seed(seed);
        Engine.FormShow(seed);
        SetAnimations(animated);
        NewGame();
        for (int turn = 0; turn < 40; ++turn) {
            SCOPED_TRACE(::testing::Message() << "turn " << turn);
            if (!SelectSomePawn()) {
                NewGame();
                continue;
            }
            const int side = S.GameMode;
            // Forward: remember the state before every recorded action.
            std::vector<TKept> before;
            for (int n = 0, steps = 2 + R(6); n < steps; ++n) {
                const TKept k = Keep();
                const size_t logged = Log(side).size();
                if (!PlayOnce()) break;
                if (S.GameMode == 3) break;  // a win: a new board
                if (Log(side).size() == logged + 1) {
                    before.push_back(k);
                } else {
                    ASSERT_EQ(Log(side).size(), logged);
                    SCOPED_TRACE("an attempt that recorded nothing changed the game");
                    ExpectSame(k, Keep());
                }
                if (HasFailure()) return;
            }
            if (S.GameMode == 3) continue;
            // Backward: one click per action, each restoring the state before it.
            while (!before.empty()) {
                SCOPED_TRACE(::testing::Message() << "taking back action " << before.size() << " of side " << side);
                ASSERT_TRUE(Engine.Controls.btnUndoEnabled);
                Engine.btnUndoClick();
                RunAnimations();
                ExpectSame(before.back(), Keep());
                if (HasFailure()) return;
                before.pop_back();
            }
            EXPECT_FALSE(Engine.Controls.btnUndoEnabled);
            // Then the turn is played out for good, so that later turns meet a changed board.
            for (int guard = 0; guard < 40 && Side(side).RemainingActions > 0; ++guard) {
                if (!PlayOnce() || S.GameMode == 3) break;
            }
            if (S.GameMode == side && Side(side).RemainingActions > 0) NewGame();
        }
    }
};

}  // namespace

TEST_F(UndoRoundTrip, TakingBackEveryActionRestoresTheStateBeforeIt) {
    for (const bool animated : {true, false}) {
        for (uint32_t seed = 1; seed <= 100; ++seed) {
            SCOPED_TRACE(::testing::Message() << "seed " << seed << (animated ? ", animated" : ", immediate"));
            PlayAndTakeBack(seed, animated);
            if (HasFailure()) return;
        }
    }
}

TEST_F(PelletUndoTest, AHeldSeriesThatLosesItsTurnStopsWithTheBoardAndItsCountTogether) {
    // Without animation a held series repeats on a timer. A hover that
    // comes as if no button were held, or a press on nothing offered while
    // the keyboard had the focus, left the pending action on no turn: the
    // next repeat turned the cell right and counted a step left, and the
    // use recorded other doors than the board showed.
    struct TCase {
        const char* Name;
        bool KeyFocus;  // the keyboard takes the focus and the press comes elsewhere
    };
    for (const TCase c : {TCase{"a hover with no button", false}, TCase{"a press after the keyboard's focus", true}}) {
        SCOPED_TRACE(c.Name);
        StartPelletGame(false);
        const TDoorGrid doors = S.Doors;
        const uint8_t mask = GetCellDoors(S.Doors, {4, 5});
        Engine.rPelletClick(1);
        Hover(TurnLeftPoint({4, 5}));
        Press(TurnLeftPoint({4, 5}));
        Engine.tRepeatTimer();  // held: a second step
        ASSERT_EQ(Engine.PendingAction.Pellet, -2);
        const TPointF away{5, 5};  // nothing offered there
        if (c.KeyFocus) {
            Engine.KeyFocusNext();
            Host.Pointer = away;
            Press(away);
        } else {
            Hover(away);
        }
        Engine.tRepeatTimer();
        Engine.tRepeatTimer();
        Release();
        Engine.tRepeatTimer();
        EXPECT_EQ(Engine.ShownCellDoors({4, 5}), Turned(mask, Engine.PendingAction.Pellet)) << "the count parts";
        Engine.rPelletClick(1);

        ASSERT_EQ(Log(1).size(), 1u);
        EXPECT_EQ(Log(1).back().Action, ActionTurnLeft);
        EXPECT_EQ(Log(1).back().Pellet, 2);
        EXPECT_EQ(GetCellDoors(S.Doors, {4, 5}), Turned(mask, -2));
        Undo();
        EXPECT_EQ(S.Doors, doors);
    }
}

TEST_F(PelletUndoTest, AUseTakesTheLastPelletOfThePairWhicheverIsClicked) {
    // The record does not say which pellet of a pair a use clicked: its
    // replay, and the other side's screen online, take the last one still
    // held. The mover's screen takes the same one, and either pellet of the
    // pair begins and ends the use.
    struct TCase {
        const char* Name;
        int Begin, End;  // the pellets clicked
        bool Red;
        int Used;  // the pellet gone after the use
    };
    const TCase cases[] = {
        {"orange, the first clicked twice", 1, 1, false, 2},
        {"orange, the first then the second", 1, 2, false, 2},
        {"orange, the second then the first", 2, 1, false, 2},
        {"red, the first clicked twice", 3, 3, true, 4},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        StartPelletGame(false);
        const TPoint cell = c.Red ? TPoint{4, 4} : TPoint{4, 5};
        TGameState replayed = S;
        ApplyTurnAction(replayed, {c.Red ? TTurnActionKind::Red : TTurnActionKind::Orange, 1, cell, 2});
        Engine.rPelletClick(c.Begin);
        ASSERT_TRUE(Engine.PelletInUse());
        EXPECT_EQ(Engine.Timers.faFading.Parent, c.Used) << "the pellet shown in use";
        PelletSteps(cell, true, 2, false);
        Engine.rPelletClick(c.End);
        ASSERT_FALSE(Engine.PelletInUse());
        ASSERT_EQ(Log(1).size(), 1u);
        for (int k = 1; k <= 4; ++k) EXPECT_EQ(Visible(k), k != c.Used) << "pellet " << k;
        EXPECT_EQ(replayed.ORPellets, S.ORPellets) << "as the record replays it";
        EXPECT_EQ(replayed.Doors, S.Doors);
        Undo();
        for (int k = 1; k <= 4; ++k) EXPECT_TRUE(Visible(k)) << "pellet " << k << " after Annuler";
    }
}
