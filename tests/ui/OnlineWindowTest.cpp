// Two main windows in one process play over a real Prosody on loopback, TLS
// on: the invitation, both boards alike, each side's clicks played on the
// other screen, "Annuler" on both, the turn handed over only once its side
// is done, and "Jouer" giving the game up on both screens.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "net/Boards.h"
#include "net/Server.h"
#include "PersonClicks.h"
#include "ai/Ai.h"
#include "play/Messages.h"
#include "play/PositionIo.h"
#include "rules/Position.h"
#include "shell/MessageForm.h"
#include "shell/OnlinePlayer.h"
#include "shell/HistoryKeeper.h"
#include "shell/Widgets.h"
#include "shell/Settings.h"

namespace torvanel::test {
namespace {

class OnlineWindow : public TServerSuite {
protected:
    struct TSeat {
        std::unique_ptr<TTorvanelMain> Main;
        QStringList Shown;  // the messages answered
        TTorvanelEngine& E() { return Main->Engine(); }
        TOnlinePlayer& Online() { return static_cast<TOnlinePlayer&>(*Main->Online()); }
    };

    void SetUp() override {
        OpenWindow(Alice, 0);
        OpenWindow(Bob, 1100);
        // Every message box is answered "Oui" and noted.
        QObject::connect(&Answering, &QTimer::timeout, [this] {
            for (TSeat* seat : {&Alice, &Bob}) {
                if (!seat->Main || !seat->Main->MessageForm().isVisible()) continue;
                seat->Shown << seat->Main->MessageForm().lMessage->text();
                seat->Main->MessageForm().done(mrYes);
            }
        });
        Answering.start(10);
    }

    // The seat's window, side by side with the other's so that a click meant
    // for one never lands on the other. Alice's keeps its game as a
    // player's does, online game included.
    void OpenWindow(TSeat& seat, int left) {
        seat.Main = std::make_unique<TTorvanelMain>();
        if (&seat == &Alice) seat.Main->KeepAcrossRuns(Kept.filePath(QStringLiteral("settings.conf")), KeptGame());
        seat.Main->UseOnline(std::make_unique<TOnlinePlayer>(*seat.Main));
        if (&seat == &Alice) seat.Online().KeepIn(Kept.filePath(QStringLiteral("online.txt")));
        seat.Online().SetCaFile(Dir->path() + QStringLiteral("/ca.pem"));
        seat.Online().PauseMs = 0;
        seat.Main->SetOpponentPace(0);
        seat.Main->setGeometry(left, 0, 1000, 700);
        seat.Main->show();
        seat.Main->Run([&] { seat.E().tResizeTimer(); });
        seat.Main->cbAnimation->setChecked(true);
        // The turn passes as soon as its side's last action is complete.
        seat.E().Timers.tComputerWait.Interval = 0;
        seat.Main->tComputerWait.setInterval(0);
    }

    void Connect(TSeat& seat, const char* name, bool remember) {
        const QString n = QString::fromLatin1(name);
        seat.Online().Connect(n + QStringLiteral("@localhost"), Passwords.value(n),
                              QStringLiteral("127.0.0.1:%1").arg(Port), remember);
    }

    void TearDown() override {
        for (TSeat* seat : {&Alice, &Bob}) seat->Main.reset();
    }

    // Alice asks for her password to be kept; no keyring answers here.
    void ConnectBoth() {
        Connect(Alice, "alice", true);
        Connect(Bob, "bob", false);
        ASSERT_TRUE(WaitFor([&] { return Alice.Online().Connected() && Bob.Online().Connected(); }))
            << Alice.Online().ConnectionLine().toStdString() << " / " << Bob.Online().ConnectionLine().toStdString();
    }

    // Alice invites Bob; Bob accepts.
    void StartGame(int32_t aliceSide, bool aliceBegins) {
        ASSERT_TRUE(Alice.Online().Invite(QStringLiteral("bob@localhost"), aliceSide, aliceBegins));
        ASSERT_TRUE(WaitFor([&] { return Bob.Online().Invited(); }));
        Bob.Online().AnswerInvitation(true);
        ASSERT_TRUE(WaitFor([&] { return Alice.Online().InGame() && Bob.Online().InGame(); }));
    }

    // The two boards stand in one position once both are at rest (one may
    // have handed the turn over already, the other not yet), and both keep
    // one record.
    bool Agree() {
        return WaitFor([&] {
            for (TSeat* seat : {&Alice, &Bob}) TPersonClicks(*seat->Main).FinishAnimations();
            const auto a = ReadPosition(Alice.E()), b = ReadPosition(Bob.E());
            return a && b &&
                   FormatPosition(ByActions(PositionToPlay(*a))) == FormatPosition(ByActions(PositionToPlay(*b))) &&
                   Alice.Online().Current() && Bob.Online().Current() &&
                   FormatRecord(Alice.Online().Current()->Recorder().Record()) ==
                       FormatRecord(Bob.Online().Current()->Recorder().Record());
        });
    }

