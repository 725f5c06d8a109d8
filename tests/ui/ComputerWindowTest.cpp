// The computer opponent in the window: a whole game against it, the person's
// side played by real clicks; "Jouer" while it thinks; closing while it
// thinks; the hint; the choice kept for the next start.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <map>
#include <sched.h>
#include <unistd.h>

#include "EngineFixture.h"
#include "PersonClicks.h"
#include "UiFixture.h"
#include "ai/Ai.h"
#include "play/Messages.h"
#include "play/PositionIo.h"
#include "rules/Position.h"
#include "rules/Turn.h"
#include "shell/ComputerPlayer.h"
#include "shell/Settings.h"

namespace torvanel::test {
namespace {

// Runs the real window against its computer opponent. The person's turns go in as clicks on the
// board, while the computer's come from its worker and the window's timers, so a test must keep
// the event loop turning and step the animations by hand until the engine says the turn has
// passed. Waits are set to zero here; a test that needs the gap before the computer takes over
// asks for it with SetComputerWait.
class ComputerWindow : public TWindowFixture {
protected:
    void SetUp() override {
        TWindowFixture::SetUp();
        Main->Computer().PauseMs = 0;
        Main->SetOpponentPace(0);
        // The computer takes the turn over at once, but where a test waits.
        SetComputerWait(0);
    }

    // The interval stands in two places, the engine's timer record and the window's own timer.
    // Both are set so that they agree, whichever one is read when the wait next starts.
    void SetComputerWait(int ms) {
        E().Timers.tComputerWait.Interval = ms;
        Main->tComputerWait.setInterval(ms);
    }

    // The opponent chosen in one window is found again by the next one, so it has to be put back
    // here. Main is null when a test has destroyed the window itself.
    void TearDown() override {
        // The next test starts with a person as the opponent.
        if (Main) Main->SetOpponent({});
    }

    void FinishAnimations() { TPersonClicks(*Main).FinishAnimations(); }
    bool Click(const TGesture& step) { return TPersonClicks(*Main).Click(step); }

    // The person plays the turn the easiest level would play in their place.
    bool PersonPlays(int side) {
        // Plans the whole turn from the position as it stands, then turns each action into
        // gestures just before clicking them, since ComputerSteps reads the engine as the earlier
        // clicks left it. Without a readable position it returns false and records no failure, so
        // callers must assert the result.
        const auto p = ReadPosition(E(), side);
        if (!p) return false;
        for (const TTurnAction& a : ChooseTurn({*p, TAiLevel::Facile, 7}))
            for (const TGesture& step : E().ComputerSteps(a, side))
                if (!Click(step)) {
                    ADD_FAILURE() << "cannot click " << DescribeTurnAction(a);
                    return false;
                }
        return true;
    }

    // Lets the computer think and play its turn, animations stepped by hand.
    void ComputerPlays() {
        // Each round lets the event loop deliver the worker's answer and the timers, then runs the
        // animations out. The turn is over only when all three hold: the engine expects nothing
        // from the computer, no answer is being played and no search is running. The guard gives
        // up after 20000 rounds of a millisecond or more, some 20 seconds at least.
        for (int guard = 0; guard < 20000; ++guard) {
            QTest::qWait(1);
            FinishAnimations();
            if (!E().ComputerToAct() && !Main->Computer().Playing() && !Main->Computer().Thinking()) return;
        }
        ADD_FAILURE() << "the computer never finished its turn";
    }

    // A walled board with the given doors, the pawns where given.
    void SetBoard(std::initializer_list<std::pair<TPoint, TPoint>> doors,
                  std::initializer_list<std::pair<int, TPoint>> pawns) {
        // Closes every door first, so the listed edges are the only open ones. Pawns that are not
        // listed stay where they were. The state is written behind the engine's back, hence the
        // explicit repaint at the end.
        E().Session.SetUp().Doors = {};
        for (const auto& [a, b] : doors) torvanel::SetEdge(E().Session.SetUp().Doors, a, b, true);
        for (const auto& [pawn, cell] : pawns) E().Session.SetUp().PawnCoord[pawn] = cell;
        Main->InvalidateBoard();
    }

