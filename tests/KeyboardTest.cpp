// Playing from the keyboard: the focus over the pawns and the offered
// actions, Enter and Space as a click, held for pellet series, and the keys
// of the pellets.
#include <gtest/gtest.h>

#include <vector>

#include "EngineFixture.h"
#include "play/Invariants.h"

namespace torvanel {
// GoogleTest finds this by argument-dependent lookup, which is why it stands in TGesture's own
// namespace and not in the test's anonymous one. It prints action, cell and pawn but not the kind,
// so two gestures that differ only in kind read alike in a failure message.
inline void PrintTo(const TGesture& t, std::ostream* os) {
    *os << "{action " << int(t.Action) << " ";
    PrintTo(t.Cell, os);
    *os << " pawn " << t.Pawn << "}";
}
}  // namespace torvanel

using namespace torvanel;

namespace {

// The tests compare gestures with ==, so the members a pawn target has no use for carry neutral
// values: no action, a default cell and 0.
TGesture PawnTarget(int pawn) { return {TGestureKind::SelectPawn, ActionNone, {}, pawn, 0}; }
// The pawn stays 0 whoever is selected. The left turn of (1,1) is therefore the same target for
// pawn 1 and pawn 2, which the pawn lock test relies on.
TGesture Target(TActionType a, TPoint cell) { return {TGestureKind::Action, a, cell, 0, 0}; }

class KeyboardTest : public EngineTest {
protected:
    // Pawn 1 on (4,4), with doors to (4,5) and (3,4): both may be entered
    // or turned, and the pawn's own cell turned with a red pellet.
    void StartKeyGame(bool animated) {
        // Starting from a walled board leaves the two doors opened below as the only ways out of
        // (4,4). Tests that loop over cases call this again for each one, so no case sees the
        // doors or the log of the one before.
        StartWalledGame();
        SetAnimations(animated);
        // The pawn is put there directly, before anything is selected, so the log stays empty and
        // a test can expect exactly one entry after its first action.
        S.PawnCoord[1] = {4, 4};
        OpenEdge({4, 4}, {4, 5});
        OpenEdge({4, 4}, {3, 4});
    }

    // Enter pressed and released.
    void Key() {
        Engine.KeyActivate();
        // Without the release the key would still count as held, and the next KeyActivate would
        // pass for its own repeat, which starts nothing.
        Engine.KeyRelease();
        Check();
    }
    // Tab until the focus stands on the target.
    void FocusOn(const TGesture& t) {
        // The number of presses is bounded, so a target that is not offered ends in the assertion
        // below and not in an endless loop. One press more than there are targets is allowed,
        // because the first press may only show the focus: with 7 targets, at most 8 presses.
        for (size_t i = 0; i <= Engine.KeyTargets().size() && !(Engine.Input.KeyFocus == t); ++i) Engine.KeyFocusNext();
        // A fatal assertion in a helper returns from the helper only; the calling test goes on
        // with its next line.
        ASSERT_EQ(Engine.Input.KeyFocus, t);
    }
    void SelectByKeys(int pawn) {
        FocusOn(PawnTarget(pawn));
        Key();
        ASSERT_EQ(S.CurPawn, pawn);
    }
    void Check() {
        const auto broken = Checker.Check(Engine);
        // ADD_FAILURE does not stop the test, so one call reports all the broken invariants the
        // checker returned.
        for (const auto& b : broken) ADD_FAILURE() << b;
    }

    TInvariantChecker Checker;
};

// The targets of pawn 1 on (4,4) in the order of the offered actions.
const std::vector<TGesture> Pawn1Actions{
    Target(ActionMove, {4, 5}), Target(ActionTurnLeft, {4, 5}), Target(ActionTurnRight, {4, 5}),
    Target(ActionMove, {3, 4}), Target(ActionTurnLeft, {3, 4}), Target(ActionTurnRight, {3, 4}),
};

}  // namespace