    // The seat's person plays the turn the easiest level would, by clicks.
    void PersonPlays(TSeat& seat, uint64_t seed) {
        const int32_t side = seat.Online().MySide();
        ASSERT_TRUE(WaitFor([&] {
            TPersonClicks(*seat.Main).FinishAnimations();
            const auto p = ReadPosition(seat.E(), side);
            return p && p->Side == side && !seat.E().ComputerBarsPawn(FirstPawnOf(side));
        })) << "the turn never came to side "
            << side;
        const auto p = ReadPosition(seat.E(), side);
        TPersonClicks hands(*seat.Main);
        // A person has a moment after the budget is spent for a late yellow
        // pellet: the turn is not handed over between the turn's clicks.
        seat.Main->tComputerWait.setInterval(60000);
        for (const TTurnAction& a : ChooseTurn({*p, TAiLevel::Facile, seed}))
            for (const TGesture& step : seat.E().ComputerSteps(a, side))
                ASSERT_TRUE(hands.Click(step)) << DescribeTurnAction(a);
        // Then at once (a running wait starts again with the new interval).
        seat.Main->tComputerWait.setInterval(0);
    }

    QString KeptGame() const { return Kept.filePath(QStringLiteral("game.sav")); }

    QTemporaryDir Kept;
    TSeat Alice, Bob;
    QTimer Answering;
};

TEST_F(OnlineWindow, TwoScreensPlayOneGameTurnByTurn) {
    ConnectBoth();
    // Whether a keyring took Alice's password or not, no file of the
    // process's home holds it.
    QTest::qWait(200);
    QDirIterator files(QDir::homePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    int read = 0;
    while (files.hasNext()) {
        QFile f(files.next());
        if (!f.open(QIODevice::ReadOnly)) continue;
        ++read;
        EXPECT_FALSE(f.readAll().contains(Passwords.value(QStringLiteral("alice")).toUtf8()))
            << f.fileName().toStdString();
    }
    EXPECT_GT(read, 0) << "the settings were written";
    StartGame(sdGreen, false);
    EXPECT_EQ(Alice.Online().MySide(), sdGreen);
    EXPECT_EQ(Bob.Online().MySide(), sdBlue);
    ASSERT_TRUE(Agree());
    EXPECT_EQ(Alice.E().State.GameMode, gmFreshBoard);
    // Bob begins: Alice's pawns do not answer her clicks meanwhile.
    EXPECT_TRUE(Alice.E().ComputerBarsPawn(FirstPawnOf(sdGreen)));
    EXPECT_TRUE(Alice.Main->lOnline->text().contains(QStringLiteral("bob@localhost")));

    for (int turn = 0; turn < 6; ++turn) {
        SCOPED_TRACE(turn);
        TSeat& seat = turn % 2 == 0 ? Bob : Alice;
        PersonPlays(seat, 11 + turn);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(Agree()) << FormatRecord(Alice.Online().Current()->Recorder().Record()) << "\n"
                             << FormatRecord(Bob.Online().Current()->Recorder().Record());
        if (Alice.E().State.GameMode == gmNoGame) break;
    }
    EXPECT_GE(Alice.Online().Current()->Recorder().Record().Turns.size(), 6u);
    // A game against a friend is never kept as a game at one screen.
    EXPECT_FALSE(QFile::exists(KeptGame()));

    // Bob leaves: Alice's screen says so.
    EXPECT_NE(Alice.Online().PeerState(), QStringLiteral("hors ligne"));
    Bob.Online().Disconnect();
    EXPECT_TRUE(WaitFor([&] { return Alice.Online().PeerState() == QStringLiteral("hors ligne"); }));
    EXPECT_TRUE(Alice.Main->lOnline->text().contains(QStringLiteral("hors ligne")));
}

// From the invitation to the win, by clicks on both screens: both announce
// the same winner with the game's own words, and draw a new board.
TEST_F(OnlineWindow, AWholeGameEndsWithTheSameWinnerOnBothScreens) {
    ConnectBoth();
    StartGame(sdBlue, true);
    ASSERT_TRUE(Agree());
    auto over = [&] { return !Alice.Online().InGame() || !Bob.Online().InGame(); };
    for (int turn = 0; turn < 400 && !over(); ++turn) {
        SCOPED_TRACE(turn);
        const auto p = ReadPosition(Alice.E());
        ASSERT_TRUE(p);
        TSeat& seat = PositionToPlay(*p).Side == Alice.Online().MySide() ? Alice : Bob;
        PersonPlays(seat, 101 + uint64_t(turn));
        if (HasFatalFailure()) return;
        if (!over()) {
            ASSERT_TRUE(Agree());
        }
    }
    ASSERT_TRUE(WaitFor([&] { return !Alice.Online().InGame() && !Bob.Online().InGame(); })) << "the game never ended";
    // Each screen names the winner from its own seat.
    const QString won = QString::fromUtf8(msg::PersonWins), lost = QString::fromUtf8(msg::PeerWins);
    ASSERT_TRUE(WaitFor([&] {
        return (Alice.Shown.contains(won) || Alice.Shown.contains(lost)) &&
               (Bob.Shown.contains(won) || Bob.Shown.contains(lost));
    })) << Alice.Shown.join(u'|').toStdString()
        << " / " << Bob.Shown.join(u'|').toStdString();
    EXPECT_EQ(Alice.Shown.contains(won), Bob.Shown.contains(lost));
    EXPECT_EQ(Alice.Shown.contains(lost), Bob.Shown.contains(won));
    EXPECT_NE(Alice.Shown.contains(won), Alice.Shown.contains(lost)) << "one winner";
    for (TSeat* seat : {&Alice, &Bob}) EXPECT_EQ(seat->E().State.GameMode, gmFreshBoard);
}

TEST_F(OnlineWindow, AnnulerTakesBackOnBothScreensAndJouerGivesTheGameUp) {
    ConnectBoth();
    StartGame(sdBlue, true);
    ASSERT_TRUE(Agree());
    // Alice acts once, then takes it back with "Annuler".
    const auto p = ReadPosition(Alice.E(), sdBlue);
    ASSERT_TRUE(p);
    const TTurnAction first = TurnActions(*p).front();
    TPersonClicks hands(*Alice.Main);
    for (const TGesture& step : Alice.E().ComputerSteps(first, sdBlue)) ASSERT_TRUE(hands.Click(step));
    ASSERT_TRUE(Agree());
    ASSERT_EQ(Bob.Online().Current()->Recorder().Record().Turns.back().Entries.size(), 1u);
    // Bob's "Annuler" does nothing: the action is not his.
    QTest::mouseClick(Bob.Main->btnUndo, Qt::LeftButton);
    ASSERT_TRUE(Agree());
    EXPECT_EQ(Bob.Online().Current()->Recorder().Record().Turns.back().Entries.size(), 1u);
    QTest::mouseClick(Alice.Main->btnUndo, Qt::LeftButton);
    ASSERT_TRUE(Agree());
    EXPECT_TRUE(Bob.Online().Current()->Recorder().Record().Turns.back().Entries.empty());

    // "Jouer" on Alice's screen asks, gives the game up, and Bob is told.
    QTest::mouseClick(Alice.Main->btnPlay, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return !Alice.Online().InGame() && !Bob.Online().InGame(); }));
    EXPECT_TRUE(Alice.Shown.contains(QStringLiteral("Abandonner la partie\u00A0?")));
    ASSERT_TRUE(WaitFor([&] {
        return Bob.Shown.contains(
            QStringLiteral("Votre adversaire a abandonné la partie\u00A0: vous avez gagné\u00A0!"));
    })) << Bob.Shown.join(u'|').toStdString();
    // Both screens are their own again: a person or the computer, as chosen.
    EXPECT_EQ(Alice.E().OpponentSide(), 0);
    EXPECT_EQ(Bob.E().OpponentSide(), 0);
}

// A won game is kept on both screens with the same winner and record.
TEST_F(OnlineWindow, AWonGameIsInBothHistories) {
    ConnectBoth();
    StartGame(sdGreen, false);
    ASSERT_TRUE(Agree());
    auto over = [&] { return !Alice.Online().InGame() || !Bob.Online().InGame(); };
    std::string record;
    for (int turn = 0; turn < 400 && !over(); ++turn) {
        SCOPED_TRACE(turn);
        const auto p = ReadPosition(Alice.E());
        ASSERT_TRUE(p);
        TSeat& seat = PositionToPlay(*p).Side == Alice.Online().MySide() ? Alice : Bob;
        PersonPlays(seat, 201 + uint64_t(turn));
        if (HasFatalFailure()) return;
        if (Alice.Online().InGame()) record = FormatRecord(Alice.Online().Current()->Recorder().Record());
        if (!over()) {
            ASSERT_TRUE(Agree());
        }
    }
    ASSERT_TRUE(WaitFor([&] { return !Alice.Online().InGame() && !Bob.Online().InGame(); })) << "the game never ended";
    const THistoryEntry* alice = Alice.Main->History().LastFinished();
    const THistoryEntry* bob = Bob.Main->History().LastFinished();
    ASSERT_TRUE(alice && bob);
    for (const THistoryEntry* e : {alice, bob}) {
        EXPECT_EQ(e->End, TGameEnd::Won);
        EXPECT_EQ(ReplayRecord(e->Record)->State.GameMode, gmNoGame);
    }
    EXPECT_EQ(alice->Side, bob->Side);
    EXPECT_EQ(alice->Record, bob->Record);
    // The last line seen may go on with the winning move.
    if (!record.empty()) record.pop_back();
    EXPECT_EQ(FormatRecord(alice->Record).substr(0, record.size()), record) << "the record up to the last move";
    EXPECT_EQ(alice->Blue.Address, "bob@localhost");
    EXPECT_EQ(alice->Green.Kind, TSeatKind::Person);
    EXPECT_EQ(bob->Green.Address, "alice@localhost");
    EXPECT_EQ(bob->Blue.Kind, TSeatKind::Person);
    for (TSeat* seat : {&Alice, &Bob}) EXPECT_EQ(seat->Main->History().Games().Entries().size(), 1u);
}

// A game given up is kept on both screens, each with the friend's address,
// the side that gave it up and the game's whole record.
TEST_F(OnlineWindow, AGameGivenUpIsInBothHistories) {
    ConnectBoth();
    StartGame(sdBlue, true);
    ASSERT_TRUE(Agree());
    const auto p = ReadPosition(Alice.E(), sdBlue);
    ASSERT_TRUE(p);
    TPersonClicks hands(*Alice.Main);
    for (const TGesture& step : Alice.E().ComputerSteps(TurnActions(*p).front(), sdBlue))
        ASSERT_TRUE(hands.Click(step));
    ASSERT_TRUE(Agree());
    const std::string record = FormatRecord(Bob.Online().Current()->Recorder().Record());
    QTest::mouseClick(Alice.Main->btnPlay, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return !Alice.Online().InGame() && !Bob.Online().InGame(); }));
    const THistorySide bob{TSeatKind::Online, {}, "bob@localhost"}, alice{TSeatKind::Online, {}, "alice@localhost"};
    for (TSeat* seat : {&Alice, &Bob}) {
        const auto& games = seat->Main->History().Games().Entries();
        ASSERT_EQ(games.size(), 1u) << (seat == &Alice ? "Alice" : "Bob");
        EXPECT_EQ(games[0].End, TGameEnd::Abandoned);
        EXPECT_EQ(games[0].Side, sdBlue) << "Alice gave it up";
        EXPECT_EQ(FormatRecord(games[0].Record), record);
    }
    EXPECT_EQ(Alice.Main->History().Games().Entries()[0].Green, bob);
    EXPECT_EQ(Alice.Main->History().Games().Entries()[0].Blue, THistorySide{});
    EXPECT_EQ(Bob.Main->History().Games().Entries()[0].Blue, alice);
    EXPECT_EQ(Bob.Main->History().Games().Entries()[0].Green, THistorySide{});
}

