// The sound cues the engine gives for the game's events: the actions as
// they are shown, the win and the person's turn after the computer's or the
// friend's; nothing for a click that does nothing or for "Annuler".
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "play/PositionIo.h"
#include "rules/Position.h"

using namespace torvanel;

namespace {

std::string Names(const std::vector<TSoundCue>& cues) {
    // Indexed by the cue's value, so the names must follow the order of TSoundCue. A new cue needs
    // its name here: a list shorter than SoundCueCount still compiles but leaves null pointers,
    // which cannot be joined to a string.
    static const char* const names[SoundCueCount] = {"move", "turn", "pellet", "win", "your turn"};
    std::string s;
    for (const TSoundCue c : cues) s += std::string(s.empty() ? "" : ", ") + names[int(c)];
    return "[" + s + "]";
}

class SoundCueTest : public EngineTest {
protected:
    // Pawn 1 selected on (4,4), whose doors lead to (4,5) and (3,4); the
    // cues of the selection taken.
    void StartAt44(bool animated) {
        // Builds the whole board again, so whatever a case changes in pellets or pawns does not
        // reach the next one.
        StartWalledGame();
        SetAnimations(animated);
        S.PawnCoord[1] = {4, 4};
        OpenEdge({4, 4}, {4, 5});
        OpenEdge({4, 4}, {3, 4});
        // No yellow pellet on the way unless a case puts one there.
        for (TPoint& p : S.YPelletsCoord)
            if (p == TPoint{4, 5} || p == TPoint{3, 4}) p = {9, 9};
        // Comes after the direct changes to pawn, doors and pellets, so that the offers are worked
        // out from the board as it now stands.
        SelectPawn(1);
        Engine.TakeSoundCues();
    }

    // Taking the cues empties the list, so each call tells only what happened since the last one.
    // Two calls in a row must give "[]" the second time.
    std::string Heard() { return Names(Engine.TakeSoundCues()); }

    // The first move the rules offer the side to act next, else its first
    // plain turn, played as clicks by a person or as the computer's gestures.
    void PlayFirstAction(bool computer) {
        // A new board has no side to act, so side 1 is named there; otherwise it is the side whose
        // action comes next. The engine must be at rest, or there is no position to read.
        const auto p = ReadPosition(Engine, S.GameMode == 3 ? 1 : NextSide(S));
        ASSERT_TRUE(p);
        const std::vector<TTurnAction> offered = TurnActions(*p);
        ASSERT_FALSE(offered.empty()) << FormatPosition(*p);
        TTurnAction a = offered.front();
        for (const TTurnAction& o : offered)
            if (o.Kind == TTurnActionKind::Move) {
                a = o;
                break;
            }
        if (computer) {
            // One action may take several gestures, such as selecting the pawn first. Each has to
            // be accepted and run to its end before the next.
            for (const TGesture& step : Engine.ComputerSteps(a, Engine.OpponentSide())) {
                ASSERT_TRUE(Engine.PlayComputerStep(step)) << DescribeTurnAction(a);
                RunAnimations();
            }
            return;
        }
        // At the start of a turn this selection is also what hands the turn over. A pawn already
        // selected is not clicked again.
        if (S.CurPawn != a.Pawn) SelectPawn(a.Pawn);
        if (a.Kind == TTurnActionKind::Move)
            MoveTo(a.Cell);
        else
            TurnLeft(a.Cell);
    }
};

}  // namespace

// Each case runs animated and at once and must give the same cues in the same order. The later
// cases are clicks that change no board, and they must stay silent.
TEST_F(SoundCueTest, EachActionIsHeardOnceAsItIsShown) {
    struct TCase {
        const char* Name;
        std::function<void()> Play;
        const char* Heard;
    };
    const TCase cases[] = {
        {"a move",
         [this] {
             MoveTo({4, 5});
         },
         "[move]"},
        {"a turn to the left",
         [this] {
             TurnLeft({3, 4});
         },
         "[turn]"},
        {"a turn to the right",
         [this] {
             TurnRight({4, 5});
         },
         "[turn]"},
        {"a move onto a yellow pellet",
         [this] {
             // StartAt44 has cleared the way, so the pellet is put back here. The move is heard
             // first and the pick-up after it.
             S.YPelletsCoord[3] = {4, 5};
             MoveTo({4, 5});
         },
         "[move, pellet]"},
        {"a yellow pellet spent",
         [this] {
             // The count is set directly, so the box has to be placed again before it can be
             // clicked.
             Side(1).NbYPellets = 1;
             Engine.PlaceYPelletBox(1);
             Engine.pbYPelletClick(1);
         },
         "[pellet]"},
        {"an orange pellet's two single turns",
         [this] {
             // Each step is heard as its own turn, and the pellet only when the second click ends
             // its use.
             Engine.rPelletClick(2);
             TurnRight({4, 5});
             TurnRight({4, 5});
             Engine.rPelletClick(2);
         },
         "[turn, turn, pellet]"},
        {"a red pellet's single turn back",
         [this] {
             // A red pellet is spent even by one step, so its cue follows a single turn.
             Engine.rPelletClick(4);
             TurnLeft({4, 4});
             Engine.rPelletClick(4);
         },
         "[turn, pellet]"},
        {"a click on a cell that offers nothing",
         [this] {
             Click(MovePoint({7, 7}));
         },
         "[]"},
        {"a click on the other side's pawn", [this] { SelectPawn(3); }, "[]"},
        {"a click on the other pawn", [this] { SelectPawn(2); }, "[]"},
        {"the other side's pellet", [this] { Engine.rPelletClick(6); }, "[]"},
        {"an empty yellow box", [this] { Engine.pbYPelletClick(1); }, "[]"},
        {"\"Annuler\" before any action", [this] { Undo(); }, "[]"},
    };
    for (const bool animated : {true, false})
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + (animated ? ", animated" : ", at once"));
            StartAt44(animated);
            c.Play();
            RunAnimations();
            EXPECT_EQ(Heard(), c.Heard);
            EXPECT_EQ(Heard(), "[]") << "each cue is taken once";
        }
}

