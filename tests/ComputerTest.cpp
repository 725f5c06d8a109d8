// The computer opponent in the engine: its turns played gesture by gesture
// through the entry points give the position the rules give, and a person's
// input never acts for its side.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "ai/Ai.h"
#include "play/Invariants.h"
#include "play/PositionIo.h"
#include "rules/Position.h"

using namespace torvanel;

namespace {

class ComputerTest : public EngineTest {
protected:
    // Plays the turn as the window's computer player does; false when a
    // gesture is refused.
    bool PlayTurn(const TTurn& turn) {
        for (const TTurnAction& a : turn)
            for (const TGesture& step : Engine.ComputerSteps(a, Engine.OpponentSide())) {
                if (!Engine.PlayComputerStep(step)) {
                    ADD_FAILURE() << "refused: " << DescribeTurnAction(a);
                    return false;
                }
                RunAnimations();
                for (const auto& f : Checker.Check(Engine)) ADD_FAILURE() << f;
            }
        return true;
    }

    TInvariantChecker Checker;
};

// A spent yellow pellet's entry keeps whatever the pointer last offered in
// its cell, pawn and count, which no rule reads: they are left out.
std::string Canonical(TPosition p) {
    for (int side = 1; side <= 2; ++side)
        for (TAction& a : p.State.Players[side].Actions)
            if (a.Action == ActionYPellet) a = {ActionYPellet, {}, 0, 0};
    return FormatPosition(p);
}

}  // namespace

TEST_F(ComputerTest, ItsTurnsThroughTheEntryPointsGiveThePositionTheRulesGive) {
    int turns = 0, pellets = 0, yellows = 0;
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        SCOPED_TRACE(seed);
        StartGame(seed);
        Checker.BoardLoaded();
        SetAnimations(seed % 2 == 0);
        Host.Answers.assign(64, mrOk);
        Engine.SetSeats(Engine.OpponentSide(), TSeat::Computer, true);
        int side = 1 + int(seed % 2);
        for (int t = 0; t < 24 && S.GameMode != 0; ++t) {
            // Each side in turn is the computer's, at every level.
            Engine.SetSeats(side, TSeat::Computer, Engine.OpponentBegins());
            const auto p = ReadPosition(Engine, side);
            ASSERT_TRUE(p);
            const TAiRequest request{*p, t % 4 == 3 ? TAiLevel::Moyen : TAiLevel::Facile, seed * 100 + uint64_t(t)};
            const TTurn turn = ChooseTurn(request);
            const TPosition expected = AfterTurn(*p, turn);
            if (!PlayTurn(turn)) return;
            ++turns;
            for (const TTurnAction& a : turn) {
                pellets += a.Kind == TTurnActionKind::Orange || a.Kind == TTurnActionKind::Red;
                yellows += a.Kind == TTurnActionKind::Yellow;
            }
            if (expected.State.GameMode == 0) {
                // A win: the engine announced it and drew a new board.
                EXPECT_EQ(S.GameMode, 3);
                break;
            }
            const auto now = ReadPosition(Engine, 3 - side);
            ASSERT_TRUE(now);
            EXPECT_EQ(Canonical(*now), Canonical(expected)) << "from " << FormatPosition(*p);
            side = 3 - side;
        }
    }
    EXPECT_GT(turns, 100);
    EXPECT_GT(pellets, 0) << "turns with an orange or red pellet";
}

TEST_F(ComputerTest, APersonsHeldButtonDoesNotRepeatTheComputersPelletTurns) {
    for (const bool animated : {false, true}) {
        SCOPED_TRACE(animated ? "animated" : "immediate");
        StartWalledGame();
        SetAnimations(animated);
        OpenEdge({1, 1}, {2, 1});  // (1,1) has a door: pawn 1 may turn it
        Engine.SetSeats(1, TSeat::Computer, Engine.OpponentBegins());
        Engine.SetSeats(Engine.OpponentSide(), TSeat::Computer, true);
        ASSERT_TRUE(Engine.PlayComputerStep({TGestureKind::SelectPawn, ActionNone, {}, 1, 0}));
        ASSERT_TRUE(Engine.PlayComputerStep({TGestureKind::Pellet, ActionNone, {}, 0, 2}));
        ASSERT_TRUE(Engine.PlayComputerStep({TGestureKind::Action, ActionTurnRight, {1, 1}, 0, 0}));
        // The person presses and holds while the turn runs and its repeat is due.
        Engine.FormMouseDown(mbLeft, ssLeft, 10, 10);
        Engine.KeyActivate();
        RunAnimations();
        if (Engine.Timers.tRepeat.Enabled) Engine.tRepeatTimer();
        RunAnimations();
        Engine.FormMouseUp();
        Engine.KeyRelease();
        EXPECT_EQ(Engine.PendingAction.Pellet, 1) << "one single turn, the computer's";
        ASSERT_TRUE(Engine.PlayComputerStep({TGestureKind::Pellet, ActionNone, {}, 0, 2}));
        ASSERT_EQ(S.Players[1].Actions.size(), 1u);
        EXPECT_EQ(S.Players[1].Actions[0].Pellet, 1);
    }
}