// Alice closes her game mid-turn and starts it again: the game comes back
// from what her window kept, she connects, and both screens go on with it.
TEST_F(OnlineWindow, AGameClosedMidTurnGoesOnOnceStartedAgain) {
    ConnectBoth();
    StartGame(sdBlue, true);
    ASSERT_TRUE(Agree());
    auto act = [&] {
        const auto p = ReadPosition(Alice.E(), sdBlue);
        ASSERT_TRUE(p);
        TPersonClicks hands(*Alice.Main);
        for (const TGesture& step : Alice.E().ComputerSteps(TurnActions(*p).front(), sdBlue))
            ASSERT_TRUE(hands.Click(step));
    };
    act();
    ASSERT_TRUE(Agree());
    const std::string record = FormatRecord(Bob.Online().Current()->Recorder().Record());
    Alice.Main->close();
    Alice.Main.reset();
    ASSERT_TRUE(QFile::exists(Kept.filePath(QStringLiteral("online.txt"))));

    OpenWindow(Alice, 0);
    ASSERT_TRUE(WaitFor([&] { return Alice.Online().InGame(); })) << Alice.Online().LastLine().toStdString();
    EXPECT_EQ(FormatRecord(Alice.Online().Current()->Recorder().Record()), record);
    Connect(Alice, "alice", false);
    ASSERT_TRUE(Agree());
    act();
    ASSERT_TRUE(Agree());
    EXPECT_EQ(Bob.Online().Current()->Recorder().Record().Turns.back().Entries.size(), 2u);
}

