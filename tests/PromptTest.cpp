// The prompt line: what to do while it is news, and the short answers of
// the pellet keys that find nothing to act on.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "play/Messages.h"
#include "play/PositionIo.h"
#include "rules/Position.h"

using namespace torvanel;

namespace {

// The tests drive the engine through its entry points and compare Prompt() with the texts of msg;
// an empty string stands for a blank line.
class PromptTest : public EngineTest {
protected:
    // A walled board on which blue's pawn 1 steps between (4,4) and (4,5),
    // pawn 2 from (0,1) to (0,2), and green's pawn 3 from (6,6) to (6,7).
    void StartOpenedGame() {
        // The board comes first, as the pawns and edges below are changes to it. Pawn 2 is not
        // placed here: it has to stand on (0,1) already for its open edge to be of use.
        StartWalledGame();
        SetAnimations(false);
        S.PawnCoord[1] = {4, 4};
        S.PawnCoord[3] = {6, 6};
        OpenEdge({4, 4}, {4, 5});
        OpenEdge({0, 1}, {0, 2});
        OpenEdge({6, 6}, {6, 7});
    }

    // The computer plays blue and begins: its three actions, the last one
    // handed to pawn 2 by the pawn lock.
    void ComputerPlaysItsFirstTurn() {
        StartOpenedGame();
        // SetSeats takes the side, the seat and who begins together. The first call gives blue to
        // the computer and passes the begin flag on as it was; the second passes the side back as
        // the engine reports it and sets the flag.
        Engine.SetSeats(1, TSeat::Computer, Engine.OpponentBegins());
        Engine.SetSeats(Engine.OpponentSide(), TSeat::Computer, true);
        const TTurnAction turn[] = {
            {TTurnActionKind::Move, 1, {4, 5}}, {TTurnActionKind::Move, 1, {4, 4}}, {TTurnActionKind::Move, 2, {0, 2}}};
        // The gestures of an action are worked out after the one before it has been played, so
        // ComputerSteps sees the board as it then is. The helper returns void because the ASSERT_
        // macros need it.
        for (const TTurnAction& a : turn)
            for (const TGesture& step : Engine.ComputerSteps(a, 1)) ASSERT_TRUE(Engine.PlayComputerStep(step));
        // Blue has nothing left, yet green's turn has not begun: a test that needs it under way
        // must call HandOverToPerson or press a key that begins it.
        ASSERT_EQ(S.Players[1].RemainingActions, 0);
        ASSERT_FALSE(Engine.ComputerToAct());
    }
};

TEST_F(PromptTest, SaysWhatToDoOnlyWhileItIsNews) {
    struct TCase {
        const char* Name;
        int32_t ComputerSide;
        bool ComputerBegins;
        const char* OnNewBoard;
    };
    const TCase cases[] = {
        {"two people: either side begins", 0, false, msg::PromptEitherBegins},
        {"the computer plays green", 2, false, msg::PromptBlueToPlay},
        {"the computer plays blue", 1, false, msg::PromptGreenToPlay},
        // "L'ordinateur réfléchit…" says it.
        {"the computer begins", 2, true, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh engine for each case, since the first check needs one on which no board has been
        // made. It shares the fixture's Host.
        TTorvanelEngine engine(Host);
        engine.FormShow(1);
        EXPECT_EQ(engine.Prompt(), msg::PromptNoBoard) << "before the first board";
        engine.SetSeats(c.ComputerSide, TSeat::Computer, engine.OpponentBegins());
        engine.SetSeats(engine.OpponentSide(), TSeat::Computer, c.ComputerBegins);
        Host.Answers.assign(2, mrYes);
        engine.btnPlayClick();
        // Mode 3 is a new board on which no side has begun; 1 and 2 are the turns of blue and
        // green.
        ASSERT_EQ(engine.State.GameMode, 3);
        EXPECT_EQ(engine.Prompt(), c.OnNewBoard);
    }
}

TEST_F(PromptTest, GoesWithTheFirstSelectionAndComesBackWithTheNextBoard) {
    StartGame();
    SetAnimations(false);
    EXPECT_EQ(Engine.Prompt(), msg::PromptEitherBegins);
    // Pawn 3 is green's. With two people seated either side may begin, so choosing it makes green
    // begin and takes the prompt away.
    SelectPawn(3);
    EXPECT_EQ(Engine.Prompt(), "") << "green began: no longer news";
    Host.Answers.assign(1, mrYes);
    Engine.btnPlayClick();
    ASSERT_EQ(S.GameMode, 3);
    EXPECT_EQ(Engine.Prompt(), msg::PromptEitherBegins);
}

TEST_F(PromptTest, APelletKeyWithNothingToUseAnswersUntilTheNextKeyOrTheTimer) {
    struct TCase {
        const char* Name;
        void (*Press)(TTorvanelEngine&);
        const char* Answer;
    };
    const TCase cases[] = {
        {"J with no yellow pellet", [](TTorvanelEngine& e) { e.KeyYPellet(); }, msg::NoYellowToSpend},
        {"O with no cell to turn", [](TTorvanelEngine& e) { e.KeyPellet(0); }, msg::NoOrangeToUse},
        {"R with no door on the pawn's cell", [](TTorvanelEngine& e) { e.KeyPellet(1); }, msg::NoRedToUse},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Pawn 1 shut in by six walls: no pellet can act, no yellow pellet held.
        StartWalledGame();
        SetAnimations(false);
        SelectPawn(1);
        ASSERT_EQ(S.GameMode, 1);
        // Clears what the setup may have shown, so that the check for no dialog below covers the
        // key press alone.
        Host.Messages.clear();
        c.Press(Engine);
        EXPECT_EQ(Engine.Prompt(), c.Answer);
        EXPECT_TRUE(Engine.Timers.tAnswer.Enabled) << "the answer goes by itself";
        EXPECT_TRUE(Host.Messages.empty()) << "no dialog for a short answer";
        // KeyFocusNext stands for a key that has nothing to do with pellets. It must clear the
        // answer and stop its timer, or the timer could fire later on whatever the line says by
        // then.
        Engine.KeyFocusNext();
        EXPECT_EQ(Engine.Prompt(), "") << "the next key takes it away";
        EXPECT_FALSE(Engine.Timers.tAnswer.Enabled);
        // The answer is brought back, then asked for again while it still shows. Generation has to
        // grow on the second press: it is the sign that the delay was started anew, not left to
        // run out.
        c.Press(Engine);
        const unsigned generation = Engine.Timers.tAnswer.Generation;
        c.Press(Engine);
        EXPECT_GT(Engine.Timers.tAnswer.Generation, generation) << "a repeated answer is shown for the whole delay";
        // The handler is called directly, so the test does not wait for the delay.
        Engine.tAnswerTimer();
        EXPECT_EQ(Engine.Prompt(), "");
    }
}

TEST_F(PromptTest, APelletKeyThatActsSaysNothing) {
    StartWalledGame();
    SetAnimations(false);
    S.PawnCoord[1] = {4, 4};
    // The open edge gives the orange pellet a cell to act on; behind six walls the same key would
    // get NoOrangeToUse.
    OpenEdge({4, 4}, {4, 5});
    S.Players[1].NbYPellets = 1;
    SelectPawn(1);
    Engine.KeyPellet(0);
    ASSERT_TRUE(Engine.PelletInUse());
    EXPECT_EQ(Engine.Prompt(), "");
    Engine.KeyPellet(0);
    ASSERT_FALSE(Engine.PelletInUse());
    EXPECT_EQ(Engine.Prompt(), "");
    Engine.KeyYPellet();
    EXPECT_EQ(S.Players[1].NbYPellets, 0);
    EXPECT_EQ(Engine.Prompt(), "");
}

TEST_F(PromptTest, DuringTheComputersTurnTheKeysSaySo) {
    StartWalledGame();
    SetAnimations(false);
    Engine.SetSeats(1, TSeat::Computer, Engine.OpponentBegins());
    S.PawnCoord[1] = {4, 4};
    OpenEdge({4, 4}, {4, 5});
    // Between the two calls the selection counts as the computer's own, so it is let through on
    // the computer's turn. With the flag off again, the keys below come from the person.
    Engine.SetOpponentActing(true);
    SelectPawn(1);
    Engine.SetOpponentActing(false);
    ASSERT_TRUE(Engine.ComputerTurnUnderway());
    for (const int tag : {0, 1}) {
        Engine.KeyPellet(tag);
        EXPECT_FALSE(Engine.PelletInUse());
        EXPECT_EQ(Engine.Prompt(), msg::ComputerPlaying) << tag;
    }
    Engine.KeyYPellet();
    EXPECT_EQ(Engine.Prompt(), msg::ComputerPlaying);
}

TEST_F(PromptTest, AtTheStartOfTheirTurnThePersonsPelletKeysAndBoxActForThem) {
    struct TCase {
        const char* Name;
        void (*Press)(TTorvanelEngine&);
        int32_t Yellow;      // left to green
        const char* Answer;  // on the prompt line
    };
    const TCase cases[] = {
        {"J spends green's yellow pellet", [](TTorvanelEngine& e) { e.KeyYPellet(); }, 0, ""},
        {"a click on green's box spends it", [](TTorvanelEngine& e) { e.pbYPelletClick(2); }, 0, ""},
        {"O asks for a pawn first", [](TTorvanelEngine& e) { e.KeyPellet(0); }, 1, msg::ChoosePawnFirst},
        {"R asks for a pawn first", [](TTorvanelEngine& e) { e.KeyPellet(1); }, 1, msg::ChoosePawnFirst},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ComputerPlaysItsFirstTurn();
        S.Players[2].NbYPellets = 1;
        c.Press(Engine);
        EXPECT_EQ(S.GameMode, 2) << "green's turn has begun";
        EXPECT_EQ(S.Players[2].NbYPellets, c.Yellow);
        // Green has 4 actions and a spent yellow pellet adds one: with Yellow 0 that is 4 + 1 - 0
        // = 5, with the pellet still held 4 + 1 - 1 = 4.
        EXPECT_EQ(S.Players[2].RemainingActions, 4 + 1 - c.Yellow);
        EXPECT_EQ(Engine.Controls.lNbActionsG, std::to_string(4 + 1 - c.Yellow));
        EXPECT_EQ(Engine.Controls.lNbActionsB, "") << "the computer's 0 goes";
        EXPECT_EQ(Engine.Prompt(), c.Answer);
        // Takes the computer off its seat, so the next pass sets up its board with none seated.
        Engine.SetSeats(0, TSeat::Computer, Engine.OpponentBegins());
    }
}

TEST_F(PromptTest, ThePersonsTurnIsNewsUntilTheyChooseAPawn) {
    ComputerPlaysItsFirstTurn();
    EXPECT_EQ(Engine.Prompt(), msg::PromptYourTurn) << "the computer is done";
    Engine.HandOverToPerson();
    EXPECT_EQ(S.GameMode, 2);
    EXPECT_EQ(Engine.Controls.lNbActionsG, "4");
    EXPECT_EQ(Engine.Controls.lNbActionsB, "");
    EXPECT_EQ(Engine.Controls.pbYPelletG.Cursor, crHandPoint);
    EXPECT_EQ(Host.TurnsHandedOver, 2) << "the computer's turn, then the person's";
    EXPECT_EQ(Engine.Prompt(), msg::PromptYourTurn);
    Engine.HandOverToPerson();
    EXPECT_EQ(Host.TurnsHandedOver, 2) << "once";
    SelectPawn(3);
    EXPECT_EQ(S.CurPawn, 3);
    EXPECT_EQ(Engine.Prompt(), "");
}

TEST_F(PromptTest, AClickOnAPawnThatCannotBeSelectedSaysWhy) {
    struct TCase {
        const char* Name;
        int32_t ComputerSide;
        bool ComputersTurn;
        int32_t Clicked;
        const char* Answer;
    };
    const TCase cases[] = {
        {"the pawn the lock keeps out", 0, false, 1, msg::PawnLocked},
        {"the computer's pawn", 2, false, 3, msg::ComputersPawn},
        {"a pawn during the computer's turn", 1, true, 3, msg::ComputerPlaying},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        StartOpenedGame();
        Engine.SetSeats(c.ComputerSide, TSeat::Computer, Engine.OpponentBegins());
        Engine.SetOpponentActing(c.ComputersTurn);
        SelectPawn(1);
        MoveTo({4, 5});
        MoveTo({4, 4});
        Engine.SetOpponentActing(false);
        ASSERT_EQ(S.CurPawn, 2) << "the lock hands the last action to pawn 2";
        // Out to (4,5) and back spends two actions on pawn 1, so the lock passes the third to pawn
        // 2. The person is told of the switch; for the computer's own moves the line stays blank.
        EXPECT_EQ(Engine.Prompt(), c.ComputersTurn ? "" : msg::LockSwitched);
        const std::string before = FormatPosition(*ReadPosition(Engine));
        Click(PawnPoint(c.Clicked));
        EXPECT_EQ(FormatPosition(*ReadPosition(Engine)), before);
        EXPECT_EQ(Engine.Prompt(), c.Answer);
        EXPECT_TRUE(Host.Messages.empty());
        // (9,0) is out of reach of pawn 2, whose one open edge leads to (0,2), so this click moves
        // nothing.
        Click(MovePoint({9, 0}));
        EXPECT_EQ(Engine.Prompt(), "") << "the next click takes it away";
        Engine.SetSeats(0, TSeat::Computer, Engine.OpponentBegins());
    }
}

TEST_F(PromptTest, BehindTheEndOfGameMessageTheWonGameShows) {
    for (const int32_t computer : {0, 2}) {
        SCOPED_TRACE(computer);
        StartWalledGame();
        SetAnimations(false);
        Engine.SetSeats(computer, TSeat::Computer, Engine.OpponentBegins());
        S.PawnCoord[3] = {5, 5};
        S.PawnCoord[4] = {6, 6};
        S.PawnCoord[1] = {9, 7};
        S.PawnCoord[2] = {8, 9};
        // This edge is the winning step: pawn 2 is on (8,9) already, and pawn 1 needs just (9,8).
        OpenEdge({9, 7}, {9, 8});
        SelectPawn(1);
        // The checks in the hook run while the message is up, inside MoveTo. Without this flag the
        // test would pass even if the message never came.
        bool shown = false;
        Host.OnShowMsg = [&] {
            shown = true;
            EXPECT_EQ(Engine.Prompt(), "") << "no new board is offered yet";
            EXPECT_FALSE(Engine.Controls.btnUndoEnabled);
            EXPECT_FALSE(Engine.UndoOfferedToPerson());
        };
        MoveTo({9, 8});
        // The lambda refers to a local of this pass, so it must not stay in Host beyond it.
        Host.OnShowMsg = nullptr;
        EXPECT_TRUE(shown);
        ASSERT_EQ(S.GameMode, 3) << "the next board";
        Engine.SetSeats(0, TSeat::Computer, Engine.OpponentBegins());
    }
}

}  // namespace