TEST_F(ComputerTest, APersonsInputNeverActsForTheComputersSide) {
    StartGame();
    SetAnimations(false);
    Engine.SetSeats(2, TSeat::Computer, Engine.OpponentBegins());
    Host.Answers.assign(8, mrOk);

    // A fresh board: the person begins, but only with a pawn of their own.
    SelectPawn(3);
    EXPECT_EQ(S.GameMode, 3) << "a green pawn cannot be selected";
    EXPECT_FALSE(Engine.ComputerToAct());
    Engine.SetSeats(Engine.OpponentSide(), TSeat::Computer, true);
    EXPECT_TRUE(Engine.ComputerToAct());
    SelectPawn(1);
    EXPECT_EQ(S.GameMode, 3) << "the computer begins: the person waits";
    Engine.SetSeats(Engine.OpponentSide(), TSeat::Computer, false);
    SelectPawn(1);
    ASSERT_EQ(S.GameMode, 1);

    // The computer plays its turn after blue's.
    const auto blue = ReadPosition(Engine);
    ASSERT_TRUE(blue);
    const TTurn blueTurn = ChooseTurn({*blue, TAiLevel::Facile, 1});
    Engine.SetSeats(1, TSeat::Computer, Engine.OpponentBegins());
    ASSERT_TRUE(PlayTurn(blueTurn));
    Engine.SetSeats(2, TSeat::Computer, Engine.OpponentBegins());
    ASSERT_TRUE(Engine.ComputerToAct());
    const auto green = ReadPosition(Engine, 2);
    ASSERT_TRUE(green);
    const TTurn greenTurn = ChooseTurn({*green, TAiLevel::Facile, 2});
    ASSERT_FALSE(greenTurn.empty());
    const auto first = Engine.ComputerSteps(greenTurn.front(), 2);
    ASSERT_TRUE(Engine.PlayComputerStep(first.front()));
    ASSERT_EQ(S.GameMode, 2);

    // Its pawns, pellets, yellow box and "Annuler" do nothing for the person.
    const std::string before = FormatPosition(*ReadPosition(Engine, 2));
    SelectPawn(OtherPawn(S.CurPawn));
    for (int k = 5; k <= 8; ++k) Engine.rPelletClick(k);
    Engine.pbYPelletClick(2);
    for (const auto& e : std::vector(Engine.ActionRegionList)) Click(MovePoint(e.CellCoord));
    EXPECT_EQ(FormatPosition(*ReadPosition(Engine, 2)), before);
    for (size_t i = 1; i < first.size(); ++i) ASSERT_TRUE(Engine.PlayComputerStep(first[i]));
    RunAnimations();
    EXPECT_FALSE(Engine.UndoOfferedToPerson());
    const size_t logged = S.Players[2].Actions.size();
    ASSERT_GT(logged, 0u);
    Engine.btnUndoClick();
    RunAnimations();
    EXPECT_EQ(S.Players[2].Actions.size(), logged) << "the person takes back only their own actions";
}

TEST_F(ComputerTest, ASideThatHandedItsTurnOverMayNoLongerActUntilThePeerBegins) {
    // Online, blue's budget is spent and blue has said it is done; blue
    // still holds a late yellow pellet and has a log to take back. Until
    // green's first selection neither may be used on blue's screen, and no
    // pawn is selected, as on green's screen.
    StartGame();
    const auto p = ParsePosition(
        "tv1 0052425021/0751110041/0430401102/0112431214/4211134042/4440440114/4212410112/4420444132/0214111401/"
        "0011110010 g m1 c0 p51,32,66,78 y81,18,44,55,-51,84,15,48 o1111,0111 0:1:M411+1,L611,L312 0:0:M794,L874,L753");
    ASSERT_TRUE(p);
    ASSERT_TRUE(LoadPosition(Engine, *p));
    Engine.SetSeats(sdGreen, TSeat::Computer, Engine.OpponentBegins());
    Engine.SetSeats(Engine.OpponentSide(), TSeat::Peer, Engine.OpponentBegins());
    Engine.SetPersonHandedOver(true);
    EXPECT_FALSE(Engine.UndoOfferedToPerson());
    Engine.pbYPelletClick(sdBlue);
    Engine.btnUndoClick();
    RunAnimations();
    EXPECT_EQ(Side(sdBlue).NbYPellets, 1) << "no late yellow pellet";
    EXPECT_EQ(Log(sdBlue).size(), 3u) << "nothing taken back";
    EXPECT_EQ(S.CurPawn, 0);
    // Green's first selection begins its turn.
    ASSERT_TRUE(Engine.PlayComputerStep({TGestureKind::SelectPawn, ActionNone, {}, 3, 0}));
    EXPECT_EQ(S.GameMode, sdGreen);
    EXPECT_FALSE(Engine.PersonHasHandedOver());
    for (const auto& f : Checker.Check(Engine)) ADD_FAILURE() << f;
}