// Bytes this process has written so far, to files and sockets alike.
uint64_t BytesWritten() {
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("wchar: ")) return line.mid(7).toULongLong();
    return 0;
}

// A second login on Bob's account (a phone, a second program) beside his
// window, once each side has played a turn.
class OnlineWindowSecondLogin : public OnlineWindow {
protected:
    void SetUp() override {
        OnlineWindow::SetUp();
        ConnectBoth();
        StartGame(sdBlue, true);
        ASSERT_TRUE(Agree());
        for (TSeat* seat : {&Alice, &Bob, &Alice}) {
            PersonPlays(*seat, 31);
            if (HasFatalFailure()) return;
            ASSERT_TRUE(Agree());
        }
        Other.Connected = [this] { Up = true; };
        Other.Connect(Account(QStringLiteral("bob")));
        ASSERT_TRUE(WaitFor([&] { return Up; }));
    }
    void TearDown() override {
        Other.Disconnect();
        OnlineWindow::TearDown();
    }
    // From the second login to Alice, or to `to`.
    void Send(const TGameMessage& m, const QString& to = QStringLiteral("alice@localhost")) {
        ASSERT_TRUE(Other.SendGame(to, FormatGameMessage(m), QString()));
    }
    // What this process writes while `flood` goes to Alice, beyond what the
    // same flood to Eve, who plays no game, costs the second login itself.
    uint64_t WrittenBeyondTheFlood(const std::function<void(const QString& to)>& flood,
                                   const std::function<bool()>& over) {
        const QString eve = QStringLiteral("eve@localhost");
        const uint64_t start = BytesWritten();
        flood(eve);
        QTest::qWait(300);
        const uint64_t own = BytesWritten() - start;
        const uint64_t before = BytesWritten();
        flood(QStringLiteral("alice@localhost"));
        EXPECT_TRUE(WaitFor(over));
        QTest::qWait(300);
        const uint64_t all = BytesWritten() - before;
        return all > own ? all - own : 0;
    }
    // Both screens stop the game, each saying so, and Alice's kept game is
    // set aside for her rather than deleted.
    void ExpectBothStopped() {
        ASSERT_TRUE(WaitFor([&] { return !Alice.Online().InGame() && !Bob.Online().InGame(); }))
            << Alice.Online().LastLine().toStdString() << " / " << Bob.Online().LastLine().toStdString();
        for (TSeat* seat : {&Alice, &Bob}) {
            EXPECT_TRUE(seat->Online().LastLine().startsWith(QStringLiteral("La partie en ligne est arrêtée")))
                << seat->Online().LastLine().toStdString();
            ASSERT_TRUE(WaitFor([&] { return !seat->Shown.isEmpty(); }));
            EXPECT_TRUE(seat->Shown.back().startsWith(QStringLiteral("La partie en ligne est arrêtée")))
                << seat->Shown.back().toStdString();
            EXPECT_EQ(seat->E().OpponentSide(), 0);
        }
        EXPECT_FALSE(QFile::exists(Kept.filePath(QStringLiteral("online.txt"))));
        const QStringList aside = QDir(Kept.path()).entryList({QStringLiteral("online-*.txt")});
        ASSERT_EQ(aside.size(), 1) << aside.join(u' ').toStdString();
        QFile kept(Kept.filePath(aside.front()));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_TRUE(TOnlineGame::Restore(kept.readAll().toStdString()));
    }
    const TOnlineGame& Bobs() { return *Bob.Online().Current(); }