    // A bare click that does not run the animations out afterwards, for a test that has to act
    // while a move is still under way. The pointer is moved there first, as a real one would be.
    void PressOn(TPoint cell) {
        const TPoint c = E().Geometry.CellToPixel(cell);
        QTest::mouseMove(Main->pbBoard, QPoint(c.X, c.Y));
        QTest::mouseClick(Main->pbBoard, Qt::LeftButton, {}, QPoint(c.X, c.Y));
    }

    // True whichever side won. The texts must match the messages to the letter, down to the
    // no-break space before the exclamation mark.
    bool Won() const {
        return Shown.contains(QStringLiteral("Vous avez gagné\u00A0!")) ||
               Shown.contains(QStringLiteral("L'ordinateur a gagné."));
    }
};

TEST_F(ComputerWindow, AWholeGameAgainstFacileEndsWithAWinner) {
    Main->cbAnimation->setChecked(true);
    Main->SetOpponent({TOpponent::Facile, 2, false});
    AnswerMessages(mrOk);
    Main->btnPlay->click();
    // One round is one side's whole turn, so the limit of 300 allows about 150 turns each.
    // Reaching it without a winner ends the loop, and the check on Won() below then fails.
    for (int turn = 0; turn < 300 && !Won(); ++turn) {
        if (E().ComputerToAct())
            ComputerPlays();
        else
            ASSERT_TRUE(PersonPlays(1)) << turn;
        ASSERT_EQ(Main->Violations, 0);
    }
    EXPECT_TRUE(Won());
    EXPECT_EQ(E().State.GameMode, 3) << "a new board follows the win";
}

TEST_F(ComputerWindow, OuiToJouerWhileItThinksGivesACleanBoard) {
    Main->SetOpponent({TOpponent::Fort, 2, false});
    AnswerMessages(mrOk);
    Main->btnPlay->click();
    // Blue's turn has to be played out first, as the computer holds green. Fort is the level here
    // because its search must still be running a millisecond later.
    ASSERT_TRUE(PersonPlays(1));
    QTest::qWait(1);
    ASSERT_TRUE(Main->Computer().Thinking()) << "green is thinking";
    ASSERT_TRUE(Main->lThinking->isVisible());

    AnswerMessages(mrYes);
    Main->btnPlay->click();
    EXPECT_TRUE(Shown.contains(QStringLiteral("Abandonner la partie\u00A0?")));
    EXPECT_EQ(E().State.GameMode, 3);
    EXPECT_FALSE(Main->Computer().Thinking()) << "the thinking stopped at once";
    // Taken once the new board is up. Comparing whole positions as text catches any late action,
    // whatever part of the board it would change.
    const std::string fresh = FormatPosition(*ReadPosition(E()));
    // Whatever was thought out for the old board never lands on this one.
    QTest::qWait(300);
    EXPECT_EQ(FormatPosition(*ReadPosition(E())), fresh);
    EXPECT_FALSE(Main->lThinking->isVisible());
}

TEST_F(ComputerWindow, TheWindowClosesWhileItThinks) {
    // The computer has side 1 and begins, so it is thinking straight after Jouer, with no turn of
    // the person's to click through.
    Main->SetOpponent({TOpponent::Fort, 1, true});
    Main->btnPlay->click();
    QTest::qWait(1);
    ASSERT_TRUE(Main->Computer().Thinking());
    Main->close();
    // Destroys the window with the search barely started. A worker that could not be stopped would
    // hang or crash the test here, before the last line is reached.
    Main.reset();
    SUCCEED() << "the worker stopped and the window went";
}

// The scheduling policy of each thread of this process, by thread id, from
// /proc (the 41st field of a task's stat line).
std::map<int, int> ThreadPolicies() {
    std::map<int, int> policies;
    for (const QString& tid : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(tid));
        // A thread may end between the listing and this open; it is then left out.
        if (!stat.open(QIODevice::ReadOnly)) continue;
        // The command name sits in parentheses and may itself hold spaces or a closing
        // parenthesis, so the split starts after the last one.
        const QByteArray line = stat.readAll();
        // The fields after the command's closing parenthesis begin at the third.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        // Index 0 is field 3, so index 38 is field 41. A line too short to hold it is passed over.
        if (fields.size() > 38) policies[tid.toInt()] = fields[38].trimmed().toInt();
    }
    return policies;
}

// A busy machine slows the computer's thinking, never the window: the search
// thread runs in the batch class, which a waking thread preempts.
TEST_F(ComputerWindow, ItThinksBelowTheWindow) {
    Main->SetOpponent({TOpponent::Fort, 1, true});
    Main->btnPlay->click();
    for (int guard = 0; guard < 5000 && !Main->Computer().Thinking(); ++guard) QTest::qWait(1);
    ASSERT_TRUE(Main->Computer().Thinking());
    auto batch = [] {
        int n = 0;
        for (const auto& [tid, policy] : ThreadPolicies()) n += policy == SCHED_BATCH;
        return n;
    };
    // The worker lowers itself as it starts.
    for (int guard = 0; guard < 2000 && batch() == 0 && Main->Computer().Thinking(); ++guard) QTest::qWait(1);
    EXPECT_EQ(batch(), 1) << "the search thread, and no other";
    // On Linux the first thread's id equals the process id, and that is the thread the window runs
    // on.
    EXPECT_EQ(ThreadPolicies()[int(getpid())], SCHED_OTHER) << "the window's thread keeps its priority";
}

TEST_F(ComputerWindow, AHintIsMarkedOnTheBoardAndEnterPlaysIt) {
    Main->SetOpponent({TOpponent::Facile, 2, false});
    AnswerMessages(mrOk);
    Main->btnPlay->click();
    ASSERT_TRUE(Main->btnHint->isVisible());
    const std::string before = FormatPosition(*ReadPosition(E()));
    Main->btnHint->click();
    // The pointer moves over the board meanwhile: the hint still comes.
    for (int x = 100; x < 600; x += 50) QTest::mouseMove(Main->pbBoard, QPoint(x, 300));
    for (int guard = 0; guard < 5000 && Main->Computer().Thinking(); ++guard) QTest::qWait(1);
    QTest::qWait(1);
    ASSERT_TRUE(E().HintShown());
    EXPECT_TRUE(E().HintMark().PawnRing.Visible) << "the advised pawn is ringed";
    EXPECT_TRUE(Shown.isEmpty()) << "no message box for a hint";
    EXPECT_EQ(FormatPosition(*ReadPosition(E())), before) << "nothing was played";
    // It stays while the pointer moves over the board.
    for (int x = 600; x > 100; x -= 40) QTest::mouseMove(Main->pbBoard, QPoint(x, 400));
    EXPECT_TRUE(E().HintMark().Visible());

    // Worked out before Enter is pressed, while the hint still holds its action: the rules applied
    // to the present position say what the engine must arrive at.
    TPosition expected = *ReadPosition(E());
    ApplyTurnAction(expected, E().Input.Hint.Action);
    QTest::keyClick(Main.get(), Qt::Key_Return);
    // The hint is played in steps, each set off by a timer that is fired by hand here. Animations
    // are run out before every step, and once more after the loop for the last one.
    for (int guard = 0; guard < 100 && E().Timers.tHintStep.Enabled; ++guard) {
        FinishAnimations();
        Main->Run([&] { E().tHintStepTimer(); });
    }
    FinishAnimations();
    EXPECT_EQ(FormatPosition(*ReadPosition(E())), FormatPosition(expected)) << "the advised action, played";
    EXPECT_FALSE(E().HintShown());
}

TEST_F(ComputerWindow, AnnulerWhileItThinksOrWaitsGivesTheHintBackAtOnce) {
    for (const TOpponent level : {TOpponent::Fort, TOpponent::Facile}) {
        SCOPED_TRACE(level == TOpponent::Fort ? "thinking" : "waiting with its answer");
        Main->SetOpponent({level, 2, false});
        SetComputerWait(1000);
        // Yes, because in the second round Jouer may ask whether to abandon the game left from the
        // first.
        AnswerMessages(mrYes);
        Main->btnPlay->click();
        ASSERT_TRUE(PersonPlays(1));
        // Facile answers within a few milliseconds and then waits.
        QTest::qWait(level == TOpponent::Fort ? 1 : 150);
        ASSERT_TRUE(E().ComputerToAct());
        EXPECT_EQ(E().State.GameMode, 1) << "the turn is not taken over yet";
        EXPECT_TRUE(Main->lThinking->isVisible());
        EXPECT_FALSE(Main->btnHint->isEnabled());
        ASSERT_TRUE(Main->btnUndo->isEnabled());
        Main->btnUndo->click();
        FinishAnimations();
        EXPECT_FALSE(E().ComputerToAct());
        EXPECT_FALSE(Main->Computer().Thinking());
        EXPECT_FALSE(Main->Computer().Playing());
        EXPECT_FALSE(Main->lThinking->isVisible());
        EXPECT_TRUE(Main->btnHint->isEnabled()) << "without any pointer movement";
        // Longer than the 1000 ms wait, so a timer or an answer that had outlived the undo would
        // have shown itself by now.
        QTest::qWait(1200);
        EXPECT_EQ(E().State.GameMode, 1) << "nothing of the computer's came after";
        EXPECT_GE(E().State.Players[1].RemainingActions, 1);
    }
}

TEST_F(ComputerWindow, ItTakesTheTurnOverAboutASecondAfterThePersonsLastAction) {
    Main->SetOpponent({TOpponent::Facile, 2, false});
    SetComputerWait(1000);
    AnswerMessages(mrOk);
    Main->btnPlay->click();
    ASSERT_TRUE(PersonPlays(1));
    QElapsedTimer clock;
    clock.start();
    // The clock starts only after the last click has returned, when part of the wait may already
    // have passed; hence a lower bound of 900 ms rather than 1000. The upper bound leaves room for
    // a slow machine.
    while (E().State.GameMode == 1 && clock.elapsed() < 5000) {
        QTest::qWait(5);
        // Asked again because the turn may have changed hands during the wait just above; the
        // label is only required while blue's turn lasts.
        if (E().State.GameMode == 1) {
            EXPECT_TRUE(Main->lThinking->isVisible());
        }
    }
    EXPECT_EQ(E().State.GameMode, 2);
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_LT(clock.elapsed(), 2500);
}

TEST_F(ComputerWindow, TheChoiceIsKeptForTheNextStart) {
    Main->SetOpponent({TOpponent::Moyen, 1, true});
    // The first window is gone before the second is built, so the choice cannot have been carried
    // over in the window itself.
    Main.reset();
    Main = std::make_unique<TTorvanelMain>();
    const TOpponentChoice c = Main->Computer().Choice();
    EXPECT_EQ(c.Opponent, TOpponent::Moyen);
    EXPECT_EQ(c.ComputerSide, 1);
    EXPECT_TRUE(c.ComputerBegins);
    EXPECT_EQ(Main->btnOpponent->text(), QStringLiteral("A&dversaire\u00A0: moyen ▾"));
    EXPECT_EQ(Main->Engine().OpponentSide(), 1);
}

TEST_F(ComputerWindow, ThePersonsTurnBeginsWhenTheComputersEnds) {
    Main->cbAnimation->setChecked(false);
    Main->SetOpponent({TOpponent::Facile, 2, true});
    AnswerMessages(mrOk);
    Main->btnPlay->click();
    ComputerPlays();
    // A win would put a new board in place of blue's turn, and the checks below would mean
    // nothing.
    ASSERT_FALSE(Won());
    EXPECT_EQ(E().State.GameMode, 1) << "blue's turn has begun";
    EXPECT_EQ(Main->lNbActionsB->text().toStdString(), "4");
    EXPECT_EQ(Main->lNbActionsG->text().toStdString(), "") << "the computer's 0 goes";
    EXPECT_TRUE(Main->lPrompt->isVisible());
    EXPECT_EQ(Main->lPrompt->text().toStdString(), msg::PromptYourTurn);
    QTest::keyClick(Main.get(), Qt::Key_J);
    EXPECT_EQ(Main->lPrompt->text().toStdString(), msg::NoYellowToSpend) << "blue holds none";
    EXPECT_EQ(Main->Violations, 0);
}

TEST_F(ComputerWindow, CtrlZDuringTheLastActionsAnimationTakesItBackBeforeTheComputerBegins) {
    Main->cbAnimation->setChecked(true);
    Main->SetOpponent({TOpponent::Facile, 2, false});
    SetComputerWait(1000);
    AnswerMessages(mrOk);
    Main->btnPlay->click();
    // Pawn 1 can step from (4,4) to (4,5) and back, which uses two actions. Pawn 2 is not listed
    // and stands on its start cell (0,1), with the door to (0,2) open for the third.
    SetBoard({{{4, 4}, {4, 5}}, {{0, 1}, {0, 2}}, {{6, 6}, {6, 7}}}, {{1, {4, 4}}, {3, {6, 6}}});
    ASSERT_TRUE(Click({TGestureKind::SelectPawn, ActionNone, {}, 1, 0}));
    ASSERT_TRUE(Click({TGestureKind::Action, ActionMove, {4, 5}, 0, 0}));
    ASSERT_TRUE(Click({TGestureKind::Action, ActionMove, {4, 4}, 0, 0}));
    ASSERT_EQ(E().State.CurPawn, 2) << "the lock hands the last action to pawn 2";
    // PressOn rather than Click, since the key must arrive while this move is still being
    // animated.
    PressOn({0, 2});
    ASSERT_TRUE(E().Animating);
    QTest::keyClick(Main.get(), Qt::Key_Z, Qt::ControlModifier);
    FinishAnimations();
    // Outlasts the 1000 ms wait. Of the three moves two then remain, and pawn 2 is back on (0,1).
    QTest::qWait(1300);
    EXPECT_EQ(E().State.GameMode, 1) << "the computer did not begin";
    EXPECT_EQ(E().State.Players[1].Actions.size(), 2u) << "the last move was taken back";
    EXPECT_EQ(E().State.PawnCoord[2], (TPoint{0, 1}));
}

TEST_F(ComputerWindow, BehindTheEndOfGameMessageTheWonGameShows) {
    Main->cbAnimation->setChecked(false);
    Main->SetOpponent({TOpponent::Facile, 2, false});
    Main->btnPlay->click();
    // Pawn 2 already stands on (8,9) and pawn 1 is one open door away from (9,8), the move that
    // wins.
    SetBoard({{{9, 7}, {9, 8}}}, {{1, {9, 7}}, {2, {8, 9}}, {3, {5, 5}}, {4, {6, 6}}});
    ASSERT_TRUE(Click({TGestureKind::SelectPawn, ActionNone, {}, 1, 0}));
    ASSERT_TRUE(Main->btnHint->isEnabled());
    // Both start as true so that the checks below can pass only on values read while the message
    // was up.
    bool seen = false, undo = true, hint = true;
    QString prompt;
    QTimer look;
    // The winning click does not return until the message is closed, so the window has to be
    // looked at from inside. This timer fires in the message's own event loop, does nothing until
    // the form is visible, notes the state of the window, then closes the form and so lets the
    // click finish.
    QObject::connect(&look, &QTimer::timeout, Main.get(), [&] {
        if (!Main->MessageForm().isVisible()) return;
        seen = true;
        undo = Main->btnUndo->isEnabled();
        hint = Main->btnHint->isEnabled();
        prompt = Main->lPrompt->isVisible() ? Main->lPrompt->text() : QString();
        Main->MessageForm().done(mrOk);
    });
    look.start(5);
    ASSERT_TRUE(Click({TGestureKind::Action, ActionMove, {9, 8}, 0, 0}));
    ASSERT_TRUE(seen);
    EXPECT_FALSE(undo) << "nothing of a won game is taken back";
    EXPECT_FALSE(hint) << "no advice for a won game";
    EXPECT_EQ(prompt.toStdString(), "") << "no new board is offered yet";
    EXPECT_EQ(E().State.GameMode, 3);
}

}  // namespace
}  // namespace torvanel::test
