// The pointer over the board: what the hover offers, and presses that must
// not do anything.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "EngineFixture.h"

using namespace torvanel;

namespace {

// Feeds pointer events to the engine and checks what the hover makes of them. A pointer move sets
// PendingAction, the cursor and the indicator picture; a press then carries out that pending
// action, if it is a plain left press and no animation is running. Tests that expect nothing to
// happen compare a snapshot from before the input with one from after it. StartBlueTurn sets up
// the position that many of the tests start from.
class PointerTest : public EngineTest {
protected:
    // Blue to play, pawn 1 selected on its start cell: (1,1) may be entered
    // and turned, (2,0) entered; pawn 2 may go down to (0,2).
    void StartBlueTurn() {
        StartWalledGame();
        OpenEdge({1, 0}, {1, 1});
        OpenEdge({1, 0}, {2, 0});
        OpenEdge({1, 1}, {1, 2});
        // Gives pawn 2 a move of its own, without which the lock could not pass the last action to
        // it.
        OpenEdge({0, 1}, {0, 2});
        SelectPawn(1);
        ASSERT_EQ(S.GameMode, 1);
        ASSERT_EQ(S.CurPawn, 1);
        // Counts cells, not actions: (1,1) can be entered and turned both ways but is one entry,
        // and (2,0) is the other. Pawn 2's way to (0,2) is not counted while pawn 1 is selected.
        ASSERT_EQ(Engine.ActionRegionList.size(), 2u);
    }

    // Everything a stray press could change.
    struct TSnapshot {
        TGameState State;
        TAction PendingAction;
        size_t Offered;
        bool UndoEnabled;
        std::string CounterB, CounterG;
        TCursor Cursor;
        bool IndicatorVisible;
        size_t Messages;
    };
    TSnapshot Snapshot() const {
        const auto& c = Engine.Controls;
        // The values follow the order of the members of TSnapshot, so a member added there needs
        // its value at the same place here.
        return {Engine.State,  Engine.PendingAction, Engine.ActionRegionList.size(), c.btnUndoEnabled,    c.lNbActionsB,
                c.lNbActionsG, c.WindowCursor,       c.rActionIndicator.Visible,     Host.Messages.size()};
    }
    void ExpectUnchanged(const TSnapshot& before) {
        const TSnapshot now = Snapshot();
        EXPECT_TRUE(now.State == before.State) << "the game state changed";
        EXPECT_EQ(now.PendingAction, before.PendingAction);
        EXPECT_EQ(now.State.PawnCoord, before.State.PawnCoord);
        EXPECT_EQ(now.State.CurPawn, before.State.CurPawn);
        EXPECT_EQ(now.Offered, before.Offered);
        EXPECT_EQ(now.UndoEnabled, before.UndoEnabled);
        EXPECT_EQ(now.CounterB, before.CounterB);
        EXPECT_EQ(now.CounterG, before.CounterG);
        EXPECT_EQ(now.Cursor, before.Cursor);
        EXPECT_EQ(now.IndicatorVisible, before.IndicatorVisible);
        EXPECT_EQ(now.Messages, before.Messages) << "a message was shown";
    }

    void PressWith(TMouseButton b, TShiftState s, TPointF p) { Engine.FormMouseDown(b, s, p.X, p.Y); }
};

}  // namespace