    TXmppClient Other;
    bool Up = false;
};

// The second login sends Bob's first message again and again, then a move
// of Bob's under his next number before he plays: Alice's window answers
// the copies with nothing. When Bob's real move comes, the two sides hold
// different moves under one number, and both stop.
TEST_F(OnlineWindowSecondLogin, AForgedMoveStopsBothScreensAndCopiesCostNothing) {
    const std::string text = Bobs().SaveText();
    const size_t at = text.find("\nsent ") + 6;
    const auto first = ParseGameMessage(QString::fromStdString(text.substr(at, text.find('\n', at) - at)));
    ASSERT_TRUE(first);
    const auto p = ReadPosition(Bob.E(), sdGreen);
    ASSERT_TRUE(p);
    const std::vector<TTurnAction> offered = TurnActions(*p);
    ASSERT_GE(offered.size(), 2u);
    const TGameMessage forged = GameMessage(Bobs().Game(), gmkAction, Alice.Online().Current()->ReceivedCount() + 1,
                                            DescribeTurnAction(offered.back()));
    const std::string agreed = FormatRecord(Alice.Online().Current()->Recorder().Record());
    const uint64_t written = WrittenBeyondTheFlood(
        [&](const QString& to) {
            for (int i = 0; i < 3000; ++i) Send(*first, to);
            Send(forged, to);
            for (int i = 0; i < 3000; ++i) Send(forged, to);
        },
        // Alice took the forged move: the record is the peer's word.
        [&] {
            return Alice.Online().InGame() && FormatRecord(Alice.Online().Current()->Recorder().Record()) != agreed;
        });
    EXPECT_LT(written, 256u << 10) << "bytes written by both windows while Alice was flooded";

    TPersonClicks hands(*Bob.Main);
    for (const TGesture& step : Bob.E().ComputerSteps(offered.front(), sdGreen)) ASSERT_TRUE(hands.Click(step));
    ExpectBothStopped();
}

// The second login sends "Annuler" under numbers Bob never reached: Alice
// asks once for what is missing, Bob knows he never sent it, and both
// screens stop at once rather than ask and resend for ever.
TEST_F(OnlineWindowSecondLogin, NumbersTheOpponentNeverReachedStopBothScreensCheaply) {
    const std::string game = Bobs().Game();
    const uint64_t written = WrittenBeyondTheFlood(
        [&](const QString& to) {
            for (int i = 0; i < 3000; ++i) Send(GameMessage(game, gmkUndo, 5000 + uint32_t(i)), to);
        },
        [&] { return !Alice.Online().InGame() && !Bob.Online().InGame(); });
    EXPECT_LT(written, 256u << 10) << "bytes written by both windows while Alice was flooded";
    ExpectBothStopped();
}