TEST_F(KeyboardTest, TheKeysGoOverThePawnsThenTheActionsAndWrapAround) {
    StartKeyGame(false);
    EXPECT_FALSE(Engine.HasKeyFocus());
    const std::vector<TGesture> anyPawn{PawnTarget(1), PawnTarget(2), PawnTarget(3), PawnTarget(4)};
    EXPECT_EQ(Engine.KeyTargets(), anyPawn) << "on a new board any pawn may begin";
    Engine.KeyFocusPrev();
    EXPECT_EQ(Engine.Input.KeyFocus, PawnTarget(1)) << "the first press shows the first target, whatever its direction";

    // Enter on pawn 1 selects it and thereby begins side 1's turn. Before this press every pawn
    // was a target, because no side was playing yet.
    Key();
    ASSERT_EQ(S.GameMode, 1);
    ASSERT_EQ(S.CurPawn, 1);
    // Pawn 1 drops out because it is selected, pawns 3 and 4 because they belong to the other
    // side. That leaves pawn 2 followed by the six actions, 7 targets in all. The own cell (4,4)
    // is missing, as turning it takes a red pellet.
    std::vector<TGesture> expected{PawnTarget(2)};
    expected.insert(expected.end(), Pawn1Actions.begin(), Pawn1Actions.end());
    ASSERT_EQ(Engine.KeyTargets(), expected) << "never the selected pawn, never the other side's";
    EXPECT_EQ(Engine.Input.KeyFocus, Pawn1Actions.front()) << "after a selection, that pawn's first action";

    for (size_t i = 1; i <= expected.size(); ++i) {
        Engine.KeyFocusNext();
        // The focus starts at index 1, the first action after pawn 2. Step 5 reaches index 6, the
        // last; step 6 gives 7 % 7 = 0 and wraps to pawn 2; step 7 is back at index 1.
        EXPECT_EQ(Engine.Input.KeyFocus, expected[(i + 1) % expected.size()]) << "step " << i;
    }
    FocusOn(PawnTarget(2));
    Engine.KeyFocusPrev();
    EXPECT_EQ(Engine.Input.KeyFocus, expected.back()) << "backwards from the first target wraps to the last";
}

// Enter leaves the game exactly as a click on the same action does.
TEST_F(KeyboardTest, EnterPlaysTheFocusedTargetAsAClickWould) {
    struct TCase {
        const char* Name;
        TGesture Focus;
    };
    const TCase cases[] = {
        {"move", Target(ActionMove, {4, 5})},
        {"turn left", Target(ActionTurnLeft, {3, 4})},
        {"turn right", Target(ActionTurnRight, {4, 5})},
    };
    for (const auto& c : cases) {
        // Both modes run the same comparison: an action may end within the press itself or only
        // once its animation has finished, and the resulting game must not depend on which.
        for (const bool animated : {false, true}) {
            SCOPED_TRACE(::testing::Message() << c.Name << (animated ? ", animated" : ", immediate"));
            StartKeyGame(animated);
            SelectPawn(1);
            const TPoint cell = c.Focus.Cell;
            // The cases hold moves and turns only, so whatever is not a move is a turn, and the
            // second argument tells right from left.
            Click(c.Focus.Action == ActionMove ? MovePoint(cell) : TurnPoint(cell, c.Focus.Action == ActionTurnRight));
            RunAnimations();
            // A copy is needed here, since the keyboard run below starts the game again in the
            // same engine and overwrites S.
            TGameState byClick = S;

            StartKeyGame(animated);
            SelectByKeys(1);
            FocusOn(c.Focus);
            Engine.KeyActivate();
            // Checked between press and release: the action starts with the press, and with
            // animations off it is already over at this point.
            EXPECT_EQ(Engine.Animating, animated);
            Engine.KeyRelease();
            RunAnimations();
            Check();
            EXPECT_EQ(S, byClick);
            // Press and release together make one action, so the log holds a single entry.
            ASSERT_EQ(Log(1).size(), 1u);
        }
    }
}