// Runs each stray input on a fresh blue turn: the setup, a snapshot, the input, then the
// comparison. In the cases about buttons and keys the pointer is over an offered action first, so
// the press has something it could wrongly carry out.
TEST_F(PointerTest, StrayInputDoesNothing) {
    const TPointF offBoard{5, 5};
    struct TCase {
        const char* Name;
        // Setup and Input run after StartBlueTurn, so the points they ask for belong to the game
        // of their own case and not to the moment the table is built.
        std::function<void()> Setup;
        std::function<void()> Input;
        bool LeftAlone;  // a press of the left button alone marks the button as held
    };
    const TCase cases[] = {
        {"right button on an offered move",
         [&] {
             Hover(MovePoint({1, 1}));
         },
         [&] {
             PressWith(mbRight, ssRight, MovePoint({1, 1}));
         },
         false},
        {"middle button on an offered move",
         [&] {
             Hover(MovePoint({1, 1}));
         },
         [&] {
             PressWith(mbMiddle, ssMiddle, MovePoint({1, 1}));
         },
         false},
        {"left button with control",
         [&] {
             Hover(MovePoint({1, 1}));
         },
         [&] {
             PressWith(mbLeft, ssLeft | ssCtrl, MovePoint({1, 1}));
         },
         false},
        {"left button with shift",
         [&] {
             Hover(TurnLeftPoint({1, 1}));
         },
         [&] {
             PressWith(mbLeft, ssLeft | ssShift, TurnLeftPoint({1, 1}));
         },
         false},
        {"left button with alt",
         [&] {
             Hover(TurnRightPoint({1, 1}));
         },
         [&] {
             PressWith(mbLeft, ssLeft | ssAlt, TurnRightPoint({1, 1}));
         },
         false},
        {"second press of a double click",
         [&] {
             Hover(MovePoint({1, 1}));
         },
         [&] {
             // The second press of a double click comes with ssDouble in the shift state, which
             // tells it from a new single press.
             PressWith(mbLeft, ssLeft | ssDouble, MovePoint({1, 1}));
         },
         false},
        {"dragging onto an offered move", [&] { Hover(offBoard); },
         [&] {
             Engine.FormMouseMove(ssLeft, MovePoint({1, 1}).X, MovePoint({1, 1}).Y);
         },
         false},
        {"dragging away from an offered move",
         [&] {
             // The action already offered, with its indicator and cursor, must stay as it is when
             // the pointer is dragged off it with the button down.
             Hover(MovePoint({1, 1}));
         },
         [&] { Engine.FormMouseMove(ssLeft, offBoard.X, offBoard.Y); }, false},
        {"dragging onto a pawn", [&] { Hover(offBoard); },
         [&] { Engine.FormMouseMove(ssLeft, PawnPoint(2).X, PawnPoint(2).Y); }, false},
        {"a press during a move's glide",
         [&] {
             Click(MovePoint({1, 1}));
             ASSERT_TRUE(Engine.Animating);
         },
         [&] {
             Press(MovePoint({2, 0}));
         },
         true},
        {"a press during a turn",
         [&] {
             Click(TurnLeftPoint({1, 1}));
             ASSERT_TRUE(Engine.Animating);
             Engine.tRotateTimer();
         },
         [&] {
             Press(TurnLeftPoint({1, 1}));
         },
         true},
        {"a press after a yellow pellet click, before the pointer moves",
         [&] {
             // As if pawn 1 had picked a yellow pellet up earlier in the turn.
             Side(1).NbYPellets = 1;
             Engine.PlaceYPelletBox(1);
             Hover(MovePoint({1, 1}));
             // The click on the pellet replaces the pending move by ActionYPellet, although the
             // pointer was last over (1,1). The press must not fall back on that earlier hover.
             Engine.pbYPelletClick(1);
             ASSERT_EQ(Engine.PendingAction.Action, ActionYPellet);
         },
         [&] {
             Press(MovePoint({1, 1}));
         },
         true},
        {"a press off the board", [&] { Hover(offBoard); }, [&] { Press(offBoard); }, true},
        {"a press on a cell that offers nothing",
         [&] {
             Hover(MovePoint({5, 5}));
         },
         [&] {
             Press(MovePoint({5, 5}));
         },
         true},
        {"a press in the upper part of a cell that may only be entered",
         [&] {
             Hover(TurnLeftPoint({2, 0}));
         },
         [&] {
             Press(TurnLeftPoint({2, 0}));
         },
         true},
        {"a press on the selected pawn", [&] { Hover(PawnPoint(1)); }, [&] { Press(PawnPoint(1)); }, true},
        {"a press on a green pawn while blue has actions", [&] { Hover(PawnPoint(3)); }, [&] { Press(PawnPoint(3)); },
         true},
        {"a press right after a new game, before any pointer move",
         [&] {
             Hover(MovePoint({1, 1}));
             // Answers the question that a new game asks while one is being played. The hover over
             // (1,1) dates from the old board and must not be carried out on the new one.
             Host.Answers = {mrYes};
             Engine.btnPlayClick();
             ASSERT_EQ(S.GameMode, 3);
         },
         [&] {
             Press(MovePoint({1, 1}));
         },
         true},
        {"a press on the pawn the lock bars",
         [&] {
             // Two moves by pawn 1 out of three actions make the lock select pawn 2 for the last
             // one. Pawn 1 then stands on (1,2), where the press goes.
             MoveTo({1, 1});
             MoveTo({1, 2});
             ASSERT_EQ(S.CurPawn, 2) << "pawn 1 made both moves";
             Hover(MovePoint({1, 2}));
         },
         [&] {
             Press(MovePoint({1, 2}));
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        StartBlueTurn();
        c.Setup();
        // An ASSERT that fails in StartBlueTurn or in a setup leaves just that function, so the
        // test has to stop here itself; the snapshot would otherwise come from a wrong position.
        if (HasFatalFailure()) return;
        const TSnapshot before = Snapshot();
        // The held flag is not in the snapshot, because a plain left press sets it even when it
        // does nothing else.
        const bool held = Engine.Input.LMouseIsDown;
        c.Input();
        ExpectUnchanged(before);
        if (!c.LeftAlone) {
            EXPECT_EQ(Engine.Input.LMouseIsDown, held) << "the button state must not change";
        }
        // Lets go of a button that is still held and runs out a glide or turn begun by the setup,
        // so the next case starts at rest.
        Release();
        RunAnimations();
    }
}

TEST_F(PointerTest, AHeldButtonIsForgottenWhenTheWindowLosesIt) {
    StartBlueTurn();
    Press({5, 5});
    ASSERT_TRUE(Engine.Input.LMouseIsDown);
    Engine.PointerReleased();
    EXPECT_FALSE(Engine.Input.LMouseIsDown);
}

TEST_F(PointerTest, HoverOffersSelectablePawns) {
    struct TCase {
        const char* Name;
        std::function<void()> Setup;
        int Pawn;
        bool Offered;
    };
    const TCase cases[] = {
        {"any pawn on a fresh board", [&] { StartGame(); }, 3, true},
        {"the other blue pawn during blue's turn", [&] { StartBlueTurn(); }, 2, true},
        {"not the selected pawn", [&] { StartBlueTurn(); }, 1, false},
        {"not a green pawn while blue has actions", [&] { StartBlueTurn(); }, 3, false},
        {"a green pawn once blue's budget is spent",
         [&] {
             StartBlueTurn();
             MoveTo({1, 1});
             MoveTo({1, 2});
             // The third move is made by pawn 2, from (0,1), because the lock has handed it the
             // last action. That spends 3 of 3, and green may be selected.
             MoveTo({0, 2});
             ASSERT_EQ(Side(1).RemainingActions, 0);
         },
         4, true},
        {"no blue pawn once blue's budget is spent",
         [&] {
             StartBlueTurn();
             MoveTo({1, 1});
             MoveTo({1, 2});
             MoveTo({0, 2});
         },
         2, false},
        {"not the pawn the lock bars",
         [&] {
             StartBlueTurn();
             MoveTo({1, 1});
             MoveTo({1, 2});
             ASSERT_EQ(S.CurPawn, 2);
         },
         1, false},
        {"no pawn while a pellet is in use",
         [&] {
             StartBlueTurn();
             Engine.rPelletClick(1);
             ASSERT_TRUE(Engine.PelletInUse());
         },
         2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Setup();
        if (HasFatalFailure()) return;
        Hover(PawnPoint(c.Pawn));
        if (c.Offered) {
            EXPECT_EQ(Engine.Controls.WindowCursor, crHandPoint);
            EXPECT_EQ(Engine.PendingAction.Action, ActionSelectPawn);
            EXPECT_EQ(Engine.PendingAction.Pawn, c.Pawn);
        } else {
            EXPECT_EQ(Engine.Controls.WindowCursor, crDefault);
            EXPECT_EQ(Engine.PendingAction.Action, ActionNone);
            EXPECT_FALSE(Engine.Controls.rActionIndicator.Visible);
        }
        if (Engine.PelletInUse()) Engine.rPelletClick(1);
    }
}

TEST_F(PointerTest, ACellOffersOnlyTheRegionsOfItsActions) {
    // Pawn 1 on (1,4): (0,4) on the rim may only be entered, (2,4) behind a
    // wall may only be turned.
    StartWalledGame();
    S.PawnCoord[1] = {1, 4};
    OpenEdge({1, 4}, {0, 4});
    // A cell walled on six sides is not offered for turning, so (2,4) gets a door, one that leads
    // away from the pawn.
    OpenEdge({2, 4}, {3, 4});
    SelectPawn(1);
    struct TCase {
        const char* Name;
        TPointF Point;
        TActionType Action;
    };
    const TCase cases[] = {
        {"entered only: its lower part", MovePoint({0, 4}), ActionMove},
        {"entered only: its upper left", TurnLeftPoint({0, 4}), ActionNone},
        {"entered only: its upper right", TurnRightPoint({0, 4}), ActionNone},
        {"turned only: its lower part", MovePoint({2, 4}), ActionNone},
        {"turned only: its upper left", TurnLeftPoint({2, 4}), ActionTurnLeft},
        {"turned only: its upper right", TurnRightPoint({2, 4}), ActionTurnRight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Hover(c.Point);
        EXPECT_EQ(Engine.PendingAction.Action, c.Action);
        EXPECT_EQ(Engine.Controls.rActionIndicator.Visible, c.Action != ActionNone);
        EXPECT_EQ(Engine.Controls.WindowCursor, c.Action != ActionNone ? crNone : crDefault);
    }
}

TEST_F(PointerTest, TheIndicatorStandsInForTheCursor) {
    StartBlueTurn();
    struct TCase {
        const char* Name;
        TPointF Point;
        int Picture;
        float Dx, Dy;  // the pointer's spot in the 28 x 28 picture
    };
    const TCase cases[] = {
        {"left turn", TurnLeftPoint({1, 1}), 4, 14, 7},
        {"right turn", TurnRightPoint({1, 1}), 5, 7, 7},
        {"move", MovePoint({1, 1}), 6, 14, 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Hover(c.Point);
        const auto& ind = Engine.Controls.rActionIndicator;
        EXPECT_EQ(Engine.Controls.WindowCursor, crNone);
        EXPECT_TRUE(ind.Visible);
        EXPECT_EQ(ind.Tag, c.Picture);
        // The picture is shifted so that its spot lies under the pointer: for a move by 14 both
        // ways, the middle of the 28 x 28 picture, for a right turn by 7 and 7.
        EXPECT_FLOAT_EQ(ind.Bounds.Left, c.Point.X - c.Dx);
        EXPECT_FLOAT_EQ(ind.Bounds.Top, c.Point.Y - c.Dy);
        EXPECT_FLOAT_EQ(ind.Bounds.Width, 28);
    }
}

TEST_F(PointerTest, FromARegionOntoAPawnTheIndicatorStaysWhereItWas) {
    StartBlueTurn();
    Hover(MovePoint({1, 1}));
    const TRectF shown = Engine.Controls.rActionIndicator.Bounds;
    // A pawn is offered with the hand cursor, yet the picture from the region is left on at its
    // old place. Pointing at something that offers nothing does hide it.
    Hover(PawnPoint(2));
    EXPECT_EQ(Engine.Controls.WindowCursor, crHandPoint);
    EXPECT_TRUE(Engine.Controls.rActionIndicator.Visible);
    EXPECT_FLOAT_EQ(Engine.Controls.rActionIndicator.Bounds.Left, shown.Left);
    EXPECT_FLOAT_EQ(Engine.Controls.rActionIndicator.Bounds.Top, shown.Top);
}

TEST_F(PointerTest, LeavingTheWindowClearsTheHover) {
    StartBlueTurn();
    Hover(TurnRightPoint({1, 1}));
    ASSERT_TRUE(Engine.Controls.rActionIndicator.Visible);
    // Leaving is reported by a call of its own, not by a pointer move, and has to undo what the
    // last hover set: picture, cursor and pending action.
    Engine.PointerLeft();
    EXPECT_FALSE(Engine.Controls.rActionIndicator.Visible);
    EXPECT_EQ(Engine.Controls.WindowCursor, crDefault);
    EXPECT_EQ(Engine.PendingAction.Action, ActionNone);
}

TEST_F(PointerTest, NothingIsOfferedBeforeTheFirstGame) {
    Engine.FormShow(1);
    // Set by hand so that the press below finds a pawn selection pending; with no game it must
    // still select nothing.
    Engine.PendingAction.Action = ActionSelectPawn;
    Hover(PawnPoint(1));
    EXPECT_EQ(Engine.PendingAction.Action, ActionSelectPawn) << "pointer moves are ignored with no game";
    Press(PawnPoint(1));
    EXPECT_EQ(S.GameMode, 0);
    EXPECT_EQ(S.CurPawn, 0);
}

TEST_F(PointerTest, AFastDoubleClickMakesOneMove) {
    StartBlueTurn();
    // Without animation the first press completes the move at once, so the second one cannot be
    // turned away by a running glide.
    SetAnimations(false);
    Hover(MovePoint({1, 1}));
    Press(MovePoint({1, 1}));
    Release();
    PressWith(mbLeft, ssLeft | ssDouble, MovePoint({1, 1}));
    Release();
    EXPECT_EQ(S.PawnCoord[1], (TPoint{1, 1}));
    EXPECT_EQ(Log(1).size(), 1u);
    EXPECT_EQ(Side(1).RemainingActions, 2);
}