// A stopped game is kept on both screens as stopped; "Jouer" on the board it
// left keeps nothing more.
TEST_F(OnlineWindowSecondLogin, AStoppedGameIsInBothHistories) {
    const std::string record = FormatRecord(Bobs().Recorder().Record());
    Send(GameMessage(Bobs().Game(), gmkUndo, 5000));
    ASSERT_TRUE(WaitFor([&] { return !Alice.Online().InGame() && !Bob.Online().InGame(); }));
    for (TSeat* seat : {&Alice, &Bob}) {
        ASSERT_TRUE(WaitFor([&] { return !seat->Shown.isEmpty(); }));
        const auto& games = seat->Main->History().Games().Entries();
        ASSERT_EQ(games.size(), 1u) << (seat == &Alice ? "Alice" : "Bob");
        EXPECT_EQ(games[0].End, TGameEnd::Stopped);
        EXPECT_EQ(games[0].Side, 0);
        EXPECT_EQ(FormatRecord(games[0].Record), record);
    }
    EXPECT_EQ(Alice.Main->History().Games().Entries()[0].Green.Address, "bob@localhost");
    EXPECT_EQ(Bob.Main->History().Games().Entries()[0].Blue.Address, "alice@localhost");
    QTest::mouseClick(Alice.Main->btnPlay, Qt::LeftButton);
    EXPECT_EQ(Alice.E().State.GameMode, gmFreshBoard);
    EXPECT_EQ(Alice.Main->History().Games().Entries().size(), 1u);
}

// A server on this machine that offers no TLS: the dialog says so and
// offers a plain connection, which the player's click makes and the
// settings remember for that server.
TEST_F(OnlineWindow, AServerOnThisMachineWithoutTlsIsReachedOnThePlayersChoice) {
    const TPlainServer server;
    ASSERT_TRUE(server.Up);
    TOnlinePlayer& online = Alice.Online();
    online.ShowDialog();
    TOnlineDialog* dialog = online.Dialog();
    ASSERT_TRUE(dialog);
    const QString where = QStringLiteral("127.0.0.1:%1").arg(server.Port);
    auto connect = [&] {
        online.Connect(QStringLiteral("alice@localhost"), server.Password, where, false);
        return WaitFor([&] { return !online.Connecting(); });
    };
    ASSERT_TRUE(connect());
    EXPECT_FALSE(online.Connected());
    EXPECT_TRUE(online.PlainOffered());
    EXPECT_TRUE(dialog->btnPlain->isVisible());
    EXPECT_TRUE(dialog->lStatus->text().contains(QStringLiteral("n'offre pas de connexion chiffrée")))
        << dialog->lStatus->text().toStdString();
    // The two lines are whole: the dialog grew for them.
    EXPECT_GE(dialog->lStatus->height(), dialog->lStatus->heightForWidth(dialog->lStatus->width()));

    QTest::mouseClick(dialog->btnPlain, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return online.Connected(); })) << online.ConnectionLine().toStdString();
    EXPECT_FALSE(dialog->btnPlain->isVisible());
    online.Disconnect();
    ASSERT_TRUE(WaitFor([&] { return !online.Connected(); }));
    // Chosen once for that server: the next connection goes at once.
    ASSERT_TRUE(connect());
    EXPECT_TRUE(online.Connected()) << online.ConnectionLine().toStdString();
    EXPECT_FALSE(online.PlainOffered());
    online.Disconnect();
    ASSERT_TRUE(WaitFor([&] { return !online.Connected(); }));

    // Then a server with TLS whose certificate no authority known here
    // signed: its fingerprint is shown whole, as openssl prints it, with the
    // button to trust it.
    online.SetCaFile({});
    online.Connect(QStringLiteral("alice@localhost"), Passwords.value(QStringLiteral("alice")),
                   QStringLiteral("127.0.0.1:%1").arg(Port), false);
    ASSERT_TRUE(WaitFor([&] { return !online.Connecting(); }));
    ASSERT_FALSE(online.UntrustedFingerprint().isEmpty()) << online.ConnectionLine().toStdString();
    EXPECT_TRUE(dialog->btnTrust->isVisible());
    EXPECT_FALSE(dialog->btnPlain->isVisible());
    EXPECT_EQ(dialog->lFingerprint->text(), GroupedFingerprint(online.UntrustedFingerprint()));
    EXPECT_TRUE(dialog->lFingerprint->textInteractionFlags() & Qt::TextSelectableByMouse);
    QTest::mouseClick(dialog->btnTrust, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return online.Connected(); })) << online.ConnectionLine().toStdString();
    // Trusted for that server, where the player can see it and forget it.
    const auto trusted = TSettings().AllTrustedCertificates();
    ASSERT_EQ(trusted.size(), 1u);
    EXPECT_EQ(trusted[0].first, QStringLiteral("127.0.0.1:%1").arg(Port));
    TSettings().ForgetCertificate(trusted[0].first, trusted[0].second);
    EXPECT_TRUE(TSettings().AllTrustedCertificates().empty());
    dialog->close();
}

TEST(OnlineCertificate, AFingerprintIsShownAsOpensslPrintsIt) {
    const QString fp = QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");
    EXPECT_EQ(GroupedFingerprint(fp), QStringLiteral("01:23:45:67:89:AB:CD:EF:01:23:45:67:89:AB:CD:EF:\n"
                                                     "01:23:45:67:89:AB:CD:EF:01:23:45:67:89:AB:CD:EF"));
}