TEST_F(KeyboardTest, TheFocusStaysOnAnActionStillOfferedAndOtherwiseGoesToTheFirst) {
    StartKeyGame(false);
    OpenEdge({0, 1}, {0, 2});  // pawn 2 can act, so the lock hands it the last action
    SelectByKeys(1);
    // This is pawn 1's first action, and the target is still offered after it, so the focus must
    // not jump back to the first action in the list.
    FocusOn(Target(ActionTurnLeft, {3, 4}));
    Key();
    EXPECT_EQ(Engine.Input.KeyFocus, Target(ActionTurnLeft, {3, 4})) << "one more press turns the cell again";

    FocusOn(Target(ActionMove, {4, 5}));
    Key();
    ASSERT_EQ(S.PawnCoord[1], (TPoint{4, 5}));
    ASSERT_EQ(S.CurPawn, 2) << "pawn 1 made both actions: the lock selects pawn 2";
    // The lock works on the list of targets itself, so Tab cannot reach pawn 1 and Enter cannot
    // select it again.
    for (const auto& t : Engine.KeyTargets()) EXPECT_NE(t, PawnTarget(1)) << "the lock bars pawn 1";
    if (Engine.ActionRegionList.empty()) {
        EXPECT_FALSE(Engine.HasKeyFocus()) << "nothing to focus";
    } else {
        // With actions on offer, the focus must land on one of them and not on a pawn, as it does
        // after any selection.
        EXPECT_NE(Engine.Input.KeyFocus.Kind, TGestureKind::SelectPawn);
    }
}

TEST_F(KeyboardTest, ThreePressesSpendTheBudgetAndTheNextHandsTheTurnOver) {
    // (1,1) neighbours both blue pawns and holds one door; (8,8) both green ones.
    StartWalledGame();
    SetAnimations(false);
    // The door of (1,1) leads to (2,1) and not to a pawn's cell, so at first the cell can be
    // turned but not entered, and the left turn is what the focus looks for.
    OpenEdge({1, 1}, {2, 1});
    OpenEdge({8, 8}, {7, 8});
    SelectByKeys(1);
    FocusOn(Target(ActionTurnLeft, {1, 1}));
    Key();
    // No new FocusOn is needed, because the first turn leaves the focus on the same target. This
    // second action is the last one pawn 1 may make in a row.
    Key();
    EXPECT_EQ(S.CurPawn, 2) << "the pawn lock";
    EXPECT_EQ(Engine.Input.KeyFocus, Target(ActionTurnLeft, {1, 1})) << "pawn 2 may turn the same cell";
    // Blue's first turn has three actions. Pawn 1 made two and pawn 2 makes the third here, which
    // leaves 0 and no pawn selected.
    Key();
    ASSERT_EQ(S.CurPawn, 0);
    ASSERT_EQ(Side(1).RemainingActions, 0);
    const std::vector<TGesture> green{PawnTarget(3), PawnTarget(4)};
    EXPECT_EQ(Engine.KeyTargets(), green);
    EXPECT_EQ(Engine.Input.KeyFocus, PawnTarget(3));

    // The turn passes only when a green pawn is selected: this press on pawn 3 sets mode 2 and
    // gives green its 4 actions. The focus then goes to the first action offered, a turn of (8,8),
    // since that cell's door leads to (7,8) and not to pawn 3.
    Key();
    EXPECT_EQ(S.GameMode, 2);
    EXPECT_EQ(S.CurPawn, 3);
    EXPECT_EQ(Side(2).RemainingActions, 4);
    EXPECT_EQ(Engine.Input.KeyFocus, Target(ActionTurnLeft, {8, 8}));
}

