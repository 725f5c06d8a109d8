// Playing: selecting pawns and handing the turn over, moves, turns of
// cells, the pawn lock and the end of a game.
#include <gtest/gtest.h>

#include <functional>

#include "EngineFixture.h"
#include "play/Messages.h"

using namespace torvanel;

namespace {

// Drives the engine through whole turns and compares the game state S, the action log and the
// window's controls with what the rules give. A test starts a board, opens the doors it needs,
// selects a pawn and then acts through the pointer helpers or the engine's own handlers. Where an
// animation is under test, the timer handlers are called by hand, so its steps can be checked one
// at a time without waiting. Pawns and doors are set up before the selection, because selecting a
// pawn works out what it may do.
class PlayTest : public EngineTest {
protected:
    // A board where each side can always act: blue turns (1,1), a
    // neighbour of both its pawns, and green turns (8,8). Each holds one
    // door that leads to no pawn.
    void StartTurningGame() {
        StartWalledGame();
        OpenEdge({1, 1}, {2, 1});
        OpenEdge({8, 8}, {7, 8});
    }

    // The side to play turns its cell until its budget is spent; the pawn
    // lock hands the last action to the other pawn by itself.
    void SpendBudget() {
        // GameMode 1 is blue's turn; other values take green's cell, so a selected pawn must
        // already have given a side the turn.
        const TPoint cell = S.GameMode == 1 ? TPoint{1, 1} : TPoint{8, 8};
        // CurPawn falls to 0 when the budget runs out, which ends the loop. The guard of six is
        // above the larger budget, four, so a turn that is not accepted ends in a failed assertion
        // below instead of an endless loop.
        for (int guard = 0; guard < 6 && S.CurPawn != 0; ++guard) TurnRight(cell);
        ASSERT_EQ(S.CurPawn, 0);
        // GameMode still names the side that has just finished; it changes when a pawn of the
        // other side is selected. A failed ASSERT leaves just this helper, and the calling test
        // goes on.
        ASSERT_EQ(Side(S.GameMode).RemainingActions, 0);
    }

    TRectF Square(TPoint cell) const { return Engine.PawnSquare(cell); }
};

void ExpectSameRect(const TRectF& a, const TRectF& b) {
    EXPECT_FLOAT_EQ(a.Left, b.Left);
    EXPECT_FLOAT_EQ(a.Top, b.Top);
    EXPECT_FLOAT_EQ(a.Width, b.Width);
    EXPECT_FLOAT_EQ(a.Height, b.Height);
}

}  // namespace

TEST_F(PlayTest, TheFirstSelectedSideBeginsAndTheOtherGetsFourActions) {
    struct TCase {
        const char* Name;
        int FirstPawn;
        int FirstSide;
    };
    for (const TCase c : {TCase{"green first", 3, 2}, TCase{"blue first", 1, 1}}) {
        SCOPED_TRACE(c.Name);
        const int other = 3 - c.FirstSide;
        auto counter = [&](int side) { return side == 1 ? Engine.Controls.lNbActionsB : Engine.Controls.lNbActionsG; };
        auto box = [&](int side) {
            return side == 1 ? Engine.Controls.pbYPelletB.Cursor : Engine.Controls.pbYPelletG.Cursor;
        };
        StartTurningGame();

        SelectPawn(c.FirstPawn);
        EXPECT_EQ(S.GameMode, c.FirstSide);
        EXPECT_EQ(S.CurPawn, c.FirstPawn);
        EXPECT_EQ(Side(c.FirstSide).RemainingActions, 3);
        EXPECT_EQ(counter(c.FirstSide), "3");
        EXPECT_EQ(counter(other), "") << "the side waiting shows no count";
        EXPECT_EQ(box(c.FirstSide), crHandPoint);
        EXPECT_EQ(box(other), crDefault);
        EXPECT_FALSE(Engine.Controls.btnUndoEnabled);

        SpendBudget();
        const TActionList firstTurn = Log(c.FirstSide);
        // Selecting a pawn of the other side is what hands the turn over, and it works because the
        // budget is at 0. With actions left, such a pawn would not be offered.
        SelectPawn(other == 1 ? 2 : 4);
        EXPECT_EQ(S.GameMode, other);
        EXPECT_EQ(Side(other).RemainingActions, 4) << "the side that did not begin";
        EXPECT_EQ(counter(other), "4");
        EXPECT_EQ(counter(c.FirstSide), "");
        EXPECT_EQ(box(other), crHandPoint);
        EXPECT_EQ(box(c.FirstSide), crDefault);
        EXPECT_TRUE(Log(other).empty());
        EXPECT_EQ(Log(c.FirstSide), firstTurn) << "kept through the other side's turn";
        EXPECT_FALSE(Engine.Controls.btnUndoEnabled);

        SpendBudget();
        EXPECT_EQ(Log(other).size(), 4u);
        SelectPawn(c.FirstPawn);
        EXPECT_EQ(S.GameMode, c.FirstSide);
        EXPECT_EQ(Side(c.FirstSide).RemainingActions, 3) << "every later turn";
    }
}