// The dialog asks the window manager for no frame: its own strip has only a
// close box, and a drag on the strip moves it.
TEST_F(OnlineWindow, TheDialogHasACloseBoxAndNothingToMinimiseOrMaximise) {
    TOnlinePlayer& online = Alice.Online();
    online.ShowDialog();
    TOnlineDialog* dialog = online.Dialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(dialog->rCaption->isVisible());
    EXPECT_EQ(dialog->rCaption->findChildren<TTitleButton*>().size(), 1);
    EXPECT_EQ(dialog->btClose->GetGlyph(), TTitleButton::gClose);
    EXPECT_EQ(dialog->rCaption->geometry().top(), 1);
    dialog->btClose->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(Alice.Main->isVisible());
}

// Enter in the password field connects, once.
TEST_F(OnlineWindow, EnterInThePasswordConnects) {
    TOnlinePlayer& online = Alice.Online();
    online.ShowDialog();
    TOnlineDialog* dialog = online.Dialog();
    dialog->eAddress->setText(QStringLiteral("alice@localhost"));
    dialog->ePassword->setText(Passwords.value(QStringLiteral("alice")));
    dialog->eServer->setText(QStringLiteral("127.0.0.1:%1").arg(Port));
    dialog->activateWindow();
    dialog->ePassword->setFocus();
    QTest::keyClick(dialog->ePassword, Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return !online.Connecting(); }));
    EXPECT_TRUE(online.Connected()) << online.ConnectionLine().toStdString();
    dialog->close();
}

// The line under the controls tells this side's colour and when its turn
// has come.
TEST_F(OnlineWindow, TheLineSaysTheColourAndWhoseTurnItIs) {
    ConnectBoth();
    StartGame(sdBlue, true);
    ASSERT_TRUE(Agree());
    EXPECT_TRUE(Alice.Main->lOnline->text().contains(QStringLiteral("vous jouez bleu · à vous de jouer")))
        << Alice.Main->lOnline->text().toStdString();
    EXPECT_TRUE(Bob.Main->lOnline->text().contains(QStringLiteral("vous jouez vert")));
    EXPECT_FALSE(Bob.Main->lOnline->text().contains(QStringLiteral("à vous de jouer")));
    PersonPlays(Alice, 7);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitFor([&] { return Bob.Main->lOnline->text().contains(QStringLiteral("à vous de jouer")); }))
        << Bob.Main->lOnline->text().toStdString();
    EXPECT_FALSE(Alice.Main->lOnline->text().contains(QStringLiteral("à vous de jouer")));
}

// A friend whose program was killed (the server keeps its stream a while,
// and says nothing) is shown offline within two beats of the pings.
TEST_F(OnlineWindow, AFriendWhoseProgramStoppedIsShownOffline) {
    Alice.Online().PingMs = 200;
    ConnectBoth();
    StartGame(sdBlue, true);
    ASSERT_TRUE(Agree());
    EXPECT_TRUE(Alice.Main->lOnline->text().contains(QStringLiteral("bob@localhost (en ligne)")));
    Bob.Online().FreezeLink();
    ASSERT_TRUE(WaitFor([&] { return Alice.Main->lOnline->text().contains(QStringLiteral("(hors ligne)")); }, 3000))
        << Alice.Main->lOnline->text().toStdString();
}

// An invitation ends clearly, the same on both sides, however it ends.
TEST_F(OnlineWindow, AnInvitationToAFriendNotConnectedEndsSayingSo) {
    Alice.Online().PingMs = 200;
    Connect(Alice, "alice", false);
    ASSERT_TRUE(WaitFor([&] { return Alice.Online().Connected(); }));
    ASSERT_TRUE(Alice.Online().Invite(QStringLiteral("bob@localhost"), sdBlue, true));
    EXPECT_TRUE(Alice.Online().LastLine().contains(QStringLiteral("en attente")));
    ASSERT_TRUE(WaitFor([&] { return !Alice.Online().Inviting(); }, 5000)) << "the invitation waits for ever";
    EXPECT_EQ(Alice.Online().LastLine(), QStringLiteral("bob@localhost n'est pas en ligne\u00A0: invitation retirée."));
}

TEST_F(OnlineWindow, CrossedInvitationsMakeOneGame) {
    ConnectBoth();
    ASSERT_TRUE(Alice.Online().Invite(QStringLiteral("bob@localhost"), sdBlue, true));
    ASSERT_TRUE(Bob.Online().Invite(QStringLiteral("alice@localhost"), sdBlue, true));
    ASSERT_TRUE(WaitFor([&] { return Alice.Online().InGame() && Bob.Online().InGame(); }))
        << Alice.Online().LastLine().toStdString() << " / " << Bob.Online().LastLine().toStdString();
    EXPECT_EQ(Alice.Online().Current()->Game(), Bob.Online().Current()->Game());
    // The lower address's invitation: alice plays blue.
    EXPECT_EQ(Alice.Online().MySide(), sdBlue);
    EXPECT_EQ(Bob.Online().MySide(), sdGreen);
    ASSERT_TRUE(Agree());
}