TEST_F(KeyboardTest, AHeldKeyKeepsTurningWithAPelletAndItsRepeatsStartNothing) {
    struct TCase {
        const char* Name;
        int Tag;  // 0 orange, 1 red
        TGesture Focus;
        // The turns made while the key is down, counting the one started by the press itself.
        int Steps;
        // Left turns count negative and right turns positive, so three turns to the left give -3.
        int Recorded;  // signed net count
    };
    const TCase cases[] = {
        {"orange, three left", 0, Target(ActionTurnLeft, {4, 5}), 3, -3},
        {"orange, two right", 0, Target(ActionTurnRight, {3, 4}), 2, 2},
        {"red, four right", 1, Target(ActionTurnRight, {4, 4}), 4, 4},
    };
    for (const auto& c : cases) {
        for (const bool animated : {false, true}) {
            SCOPED_TRACE(::testing::Message() << c.Name << (animated ? ", animated" : ", immediate"));
            StartKeyGame(animated);
            SelectByKeys(1);
            Engine.KeyPellet(c.Tag);
            ASSERT_TRUE(Engine.PelletInUse());
            // Blue's orange pellets are numbers 1 and 2 and its red ones 3 and 4. With all of them
            // unused, the key takes 2 or 4.
            EXPECT_EQ(Engine.Timers.faFading.Parent, c.Tag == 0 ? 2 : 4) << "the side's last pellet of that colour";
            for (const auto& t : Engine.KeyTargets())
                EXPECT_TRUE(t.Action == ActionTurnLeft || t.Action == ActionTurnRight) << "turns only";
            FocusOn(c.Focus);

            Engine.KeyActivate();
            if (animated) {
                // The rotation is started by a timer that the test fires by hand. The guard ends
                // the loop after 10 ticks if it never starts, and the assertion below then reports
                // it.
                for (int guard = 0; guard < 10 && !Engine.Timers.aRotate.Running; ++guard) Engine.tRotateTimer();
                // The count begins at 1 because the press already started the first turn. With 3
                // steps the loop runs twice, each time ending one rotation while the key is held,
                // which starts the next; the third ends after the release.
                for (int i = 1; i < c.Steps; ++i) {
                    ASSERT_TRUE(Engine.Timers.aRotate.Running);
                    Engine.KeyActivate();  // the key's own repeat
                    Engine.KeyFocusNext();
                    Engine.aRotateFinish();
                }
            } else {
                for (int i = 1; i < c.Steps; ++i) {
                    // Without animations the press has turned the cell once at this point, and
                    // each tick of the repeat timer adds one turn as long as the key is down.
                    ASSERT_TRUE(Engine.Timers.tRepeat.Enabled);
                    Engine.KeyActivate();
                    Engine.KeyFocusNext();
                    Hover({1, 1});  // the pointer does not take a held key's action over
                    Engine.tRepeatTimer();
                }
            }
            // The release itself turns nothing. An animated rotation still under way runs to its
            // end and no other follows; without animations the next tick finds the key up and
            // stops the timer.
            Engine.KeyRelease();
            if (animated)
                RunAnimations();
            else
                Engine.tRepeatTimer();
            EXPECT_FALSE(Engine.Timers.tRepeat.Enabled);
            EXPECT_EQ(Engine.PendingAction.Pellet, c.Recorded);
            EXPECT_EQ(Engine.Input.KeyFocus, c.Focus) << "the focus did not move while the key was held";
            Check();

            // 1 - Tag is the other colour: 0 gives 1 and 1 gives 0. Only the key of the pellet in
            // use, pressed next, ends the use and writes it to the log.
            Engine.KeyPellet(1 - c.Tag);
            EXPECT_TRUE(Engine.PelletInUse()) << "the other colour's key does not end the use";
            Engine.KeyPellet(c.Tag);
            EXPECT_FALSE(Engine.PelletInUse());
            ASSERT_EQ(Log(1).size(), 1u);
            // The log keeps the count without its sign, since the action already tells the
            // direction: -3 becomes 3. The remainder by 6 drops full circles of the six-sided
            // cell.
            EXPECT_EQ(Log(1)[0].Pellet, std::abs(c.Recorded) % 6);
            EXPECT_EQ(Log(1)[0].CellCoord, c.Focus.Cell);
            Check();
        }
    }
}