TEST_F(PlayTest, SelectingTheOtherPawnOfTheSideChangesNothingElse) {
    StartTurningGame();
    SelectPawn(1);
    // One action is spent first, bringing the budget to 2, so that a reset to 3 or a lost undo
    // would show.
    TurnRight({1, 1});
    const TPlayer before = Side(1);
    SelectPawn(2);
    EXPECT_EQ(S.CurPawn, 2);
    EXPECT_EQ(S.GameMode, 1);
    EXPECT_EQ(Side(1), before);
    EXPECT_TRUE(Engine.Controls.btnUndoEnabled);
}

// Calls SetCurPawn directly, without the pointer, to see just the repaints it asks for. The pawn
// losing the selection comes first, then the one gaining it; pawn 0 means none and has no square,
// and an unchanged selection asks for nothing.
TEST_F(PlayTest, ChangingTheSelectionRepaintsThePawnsConcerned) {
    StartGame();
    struct TCase {
        const char* Name;
        int From, To;
        std::vector<int> Repainted;  // pawns whose squares are repainted, in order
    };
    const TCase cases[] = {
        {"the same pawn again", 1, 1, {}},
        {"another pawn", 1, 2, {1, 2}},
        {"none selected before", 0, 3, {3}},
        {"deselecting", 4, 0, {4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Engine.SetCurPawn(c.From);
        Host.Invalidated.clear();
        Engine.SetCurPawn(c.To);
        EXPECT_EQ(S.CurPawn, c.To);
        ASSERT_EQ(Host.Invalidated.size(), c.Repainted.size());
        for (size_t i = 0; i < c.Repainted.size(); ++i) {
            ExpectSameRect(Host.Invalidated[i], Square(S.PawnCoord[c.Repainted[i]]));
        }
    }
    const TRectF sq = Square({4, 4});
    ExpectSameRect(sq, {560, 340, 40, 40});
}

// The click just starts the glide: ten ticks move the picture while the game state stays as it
// was, and the eleventh hides the picture, moves the pawn, takes the pellet and records the action
// in one go.
TEST_F(PlayTest, AnAnimatedMoveIsAppliedWhenItEndsAfterTheEleventhTick) {
    StartWalledGame();
    S.PawnCoord[1] = {4, 3};
    OpenEdge({4, 3}, {4, 4});  // (4,4) holds yellow pellet 3
    SelectPawn(1);
    Click(MovePoint({4, 4}));

    EXPECT_EQ(S.PawnCoord[1], (TPoint{4, 3})) << "the rules move the pawn when it arrives";
    EXPECT_TRUE(Engine.Animating);
    EXPECT_TRUE(Engine.Timers.tMove.Enabled);
    EXPECT_EQ(Engine.Timers.tMove.Tag, 1);
    EXPECT_EQ(Engine.Controls.rPawnMove.Tag, 1) << "blue's picture";
    EXPECT_FALSE(Engine.Controls.btnUndoEnabled);
    EXPECT_FALSE(Engine.Controls.rActionIndicator.Visible);

    const TPointF from = Engine.Geometry.CellToPoint({4, 3}), to = Engine.Geometry.CellToPoint({4, 4});
    // Width of the picture as a share of 40 after ticks 1 to 10: it shrinks to half, 20, at tick 5
    // and is back to 40 at tick 10.
    const float sides[] = {0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f};
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE(::testing::Message() << "tick " << n);
        Engine.tMoveTimer();
        const TRectF& r = Engine.Controls.rPawnMove.Bounds;
        EXPECT_TRUE(Engine.Controls.rPawnMove.Visible);
        EXPECT_NEAR(r.Width, sides[n - 1] * 40, 1e-3);
        // The centre covers a tenth of the distance per tick. At tick 3 it is 3/10 of the way and
        // the picture is 0.7 * 40 = 28 wide.
        EXPECT_NEAR(r.Left + r.Width / 2, from.X + (to.X - from.X) * n / 10, 1e-3);
        EXPECT_NEAR(r.Top + r.Height / 2, from.Y + (to.Y - from.Y) * n / 10, 1e-3);
        EXPECT_TRUE(Log(1).empty()) << "recorded only at the end";
        EXPECT_EQ(S.YPelletsCoord[3], (TPoint{4, 4})) << "the pellet stays until the end";
        EXPECT_EQ(S.PawnCoord[1], (TPoint{4, 3})) << "on its way, for the picture alone";
    }
    Engine.tMoveTimer();
    EXPECT_FALSE(Engine.Animating);
    EXPECT_FALSE(Engine.Timers.tMove.Enabled);
    EXPECT_EQ(Engine.Timers.tMove.Tag, 0);
    EXPECT_FALSE(Engine.Controls.rPawnMove.Visible);
    // A taken pellet is not erased: its x changes sign, here 4 to -4, so the entry still tells
    // which cell it came from.
    EXPECT_EQ(S.YPelletsCoord[3], (TPoint{-4, 4}));
    EXPECT_EQ(S.PawnCoord[1], (TPoint{4, 4}));
    EXPECT_EQ(Side(1).NbYPellets, 1);
    ASSERT_EQ(Log(1).size(), 1u);
    // The log entry keeps the cell the pawn left, (4,3), not the one it reached, (4,4).
    EXPECT_EQ(Log(1)[0], (TAction{ActionMove, {4, 3}, 1, 1}));
    EXPECT_TRUE(Engine.Controls.btnUndoEnabled);
}

// The window changes size while a move and then a turn are animated: the
// pictures follow the cells at their new places.
TEST_F(PlayTest, AnimationsFollowALayoutMadeMeanwhile) {
    StartWalledGame();
    S.PawnCoord[1] = {4, 3};
    OpenEdge({4, 3}, {4, 4});
    OpenEdge({4, 4}, {5, 4});
    SelectPawn(1);
    Click(MovePoint({4, 4}));
    Engine.tMoveTimer();
    // 640 x 360 gives a cell side of 20, and 1920 x 1080 further down gives 60, in the same
    // proportion. The layout is remade by the resize timer's handler, called by hand here.
    Host.Size = {656, 399, 640, 360};
    Engine.tResizeTimer();
    ASSERT_FLOAT_EQ(Engine.Geometry.SideSize, 20);
    // Ticks 2 to 10 finish the glide. The end point below is read after the resize, so the picture
    // must have taken up the new layout instead of keeping to its old target.
    for (int n = 2; n <= 10; ++n) Engine.tMoveTimer();
    const TRectF& r = Engine.Controls.rPawnMove.Bounds;
    const TPointF to = Engine.Geometry.CellToPoint({4, 4});
    EXPECT_NEAR(r.Left + r.Width / 2, to.X, 1e-3);
    EXPECT_NEAR(r.Top + r.Height / 2, to.Y, 1e-3);
    Engine.tMoveTimer();

    Host.Size = {1296, 759, 1280, 720};
    Engine.tResizeTimer();
    // The hover comes first because a press carries out the pending action that the hover has set.
    Hover(TurnLeftPoint({5, 4}));
    Press(TurnLeftPoint({5, 4}));
    Release();
    ASSERT_TRUE(Engine.Controls.rCellRotate.Visible);
    Engine.tRotateTimer();
    Host.Size = {1936, 1119, 1920, 1080};
    Engine.tResizeTimer();
    const TRectF& ov = Engine.Controls.rCellRotate.Bounds;
    const TPointF c = Engine.Geometry.CellToPoint({5, 4});
    EXPECT_NEAR(ov.Left + ov.Width / 2, c.X, 1e-3);
    EXPECT_NEAR(ov.Top + ov.Height / 2, c.Y, 1e-3);
    // At a side of 60 the step is 60 / 12 = 5; a step kept from the smaller window would fall
    // short of it.
    EXPECT_NEAR(Engine.Anim.StepY, 60.0 / 12, 1e-4) << "the walls move in steps of the new size";
    RunAnimations();
}

TEST_F(PlayTest, AMoveWithoutAnimationIsDoneWithinTheClick) {
    StartWalledGame();
    SetAnimations(false);
    S.PawnCoord[1] = {4, 3};
    OpenEdge({4, 3}, {4, 4});
    SelectPawn(1);
    Host.Invalidated.clear();
    Click(MovePoint({4, 4}));

    EXPECT_FALSE(Engine.Animating);
    EXPECT_FALSE(Engine.Timers.tMove.Enabled);
    EXPECT_EQ(S.PawnCoord[1], (TPoint{4, 4}));
    EXPECT_EQ(S.YPelletsCoord[3], (TPoint{-4, 4}));
    ASSERT_EQ(Log(1).size(), 1u);
    EXPECT_EQ(Log(1)[0], (TAction{ActionMove, {4, 3}, 1, 1}));
    // More than two repaints are allowed, but the first two must be the cell left and then the
    // cell entered. ASSERT stops here when there are fewer, because the lines below index into the
    // list.
    ASSERT_GE(Host.Invalidated.size(), 2u);
    ExpectSameRect(Host.Invalidated[0], Square({4, 3}));
    ExpectSameRect(Host.Invalidated[1], Square({4, 4}));
}

// Checks that the engine keeps track of the pointer during an animation and works the hover out
// again at the end, without a further pointer event.
TEST_F(PlayTest, TheHoverAfterAnActionFollowsThePointer) {
    StartWalledGame();
    OpenEdge({1, 0}, {1, 1});
    OpenEdge({1, 1}, {1, 2});
    SelectPawn(1);
    Click(MovePoint({1, 1}));
    // The pointer travels on during the glide; its moves are ignored then.
    Hover(MovePoint({1, 2}));
    EXPECT_FALSE(Engine.Controls.rActionIndicator.Visible);
    RunAnimations();
    EXPECT_EQ(Engine.PendingAction.Action, ActionMove);
    EXPECT_EQ(Engine.PendingAction.CellCoord, (TPoint{1, 2}));
    EXPECT_TRUE(Engine.Controls.rActionIndicator.Visible);
    EXPECT_EQ(Engine.Controls.WindowCursor, crNone);
}

// One pawn of the side is already home and the other needs one step, so a single move wins. Blue's
// goals are (8,9) and (9,8), green's are (1,0) and (0,1). Both sides are run with and without
// animation, because the move is completed in different places: in the last tick or within the
// click.
TEST_F(PlayTest, AWinIsAnnouncedAndANewBoardFollows) {
    struct TCase {
        const char* Name;
        bool Animated;
        int Mover;
        TPoint From, To;
        TPoint Partner;  // the other pawn of the side, already home
        const char* Message;
    };
    const TCase cases[] = {
        {"blue, animated", true, 2, {8, 8}, {8, 9}, {9, 8}, msg::BlueWins},
        {"blue, immediate", false, 1, {9, 7}, {9, 8}, {8, 9}, msg::BlueWins},
        {"green, animated", true, 4, {1, 1}, {0, 1}, {1, 0}, msg::GreenWins},
        {"green, immediate", false, 3, {2, 0}, {1, 0}, {0, 1}, msg::GreenWins},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        StartWalledGame();
        SetAnimations(c.Animated);
        const bool blue = c.Mover <= 2;
        // The other side's pawns out of the way.
        S.PawnCoord[blue ? 3 : 1] = {5, 5};
        S.PawnCoord[blue ? 4 : 2] = {6, 6};
        S.PawnCoord[c.Mover] = c.From;
        S.PawnCoord[OtherPawn(c.Mover)] = c.Partner;
        OpenEdge(c.From, c.To);
        SelectPawn(c.Mover);
        ASSERT_EQ(S.GameMode, blue ? 1 : 2);
        Host.Answers = {mrNo};  // would refuse a question, if one were asked

        MoveTo(c.To);

        ASSERT_EQ(Host.Messages.size(), 1u) << "the announcement, and no question";
        EXPECT_EQ(Host.Messages[0].Text, c.Message);
        EXPECT_EQ(Host.Messages[0].Type, mtFlag);
        // Mode 3 is a drawn board on which no side has begun: the next selected pawn will decide
        // who plays.
        EXPECT_EQ(S.GameMode, 3);
        for (int i = 1; i <= 4; ++i) EXPECT_EQ(S.PawnCoord[i], PawnStartCells[i]) << "pawn " << i;
        EXPECT_TRUE(Log(1).empty());
        EXPECT_TRUE(Log(2).empty());
        EXPECT_EQ(S.CurPawn, 0);
        EXPECT_FALSE(Engine.Animating);
        EXPECT_EQ(S.Doors[0][1], 4) << "a freshly drawn board";
        Host.Answers.clear();
    }
}

// Green pawns occupy both green goals before blue moves, and blue's step from (4,3) to (5,3)
// reaches no goal. The check at the end of a move must therefore look at the side that moved.
TEST_F(PlayTest, OnlyTheSideToPlayCanWin) {
    // Green pawns stand on blue's start cells but it is blue who moves.
    StartWalledGame();
    S.PawnCoord[3] = {1, 0};
    S.PawnCoord[4] = {0, 1};
    S.PawnCoord[1] = {4, 3};
    S.PawnCoord[2] = {6, 6};
    OpenEdge({4, 3}, {5, 3});
    SelectPawn(1);
    MoveTo({5, 3});
    EXPECT_TRUE(Host.Messages.empty());
    EXPECT_EQ(S.GameMode, 1);
}

// Follows one turn from the click to its end: steps 2 to 5 lead in, the overlay then turns by 60
// degrees, and steps 6 to 10 lead out. The doors in the state change at step 10, together with the
// log and the budget.
TEST_F(PlayTest, AnAnimatedTurnGoesThroughItsSteps) {
    struct TCase {
        const char* Name;
        bool Right;
        float From, To;
        uint8_t After;  // the mask of (1,1) after the turn, from 32 (door to (1,0))
    };
    // The six edges are bits 1 to 32. A left turn moves a door to the next higher bit and wraps,
    // 32 to 1; a right turn moves it to the next lower bit, 32 to 16.
    const TCase cases[] = {
        {"left", false, 0, -60, 1},
        {"right", true, 0, 60, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        StartWalledGame();
        OpenEdge({1, 0}, {1, 1});
        SelectPawn(1);
        ASSERT_EQ(GetCellDoors(S.Doors, {1, 1}), 32);
        const TDoorGrid before = S.Doors;
        Click(TurnPoint({1, 1}, c.Right));

        // Checked at steps 2 to 9. What is drawn, ShownDoors, is kept apart from S.Doors: the cell
        // is drawn with mask 63 while the state still has 32, and nothing is logged.
        auto allDoorsDuring = [&] {
            EXPECT_EQ(GetCellDoors(Engine.ShownDoors(), {1, 1}), 63) << "all six edges show open during the animation";
            EXPECT_EQ(S.Doors, before) << "the rules keep the doors until the turn is complete";
            EXPECT_TRUE(Engine.Animating);
            EXPECT_TRUE(Engine.Controls.rCellRotate.Visible);
            EXPECT_TRUE(Log(1).empty());
        };
        // The click itself has already brought the turn to step 2, so the timer's first tick gives
        // step 3.
        EXPECT_EQ(Engine.Anim.StepN, 2);
        // The real mask is put aside here, because the drawn cell shows 63 and could not give it
        // back.
        EXPECT_EQ(Engine.Anim.SaveCellDoors, 32);
        allDoorsDuring();
        for (int step = 3; step <= 4; ++step) {
            Engine.tRotateTimer();
            EXPECT_EQ(Engine.Anim.StepN, step);
            allDoorsDuring();
        }
        // At step 5 control passes from the step timer to the aRotate animation, and the steps
        // stop until its finish handler is called.
        Engine.tRotateTimer();
        EXPECT_EQ(Engine.Anim.StepN, 5);
        EXPECT_FALSE(Engine.Timers.tRotate.Enabled) << "the overlay turns now";
        ASSERT_TRUE(Engine.Timers.aRotate.Running);
        EXPECT_EQ(Engine.Timers.aRotate.From(), c.From);
        EXPECT_EQ(Engine.Timers.aRotate.To(), c.To);
        EXPECT_EQ(Engine.Timers.aRotate.DurationMs, 400);
        EXPECT_EQ(Engine.Timers.aRotate.Inverse, !c.Right);
        allDoorsDuring();

        // The finish handler turns the saved mask, not the state, puts the overlay's angle back to
        // 0 and starts the step timer again for the way out.
        Engine.aRotateFinish();
        EXPECT_EQ(Engine.Anim.SaveCellDoors, c.After);
        EXPECT_EQ(Engine.Controls.rCellRotate.RotationAngle, 0);
        EXPECT_TRUE(Engine.Timers.tRotate.Enabled);
        for (int step = 6; step <= 9; ++step) {
            Engine.tRotateTimer();
            EXPECT_EQ(Engine.Anim.StepN, step);
            allDoorsDuring();
        }
        Engine.tRotateTimer();
        EXPECT_EQ(Engine.Anim.StepN, 10);
        EXPECT_FALSE(Engine.Animating);
        EXPECT_FALSE(Engine.Timers.tRotate.Enabled);
        EXPECT_FALSE(Engine.Controls.rCellRotate.Visible);
        EXPECT_EQ(GetCellDoors(S.Doors, {1, 1}), c.After);
        // Only the edges of (1,1) changed.
        TDoorGrid expected = before;
        // The new mask is stored in a copy of the old grid; comparing whole grids also shows a
        // stray change elsewhere on the board.
        StoreCellDoors(expected, {1, 1}, c.After);
        EXPECT_EQ(S.Doors, expected);
        ASSERT_EQ(Log(1).size(), 1u);
        EXPECT_EQ(Log(1)[0], (TAction{c.Right ? ActionTurnRight : ActionTurnLeft, {1, 1}, 1, 0}));
        EXPECT_EQ(Side(1).RemainingActions, 2);
    }
}

TEST_F(PlayTest, ATurnWithoutAnimationIsDoneWithinTheClick) {
    struct TCase {
        const char* Name;
        bool Right;
        uint8_t After;
    };
    // (4,4) with its only door at the lower left.
    for (const TCase c : {TCase{"left: the door goes to the bottom", false, 2},
                          TCase{"right: the door goes to the upper left", true, 32}}) {
        SCOPED_TRACE(c.Name);
        StartWalledGame();
        SetAnimations(false);
        // The pawn is next to (4,4) but behind a wall, which is enough to turn the cell, though
        // not to enter it.
        S.PawnCoord[1] = {4, 3};
        OpenEdge({4, 4}, {3, 4});
        SelectPawn(1);
        ASSERT_EQ(GetCellDoors(S.Doors, {4, 4}), 1);
        Host.Invalidated.clear();
        Click(TurnPoint({4, 4}, c.Right));

        EXPECT_FALSE(Engine.Animating);
        EXPECT_EQ(GetCellDoors(S.Doors, {4, 4}), c.After);
        ASSERT_EQ(Log(1).size(), 1u);
        EXPECT_EQ(Log(1)[0].CellCoord, (TPoint{4, 4}));
        ASSERT_FALSE(Host.Invalidated.empty());
        // The repaint covers the overlay of (4,4), centred on the cell.
        const TRectF& r = Host.Invalidated[0];
        EXPECT_NEAR(r.Left + r.Width / 2, 580, 1e-3);
        EXPECT_NEAR(r.Top + r.Height / 2, 360, 1e-3);
        EXPECT_GE(r.Width, 96);
        EXPECT_GE(r.Height, 80);
    }
}

// Masks 63 and 0 are unchanged by a turn, so the doors cannot tell whether it ran. That is why the
// handler calls are counted as well.
TEST_F(PlayTest, CellsWithSixDoorsOrNoneTurnIntoThemselves) {
    // Six doors: the red pellet turns the pawn's own cell.
    StartWalledGame();
    S.PawnCoord[1] = {4, 4};
    StoreCellDoors(S.Doors, {4, 4}, 63);
    SelectPawn(1);
    Engine.rPelletClick(3);
    ASSERT_TRUE(Engine.PelletInUse());
    const TDoorGrid six = S.Doors;
    Click(TurnLeftPoint({4, 4}));
    int ticks = 0;
    while (Engine.Animating && ticks < 100) {
        // While aRotate runs the step timer is off, so its finish handler is the one that moves
        // the turn on. The limit of 100 keeps a turn that does not end from hanging the test.
        if (Engine.Timers.aRotate.Running)
            Engine.aRotateFinish();
        else
            Engine.tRotateTimer();
        ++ticks;
    }
    // The click has reached step 2. Then come ticks for steps 3, 4 and 5, one call for the end of
    // the rotation, and steps 6 to 10, which makes 3 + 1 + 5 = 9.
    EXPECT_EQ(ticks, 9) << "three steps in, the turn, five steps out";
    EXPECT_EQ(S.Doors, six);
    EXPECT_EQ(Engine.PendingAction.Pellet, -1);
    Engine.rPelletClick(3);

    // Six walls: no such cell is ever offered for turning, but the mechanics
    // run in full on it and leave it as it was.
    StartWalledGame();
    S.PawnCoord[1] = {4, 4};
    SelectPawn(1);  // warned: nothing to do in a walled board
    const TDoorGrid none = S.Doors;
    // The pending action is written by hand and StartRotation called directly, going round the
    // hover, which would not offer this cell.
    Engine.PendingAction = {ActionTurnRight, {5, 5}, 0, 0};
    Engine.StartRotation();
    ticks = 0;
    while (Engine.Animating && ticks < 100) {
        if (Engine.Timers.aRotate.Running)
            Engine.aRotateFinish();
        else
            Engine.tRotateTimer();
        ++ticks;
    }
    EXPECT_EQ(ticks, 9);
    EXPECT_EQ(S.Doors, none);
}

// Press without Release leaves the button held while the turn runs out. The door must have moved
// one edge, 32 to 16, with one log entry, and the repeat timer must be off.
TEST_F(PlayTest, HoldingTheButtonWithoutAPelletMakesOneTurn) {
    for (const bool animated : {true, false}) {
        SCOPED_TRACE(animated ? "animated" : "immediate");
        StartWalledGame();
        SetAnimations(animated);
        OpenEdge({1, 0}, {1, 1});
        SelectPawn(1);
        Hover(TurnRightPoint({1, 1}));
        Press(TurnRightPoint({1, 1}));
        RunAnimations();
        EXPECT_TRUE(Engine.Input.LMouseIsDown);
        EXPECT_FALSE(Engine.Timers.tRepeat.Enabled);
        EXPECT_EQ(GetCellDoors(S.Doors, {1, 1}), 16);
        EXPECT_EQ(Log(1).size(), 1u);
        Release();
    }
}

// Once told, the player finds the selection as it was before the useless
// pawn: the other pawn with its offers, or no pawn at the turn's start.
TEST_F(PlayTest, APawnWithoutActionsIsWarnedAboutAndDoesNotStaySelected) {
    struct TCase {
        const char* Name;
        bool OtherFirst;    // pawn 2 is selected before pawn 1
        bool OtherRedOnly;  // pawn 2's only action is a red pellet
    };
    const TCase cases[] = {
        {"at the start of the turn", false, false},
        {"after the other pawn", true, false},
        {"after the other pawn with only its red pellets", true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        StartWalledGame();
        if (c.OtherRedOnly) {
            // Pawn 2 next to pawn 1, through a door: neither can enter the
            // other's cell, and only pawn 2's cell, off the rim, can turn.
            S.PawnCoord[2] = {1, 1};
            OpenEdge({1, 0}, {1, 1});
        } else {
            OpenEdge({0, 1}, {0, 2});  // pawn 2 can act
        }
        if (c.OtherFirst) SelectPawn(2);
        // A pawn left with its red pellets alone is told so, and stays.
        EXPECT_EQ(Host.Messages.size(), c.OtherRedOnly ? 1u : 0u);
        Host.Messages.clear();
        EXPECT_EQ(S.CurPawn, c.OtherFirst ? 2 : 0);
        // Taken while pawn 2, or no pawn, is selected; the refused selection below must leave the
        // same number of regions and the same pellet marks.
        const size_t offered = Engine.ActionRegionList.size();
        const bool ringed = Engine.PelletMarkShown(3) && Engine.PelletMarkShown(4);
        EXPECT_EQ(ringed, c.OtherRedOnly);
        SelectPawn(1);
        ASSERT_EQ(Host.Messages.size(), 1u);
        EXPECT_EQ(Host.Messages[0].Text, msg::NoAction);
        EXPECT_EQ(Host.Messages[0].Type, mtWarning);
        EXPECT_EQ(S.CurPawn, c.OtherFirst ? 2 : 0);
        EXPECT_EQ(S.GameMode, 1);
        // Being refused costs nothing: blue has the turn, with its full 3 actions, even in the
        // case where no pawn stays selected.
        EXPECT_EQ(S.Players[1].RemainingActions, 3);
        EXPECT_EQ(Engine.ActionRegionList.size(), c.OtherFirst ? offered : 0u);
        EXPECT_EQ(Engine.PelletMarkShown(3) && Engine.PelletMarkShown(4), ringed);
        // The other pawn may be selected next.
        if (!c.OtherFirst) {
            SelectPawn(2);
            EXPECT_EQ(S.CurPawn, 2);
            EXPECT_FALSE(Engine.ActionRegionList.empty());
        }
    }
}

// Blue starts with three actions. Pawn 1 takes two, so the third is reserved for pawn 2, and the
// engine selects it without a click or a message.
TEST_F(PlayTest, ThePawnLockHandsTheLastActionToTheOtherPawn) {
    StartWalledGame();
    OpenEdge({1, 0}, {1, 1});
    OpenEdge({1, 1}, {1, 2});
    // Pawn 2 needs something to do, here the way to (0,2); otherwise the lock would leave the last
    // action with pawn 1.
    OpenEdge({0, 1}, {0, 2});
    SelectPawn(1);
    MoveTo({1, 1});
    EXPECT_EQ(S.CurPawn, 1);
    MoveTo({1, 2});

    EXPECT_EQ(S.CurPawn, 2) << "pawn 1 made both moves";
    EXPECT_TRUE(Host.Messages.empty());
    ASSERT_NE(EntryFor({0, 2}), nullptr);
    EXPECT_TRUE(EntryFor({0, 2})->Move.IsOffered());
    Hover(PawnPoint(1));
    EXPECT_EQ(Engine.Controls.WindowCursor, crDefault);
    EXPECT_EQ(Engine.PendingAction.Action, ActionNone);
}

// The counterpart of the test above: pawn 1 spends two actions, a move and a turn, while pawn 2 is
// shut in, and goes on to spend the third. Without this exception the turn could not be completed.
TEST_F(PlayTest, ThePawnThatActedKeepsTheLastActionWhenTheOtherCannotAct) {
    StartWalledGame();
    OpenEdge({1, 0}, {1, 1});
    OpenEdge({2, 1}, {2, 2});  // (2,1) may be turned from (1,1)
    SelectPawn(1);
    MoveTo({1, 1});
    TurnRight({2, 1});

    // Pawn 2 on (0,1): (1,1) is taken, (1,0) and (0,2) are behind walls, and
    // its own cell is on the rim: the lock does not hand it the last action.
    EXPECT_EQ(S.CurPawn, 1);
    EXPECT_TRUE(Host.Messages.empty());
    EXPECT_FALSE(Engine.ActionRegionList.empty());
    TurnLeft({2, 1});
    EXPECT_EQ(Side(1).RemainingActions, 0) << "the turn could be finished";
    EXPECT_EQ(S.CurPawn, 0);
}