TEST_F(OnlineWindow, AnInvitationWhoseInviterIsGoneEnds) {
    Bob.Online().PingMs = 200;
    ConnectBoth();
    ASSERT_TRUE(Alice.Online().Invite(QStringLiteral("bob@localhost"), sdBlue, true));
    ASSERT_TRUE(WaitFor([&] { return Bob.Online().Invited(); }));
    // Alice's program is killed: nothing is said, her stream is kept a while
    // by the server.
    Alice.Online().FreezeLink();
    ASSERT_TRUE(WaitFor([&] { return !Bob.Online().Invited(); }, 5000)) << "the invitation stays";
    EXPECT_FALSE(Bob.Online().InGame());
    EXPECT_EQ(Bob.Online().LastLine(),
              QStringLiteral("alice@localhost n'est plus en ligne\u00A0: son invitation est retirée."));
}

TEST_F(OnlineWindow, AnAnswerToAWithdrawnInvitationBeginsNoGame) {
    ConnectBoth();
    ASSERT_TRUE(Alice.Online().Invite(QStringLiteral("bob@localhost"), sdBlue, true));
    ASSERT_TRUE(WaitFor([&] { return Bob.Online().Invited(); }));
    // Alice's program is killed and started again before Bob answers.
    Alice.Online().FreezeLink();
    Alice.Main->close();
    Alice.Main.reset();
    OpenWindow(Alice, 0);
    Connect(Alice, "alice", false);
    ASSERT_TRUE(WaitFor([&] { return Alice.Online().Connected(); }));
    if (Bob.Online().Invited()) Bob.Online().AnswerInvitation(true);
    ASSERT_TRUE(WaitFor([&] { return !Bob.Online().InGame() && !Bob.Online().Invited(); }))
        << "a game on one side only";
    EXPECT_FALSE(Alice.Online().InGame());
    EXPECT_TRUE(Bob.Online().LastLine().contains(QStringLiteral("retiré son invitation")))
        << Bob.Online().LastLine().toStdString();
}

// At every hand-over both screens show the same: the side that finished
// with its "0" and no pawn selected until the side to play selects one (its
// first selection begins its turn), and the pellets a use took, the person
// clicking the first pellet of a pair.
TEST_F(OnlineWindow, BothScreensShowTheSameAtEveryHandOver) {
    ConnectBoth();
    StartGame(sdBlue, true);
    ASSERT_TRUE(Agree());
    auto shown = [](TSeat& seat) {
        TPersonClicks(*seat.Main).FinishAnimations();
        const auto p = ReadPosition(seat.E());
        const TControls& c = seat.E().Controls;
        return (p ? FormatPosition(*p) : std::string("none")) + " counters '" + c.lNbActionsB + "' '" + c.lNbActionsG +
               "'";
    };
    for (int turn = 0; turn < 4; ++turn) {
        SCOPED_TRACE(turn);
        TSeat& seat = turn % 2 == 0 ? Alice : Bob;
        const int32_t side = seat.Online().MySide();
        ASSERT_TRUE(WaitFor([&] {
            TPersonClicks(*seat.Main).FinishAnimations();
            const auto p = ReadPosition(seat.E(), side);
            return p && p->Side == side && !seat.E().ComputerBarsPawn(FirstPawnOf(side));
        }));
        TPersonClicks hands(*seat.Main);
        seat.Main->tComputerWait.setInterval(60000);
        // An orange or red pellet use first when one is offered, begun and
        // ended on the first pellet of the pair; then the rest of a turn.
        for (bool pelletFirst = true;; pelletFirst = false) {
            const auto p = ReadPosition(seat.E(), side);
            ASSERT_TRUE(p);
            if (PositionToPlay(*p).Side != side || p->State.GameMode == gmNoGame) break;
            TTurn actions = ChooseTurn({*p, TAiLevel::Facile, 31 + uint64_t(turn)});
            if (pelletFirst) {
                for (const TTurnAction& a : TurnActions(*p))
                    if (a.Kind == TTurnActionKind::Orange || a.Kind == TTurnActionKind::Red) {
                        actions = {a};
                        break;
                    }
            }
            ASSERT_FALSE(actions.empty());
            for (TGesture step : seat.E().ComputerSteps(actions.front(), side)) {
                if (step.Kind == TGestureKind::Pellet) {
                    const int32_t first = step.Pellet - (step.Pellet - 1) % 2;
                    if (seat.E().State.ORPellets[first]) step.Pellet = first;
                }
                ASSERT_TRUE(hands.Click(step)) << DescribeTurnAction(actions.front());
            }
        }
        seat.Main->tComputerWait.setInterval(0);
        ASSERT_TRUE(WaitFor([&] { return shown(Alice) == shown(Bob); })) << shown(Alice) << "\n" << shown(Bob);
        EXPECT_EQ(Alice.E().State.CurPawn, 0) << "no pawn before the side to play selects one";
        if (Alice.E().State.GameMode == gmNoGame) break;
    }
}

}  // namespace
}  // namespace torvanel::test