TEST_F(KeyboardTest, ThePelletKeysUseTheSidesPelletsLikeTheirClicks) {
    StartKeyGame(false);
    Engine.KeyPellet(0);
    Engine.KeyYPellet();
    EXPECT_FALSE(Engine.PelletInUse()) << "no side plays on a new board";
    EXPECT_TRUE(Engine.HasKeyFocus()) << "a key press shows the focus";

    SelectByKeys(1);
    // With pellet 1 spent, number 2 is the only orange one blue has left.
    S.ORPellets[1] = false;
    Engine.KeyPellet(0);
    EXPECT_EQ(Engine.Timers.faFading.Parent, 2) << "the first usable orange pellet";
    Engine.KeyPellet(1);
    EXPECT_EQ(Engine.Timers.faFading.Parent, 2) << "no red pellet during the use";
    // The yellow pellet key does nothing during the use either. The orange key after it is the
    // second press for that pellet and so ends the use.
    Engine.KeyYPellet();
    Engine.KeyPellet(0);
    EXPECT_FALSE(Engine.PelletInUse()) << "nothing turned: the use ends, nothing recorded";
    EXPECT_TRUE(Log(1).empty());

    Side(1).NbYPellets = 1;
    Engine.KeyYPellet();
    ASSERT_EQ(Log(1).size(), 1u);
    EXPECT_EQ(Log(1)[0].Action, ActionYPellet);
    // The three actions of blue's first turn plus the one the yellow pellet brings.
    EXPECT_EQ(Side(1).RemainingActions, 4);
    EXPECT_EQ(Side(1).NbYPellets, 0);
}

TEST_F(KeyboardTest, ThePointerAndTheKeyboardTakeTurns) {
    StartKeyGame(false);
    SelectPawn(1);
    const TPointF over = TurnLeftPoint({3, 4});
    Hover(over);
    ASSERT_TRUE(Engine.Controls.rActionIndicator.Visible);
    ASSERT_EQ(Engine.Controls.WindowCursor, crNone);

    Engine.KeyFocusNext();
    EXPECT_EQ(Engine.Input.KeyFocus, PawnTarget(2));
    EXPECT_FALSE(Engine.Controls.rActionIndicator.Visible) << "the keyboard's mark alone";
    EXPECT_EQ(Engine.Controls.WindowCursor, crDefault);
    EXPECT_TRUE(Engine.KeyFocusMark().Visible);

    // The event carries the coordinates the pointer already had. Only a real change of position
    // may take the focus away, or the keyboard would lose it to an event nobody caused by moving.
    Engine.FormMouseMove(0, over.X, over.Y);
    EXPECT_TRUE(Engine.HasKeyFocus()) << "a pointer event where the pointer already was";

    // A click without a move acts where the pointer is.
    FocusOn(Target(ActionMove, {4, 5}));
    Press(over);
    Release();
    EXPECT_FALSE(Engine.HasKeyFocus());
    ASSERT_EQ(Log(1).size(), 1u);
    EXPECT_EQ(Log(1)[0].Action, ActionTurnLeft);
    // The focus stood on the move to (4,5), so a pawn still on (4,4) shows that the click played
    // what lay under the pointer.
    EXPECT_EQ(S.PawnCoord[1], (TPoint{4, 4}));

    Hover(over);  // the pointer over the left turn of (3,4) once more
    ASSERT_EQ(Engine.PendingAction.Action, ActionTurnLeft);
    Engine.KeyFocusNext();
    Engine.PointerLeft();
    EXPECT_TRUE(Engine.HasKeyFocus()) << "leaving the board is no move over it";
    EXPECT_EQ(Engine.PendingAction.Action, ActionNone) << "but the pointer offers nothing any more";
    Hover(MovePoint({4, 5}));
    EXPECT_FALSE(Engine.HasKeyFocus()) << "the pointer moved over the board: it takes over";
    EXPECT_TRUE(Engine.Controls.rActionIndicator.Visible);
    EXPECT_FALSE(Engine.KeyFocusMark().Visible);

    Engine.KeyFocusNext();
    Engine.KeyClearFocus();
    EXPECT_FALSE(Engine.HasKeyFocus());
    EXPECT_FALSE(Engine.KeyFocusMark().Visible);
}