TEST_F(SoundCueTest, AnActionTakenBackIsSilent) {
    for (const bool animated : {true, false}) {
        SCOPED_TRACE(animated ? "animated" : "at once");
        StartAt44(animated);
        TurnLeft({3, 4});
        MoveTo({4, 5});
        // Also empties the list, so the check after the two undos can see only cues of the undos
        // themselves.
        ASSERT_EQ(Heard(), "[turn, move]");
        Undo();
        Undo();
        EXPECT_EQ(Heard(), "[]");
        // Shows that both actions were really taken back; the silence alone could also come from
        // clicks that did nothing.
        EXPECT_TRUE(Log(1).empty());
    }
}

TEST_F(SoundCueTest, AnimatedActionsAreHeardWhenTheBoardShowsThem) {
    StartAt44(true);
    // The pawn lands on the move timer's last tick.
    Click(MovePoint({4, 5}));
    // Ten ticks have to pass in silence with the timer still on, and the eleventh lands the pawn.
    // A shorter move fails at the ASSERT below, a longer one at the missing cue.
    for (int tick = 0; Engine.Timers.tMove.Enabled && tick < 10; ++tick) {
        Engine.tMoveTimer();
        EXPECT_EQ(Heard(), "[]") << "tick " << tick + 1 << ": the pawn is still on its way";
    }
    ASSERT_TRUE(Engine.Timers.tMove.Enabled);
    Engine.tMoveTimer();
    EXPECT_EQ(Heard(), "[move]");

    // The cell is heard as it begins to turn, before the turn is complete.
    Click(TurnLeftPoint({4, 4}));
    EXPECT_EQ(Heard(), "[]") << "the walls are lifted first";
    while (!Engine.Timers.aRotate.Running && Engine.Timers.tRotate.Enabled) Engine.tRotateTimer();
    ASSERT_TRUE(Engine.Timers.aRotate.Running);
    EXPECT_EQ(Heard(), "[turn]");
    // The one entry is the move made before. The cue comes ahead of the log entry, and completing
    // the turn adds that entry without a second cue.
    EXPECT_EQ(Log(1).size(), 1u) << "the turn is not yet done";
    RunAnimations();
    EXPECT_EQ(Log(1).size(), 2u);
    EXPECT_EQ(Heard(), "[]");
}

TEST_F(SoundCueTest, AWinIsHeardBeforeItIsTold) {
    for (const bool animated : {true, false}) {
        SCOPED_TRACE(animated ? "animated" : "at once");
        StartWalledGame();
        SetAnimations(animated);
        // Green's pawns begin on (9,8) and (8,9), the cells blue has to fill, so they are moved
        // out of the way first.
        S.PawnCoord[3] = {5, 5};
        S.PawnCoord[4] = {6, 6};
        S.PawnCoord[1] = {9, 7};
        S.PawnCoord[2] = {8, 9};
        OpenEdge({9, 7}, {9, 8});
        SelectPawn(1);
        Engine.TakeSoundCues();
        std::string heardWhenTold;
        // Takes the cues at the moment the message appears. A win added only after the message
        // would be missing here and turn up in the last check instead.
        Host.OnShowMsg = [&] { heardWhenTold = Heard(); };
        MoveTo({9, 8});
        // The callback refers to a string that ends with this pass of the loop, so it must not
        // stay in the host.
        Host.OnShowMsg = nullptr;
        ASSERT_EQ(Host.Messages.size(), 1u);
        EXPECT_EQ(heardWhenTold, "[move, win]");
        EXPECT_EQ(Heard(), "[]") << "nothing for the new board";
    }
}