// The mark stands where the pointer would show the same indicator: its spot
// lies in the action's region, and the hover there offers that action.
TEST_F(KeyboardTest, TheMarkShowsTheFocusWhereThePointerWouldShowIt) {
    StartKeyGame(false);
    SelectByKeys(1);
    for (const auto& t : Pawn1Actions) {
        SCOPED_TRACE(::testing::Message() << int(t.Action) << " at " << t.Cell.X << "," << t.Cell.Y);
        FocusOn(t);
        const TPictureRect mark = Engine.KeyFocusMark();
        ASSERT_TRUE(mark.Visible);
        // The mark's Tag says which indicator it shows: 4 for a left turn, 5 for a right turn, 6
        // for a move.
        const int index = t.Action == ActionMove ? 6 : t.Action == ActionTurnLeft ? 4 : 5;
        EXPECT_EQ(mark.Tag, index);
        const float w = Engine.Geometry.PelletSize;
        EXPECT_FLOAT_EQ(mark.Bounds.Width, w);
        // The point within the mark that stands for the pointer depends on the indicator. With a
        // width of 40 it lies at (20,20) for a move, (20,10) for a left turn and (10,10) for a
        // right turn, counted from the mark's top left corner.
        const TPointF spot{mark.Bounds.Left + (index == 5 ? w / 4 : w / 2),
                           mark.Bounds.Top + (index == 6 ? w / 2 : w / 4)};
        // A hover over the board takes the focus away. It is kept here and put back after the
        // check, so that the next FocusOn goes on from this target.
        const TGesture focus = Engine.Input.KeyFocus;
        Engine.KeyClearFocus();
        Hover(spot);
        EXPECT_EQ(Engine.PendingAction.Action, t.Action);
        EXPECT_EQ(Engine.PendingAction.CellCoord, t.Cell);
        Engine.Input.KeyFocus = focus;
    }
    FocusOn(PawnTarget(2));
    const TPictureRect ring = Engine.KeyFocusMark();
    const TRectF square = Engine.PawnSquare(S.PawnCoord[2]);
    EXPECT_EQ(ring.Tag, 0);
    // The ring must reach beyond the pawn's square on both sides, or the pawn would cover it.
    EXPECT_LT(ring.Bounds.Left, square.Left);
    EXPECT_GT(ring.Bounds.Left + ring.Bounds.Width, square.Left + square.Width);
}

TEST_F(KeyboardTest, NoKeyPlaysWhatIsNotOfferedNow) {
    StartKeyGame(true);
    SelectByKeys(1);
    FocusOn(Target(ActionMove, {4, 5}));
    Engine.KeyActivate();
    ASSERT_TRUE(Engine.Animating);
    // Taken once the move is running, so the comparison below covers just the keys pressed during
    // the animation.
    const TGesture during = Engine.Input.KeyFocus;
    Engine.KeyRelease();
    Engine.KeyFocusNext();
    Engine.KeyActivate();
    Engine.KeyRelease();
    EXPECT_EQ(Engine.Input.KeyFocus, during) << "the focus waits for the animation";
    EXPECT_FALSE(Engine.KeyFocusMark().Visible) << "and its mark is hidden meanwhile";
    RunAnimations();
    ASSERT_EQ(Log(1).size(), 1u) << "one move, the presses during it did nothing";

    // A focus on something the rules do not offer, as only a fault could
    // leave it: Enter does nothing.
    const TGameState before = S;
    // The focus is written directly because Tab could not reach this target: the pawn now stands
    // on (4,5), and no door was opened from there to (5,5).
    Engine.Input.KeyFocus = Target(ActionMove, {5, 5});
    Engine.KeyActivate();
    Engine.KeyRelease();
    // The selected pawn is never a target, so Enter on it must leave the game unchanged as well.
    Engine.Input.KeyFocus = PawnTarget(S.CurPawn);
    Engine.KeyActivate();
    Engine.KeyRelease();
    EXPECT_EQ(S, before);
}

TEST_F(KeyboardTest, APelletKeyPressedWhileAnActionRunsPlaysAtItsEnd) {
    struct TCase {
        const char* Name;
        bool PelletInUse;  // the key closes a pellet use during its turn
        // A plain function pointer is enough, as the lambdas in the table capture nothing and get
        // the engine as their argument.
        void (*Press)(TTorvanelEngine&);
        TActionType Logged;
    };
    const TCase cases[] = {
        {"J during a move", false, [](TTorvanelEngine& e) { e.KeyYPellet(); }, ActionYPellet},
        {"O during the turn of an orange pellet", true, [](TTorvanelEngine& e) { e.KeyPellet(0); }, ActionTurnRight},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        StartKeyGame(true);
        SelectByKeys(1);
        // The yellow pellet key needs a pellet to spend, which a new game does not give.
        if (!c.PelletInUse) Side(1).NbYPellets = 1;
        if (c.PelletInUse) {
            Engine.KeyPellet(0);
            ASSERT_TRUE(Engine.PelletInUse());
            Click(TurnRightPoint({4, 5}));
        } else {
            Click(MovePoint({4, 5}));
        }
        ASSERT_TRUE(Engine.Animating);
        // The key arrives in the middle of an action. It is neither dropped nor played at once,
        // but kept until the action has ended.
        c.Press(Engine);
        EXPECT_TRUE(Log(1).empty()) << "nothing plays while the action runs";
        RunAnimations();
        EXPECT_FALSE(Engine.PelletInUse());
        ASSERT_FALSE(Log(1).empty()) << "the key played once the action was over";
        // In the first case the move comes before the yellow pellet in the log, hence the look at
        // the last entry. In the second, the turn itself is logged only when the key ends the use.
        EXPECT_EQ(Log(1).back().Action, c.Logged);
        Check();
    }
}

TEST_F(KeyboardTest, CtrlZDuringAnAdvisedPelletUseWaitsForItsEnd) {
    StartKeyGame(true);
    SelectByKeys(1);
    ASSERT_TRUE(Engine.ShowHint({TTurnActionKind::Orange, 1, {4, 5}, 2, 0}, 1));
    Engine.PlayHint();
    ASSERT_TRUE(Engine.Animating) << "the first of its two turns";
    // The undo comes during the first of two turns. It has to wait for the second turn and the end
    // of the use, and then takes the use back as a whole.
    Engine.KeyUndo();
    // The advised use alternates between a rotation and the timer that starts its next step, so
    // each round drives both until neither is left. The guard keeps a sequence that never ends
    // from hanging the test.
    for (int guard = 0; guard < 100 && (Engine.Animating || Engine.Timers.tHintStep.Enabled); ++guard) {
        RunAnimations();
        if (Engine.Timers.tHintStep.Enabled) Engine.tHintStepTimer();
    }
    EXPECT_FALSE(Engine.PelletInUse());
    EXPECT_TRUE(Log(1).empty()) << "the whole use played, then taken back";
    EXPECT_TRUE(S.ORPellets[1] && S.ORPellets[2]);
    Check();
}