TEST_F(SoundCueTest, ThePersonHearsTheirTurnComeAfterTheComputers) {
    for (const bool animated : {true, false}) {
        SCOPED_TRACE(animated ? "animated" : "at once");
        StartGame(7);
        SetAnimations(animated);
        // Answers laid ready for whatever questions the engine asks on the way, so that none is
        // left without one.
        Host.Answers.assign(16, mrOk);
        Engine.SetSeats(2, TSeat::Computer, Engine.OpponentBegins());
        // The person's turn: their own actions only.
        while (S.GameMode == 3 || (S.GameMode == 1 && S.Players[1].RemainingActions > 0)) {
            PlayFirstAction(false);
            EXPECT_EQ(Heard().find("your turn"), std::string::npos);
        }
        // Blue's actions are spent but the mode is still 1: the other side's turn begins only with
        // its own first selection.
        ASSERT_EQ(S.GameMode, 1);
        Engine.tComputerWaitTimer();
        // The computer's turn: its last action gives the person's turn.
        for (int action = 1; S.GameMode != 2 || S.Players[2].RemainingActions > 0; ++action) {
            // Ends the test with a failure if the computer's turn never runs out, where the loop
            // would otherwise go on forever.
            ASSERT_LE(action, 8);
            PlayFirstAction(true);
            const std::string heard = Heard();
            // True only for the action that spends the last of the budget, so the cue has to come
            // with exactly that one, neither earlier nor later.
            const bool last = S.GameMode == 2 && S.Players[2].RemainingActions == 0;
            EXPECT_EQ(heard.find("your turn") != std::string::npos, last) << "action " << action << ": " << heard;
        }
        EXPECT_TRUE(Engine.PersonsTurnComes());
        EXPECT_EQ(Heard(), "[]") << "once";
        SelectPawn(1);
        // Beginning the turn is not a second arrival: the cue was given when the computer
        // finished.
        EXPECT_EQ(S.GameMode, 1);
        EXPECT_EQ(Heard(), "[]");
    }
}

// Unlike the computer's, a friend's turn is not over when the budget is spent, because the friend
// can still take an action back. The cue waits until the hold is released.
TEST_F(SoundCueTest, TheFriendsTurnEndsWhenTheFriendSaysSo) {
    StartGame(7);
    SetAnimations(false);
    Host.Answers.assign(16, mrOk);
    Engine.SetSeats(2, TSeat::Computer, Engine.OpponentBegins());
    Engine.SetSeats(Engine.OpponentSide(), TSeat::Peer, Engine.OpponentBegins());
    while (S.GameMode == 3 || (S.GameMode == 1 && S.Players[1].RemainingActions > 0)) PlayFirstAction(false);
    Engine.tComputerWaitTimer();
    // The friend's actions arrive while the friend holds the turn.
    Engine.SetPeerHoldsTurn(true);
    while (S.GameMode != 2 || S.Players[2].RemainingActions > 0) PlayFirstAction(true);
    EXPECT_EQ(Heard().find("your turn"), std::string::npos) << "the friend may still take an action back";
    // Their "done" arrives.
    Engine.SetPeerHoldsTurn(false);
    // The earlier check emptied the list, so this cue can only come from releasing the hold.
    EXPECT_EQ(Heard(), "[your turn]");
}

// The cue belongs to the change of turn and not to the state. Loaded against the computer, the
// position already has the person to play, so PersonsTurnComes holds and still nothing is heard.
TEST_F(SoundCueTest, NoTurnIsHeardBetweenTwoPeopleOrOnABoardLoadedSo) {
    StartGame(7);
    SetAnimations(false);
    Host.Answers.assign(16, mrOk);
    while (S.GameMode == 3 || (S.GameMode == 1 && S.Players[1].RemainingActions > 0)) PlayFirstAction(false);
    while (S.GameMode != 2 || S.Players[2].RemainingActions > 0) PlayFirstAction(false);
    EXPECT_EQ(Heard().find("your turn"), std::string::npos) << "two people at one screen";

    // The same position loaded against the computer: the person's turn
    // stands there already, it does not come.
    const auto p = ReadPosition(Engine, 1);
    ASSERT_TRUE(p);
    FakeHost otherHost;
    TTorvanelEngine other(otherHost);
    other.FormShow(1);
    other.SetSeats(2, TSeat::Computer, other.OpponentBegins());
    ASSERT_TRUE(LoadPosition(other, *p));
    ASSERT_TRUE(other.PersonsTurnComes());
    EXPECT_EQ(Names(other.TakeSoundCues()), "[]");
}

// The list is bounded, so an engine whose cues are never fetched does not grow without end. Of
// 1001 cues at most 8 remain, and the oldest go first, which is why the win added last must still
// be there.
TEST(SoundCues, AnEngineThatNobodyListensToKeepsOnlyTheLastFew) {
    TSoundCues cues;
    for (int i = 0; i < 1000; ++i) cues.Add(TSoundCue::Move);
    cues.Add(TSoundCue::Win);
    const std::vector<TSoundCue> taken = cues.Take();
    EXPECT_LE(taken.size(), 8u);
    ASSERT_FALSE(taken.empty());
    EXPECT_EQ(taken.back(), TSoundCue::Win);
    EXPECT_TRUE(cues.Empty());
}
