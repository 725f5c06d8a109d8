// Whole games between two clients through a real Prosody with TLS (Server.h),
// each side kept as the window keeps it: its connection, its TOnlineGame,
// a sync after every reconnection. The faults a game survives: the server
// stopped and started again mid-turn, a socket dropped mid-action, a side
// closed and made again from its saved text; and the peer's presence.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <random>

#include "Boards.h"
#include "Server.h"
#include "ai/Ai.h"
#include "net/OnlineGame.h"
#include "net/XmppClient.h"

namespace torvanel {
namespace {

const std::string Game = "00112233445566778899aabbccddeeff";

// One side: the connection and the game, as the window drives them.
struct TSide {
    TXmppClient Client;
    std::optional<TOnlineGame> Game;
    QString Peer;  // the peer's bare address: whichever resource it has now
    int Connects = 0, Drops = 0;
    // A side made again from its saved text tells where it stands as soon
    // as it is connected; any side does after a reconnection.
    bool SyncOnFirstConnect = false;
    std::vector<std::string> Refused;

    explicit TSide(const QString& peer) : Peer(peer) {
        Client.Connected = [this] {
            if ((++Connects > 1 || SyncOnFirstConnect) && Game) Send(Game->Sync());
        };
        Client.Reconnecting = [this](const QString&) { ++Drops; };
        Client.GameReceived = [this](const QString& from, const QString& payload) {
            std::string why;
            const auto m = ParseGameMessage(payload, &why);
            if (!m) {
                Refused.push_back(why);
                return;
            }
            if (!Game) return;
            const TReceived r = Game->Receive(from.toStdString(), *m);
            if (r.Kind == rkRefused) Refused.push_back(r.Line);
            for (const TGameMessage& reply : r.Reply) Send(reply);
        };
    }
    // What is sent while the connection is down is in the game's messages
    // sent: the sync after the reconnection brings it to the peer.
    void Send(const TGameMessage& m) {
        if (Client.IsConnected())
            Client.SendGame(Peer, FormatGameMessage(m), QStringLiteral("Une partie de Torvanel est en cours."));
    }
};

bool Agree(const TSide& a, const TSide& b) {
    return a.Game && b.Game && FormatRecord(a.Game->Recorder().Record()) == FormatRecord(b.Game->Recorder().Record());
}

// Chooses the action of the side to play, among those offered.
using TChooser = std::function<TTurnAction(const TPosition& p, const std::vector<TTurnAction>& offered)>;

// The computer player's cheapest level with a small node budget: its turn,
// an action at a time.
TChooser ComputerChooser(uint64_t seed) {
    auto plan = std::make_shared<TTurn>();
    auto planned = std::make_shared<std::string>();
    return [=](const TPosition& p, const std::vector<TTurnAction>& offered) {
        // The plan holds while the position is the one it leads through.
        if (plan->empty() || *planned != FormatPosition(p)) {
            TAiRequest r;
            r.Position = p;
            r.Level = TAiLevel::Facile;
            r.Seed = seed + p.State.Players[1].RemainingActions * 131u;
            r.NodeCap = 3000;
            *plan = ChooseTurn(r);
        }
        if (plan->empty()) return offered.front();
        const TTurnAction a = plan->front();
        plan->erase(plan->begin());
        *planned = plan->empty() ? std::string() : FormatPosition(AfterTurn(p, {a}));
        return a;
    };
}

class NetworkGame : public TServerSuite {
protected:
    // Plays from where the game stands to its end, one action at a time,
    // waiting for the other side to take each; `fault` runs right after
    // the step's action is sent.
    // A side may be made anew by the fault: the sides are looked up again at
    // each step.
    using TSideRef = std::unique_ptr<TSide>;
    static void Play(TSideRef& blueRef, TSideRef& greenRef, const TChooser& choose,
                     const std::function<void(int step, TSide& actor, TSide& other)>& fault = {}) {
        for (int step = 0; step < 600; ++step) {
            TSide& blue = *blueRef;
            TSide& green = *greenRef;
            ASSERT_TRUE(blue.Game && green.Game);
            const TPosition p = blue.Game->Recorder().Position();
            if (p.State.GameMode == gmNoGame) return;
            const TPosition toPlay = PositionToPlay(p);
            const std::vector<TTurnAction> offered = TurnActionsToPlay(toPlay);
            ASSERT_FALSE(offered.empty()) << FormatPosition(p);
            TSide& me = toPlay.Side == sdBlue ? blue : green;
            TSide& other = toPlay.Side == sdBlue ? green : blue;
            // The side whose budget is spent hands the turn over first.
            if (other.Game->MayDo()) {
                other.Send(*other.Game->Done());
                ASSERT_TRUE(WaitFor([&] { return me.Game->TurnClosed(); })) << "step " << step << ": no done";
            }
            std::string why;
            auto m = me.Game->Act(choose(p, offered), &why);
            if (!m) m = me.Game->Act(offered.front(), &why);
            ASSERT_TRUE(m) << why;
            me.Send(*m);
            if (fault) fault(step, me, other);
            if (::testing::Test::HasFatalFailure()) return;
            ASSERT_TRUE(WaitFor([&] { return Agree(*blueRef, *greenRef); }))
                << "step " << step << "\n"
                << FormatRecord(blueRef->Game->Recorder().Record()) << "\n"
                << FormatRecord(greenRef->Game->Recorder().Record());
            ASSERT_TRUE(blueRef->Refused.empty()) << blueRef->Refused.front();
            ASSERT_TRUE(greenRef->Refused.empty()) << greenRef->Refused.front();
        }
        FAIL() << "no end after 600 actions";
    }

    // Both sides connected, with the game of the seed's board.
    static void Begin(TSideRef& blueRef, TSideRef& greenRef, uint32_t seed) {
        blueRef = std::make_unique<TSide>(QStringLiteral("bob@localhost"));
        greenRef = std::make_unique<TSide>(QStringLiteral("alice@localhost"));
        TSide& blue = *blueRef;
        TSide& green = *greenRef;
        const TPosition start = TestStart(seed);
        blue.Game.emplace(Game, "bob@localhost", sdBlue, start);
        green.Game.emplace(Game, "alice@localhost", sdGreen, start);
        blue.Client.Connect(Account(QStringLiteral("alice")));
        green.Client.Connect(Account(QStringLiteral("bob")));
        ASSERT_TRUE(WaitFor([&] { return blue.Connects == 1 && green.Connects == 1; }));
    }

    // The records are the same at both ends, the rules replay them to the
    // game's end, and nothing was refused.
    static void ExpectTheSameWholeGame(const TSideRef& blueRef, const TSideRef& greenRef) {
        const TSide& blue = *blueRef;
        const TSide& green = *greenRef;
        const TGameRecord& record = blue.Game->Recorder().Record();
        EXPECT_EQ(FormatRecord(record), FormatRecord(green.Game->Recorder().Record()));
        std::string why;
        const auto replayed = ReplayRecord(record, &why);
        ASSERT_TRUE(replayed) << why;
        EXPECT_EQ(replayed->State.GameMode, gmNoGame);
        EXPECT_EQ(FormatPosition(ByActions(*replayed)), FormatPosition(ByActions(green.Game->Recorder().Position())));
        EXPECT_TRUE(blue.Refused.empty());
        EXPECT_TRUE(green.Refused.empty());
    }
};

TEST_F(NetworkGame, TwoComputerPlayersPlayWholeGamesOverTls) {
    for (const uint32_t seed : {3u, 5u}) {
        SCOPED_TRACE(seed);
        TSideRef blue, green;
        Begin(blue, green, seed);
        ASSERT_FALSE(HasFatalFailure());
        Play(blue, green, ComputerChooser(seed));
        ASSERT_FALSE(HasFatalFailure());
        ExpectTheSameWholeGame(blue, green);
        EXPECT_GT(blue->Game->Recorder().Record().Turns.size(), 4u);
    }
}

TEST_F(NetworkGame, TheServerStoppedAndStartedAgainMidTurn) {
    TSideRef blue, green;
    Begin(blue, green, 5);
    ASSERT_FALSE(HasFatalFailure());
    const TChooser choose = ComputerChooser(5);
    const QString blueJid = blue->Client.BoundJid();
    bool restarted = false;
    Play(blue, green, choose, [&](int step, TSide& me, TSide&) {
        if (step < 7 || restarted) return;
        restarted = true;
        ASSERT_TRUE(StopServer());
        ASSERT_TRUE(WaitFor([&] { return blue->Drops == 1 && green->Drops == 1; }));
        // The side goes on with its turn while the server is away.
        const TPosition toPlay = PositionToPlay(me.Game->Recorder().Position());
        if (toPlay.State.GameMode != gmNoGame && &me == (toPlay.Side == sdBlue ? blue : green).get()) {
            const std::vector<TTurnAction> offered = TurnActionsToPlay(toPlay);
            if (!offered.empty()) {
                const auto m = me.Game->Act(offered.back());
                ASSERT_TRUE(m);
                me.Send(*m);
            }
        }
        ASSERT_TRUE(StartServer());
    });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(restarted);
    EXPECT_GE(blue->Connects, 2);
    EXPECT_GE(green->Connects, 2);
    // The restarted server knew no stream: a fresh session each.
    EXPECT_NE(blue->Client.BoundJid(), blueJid);
    ExpectTheSameWholeGame(blue, green);
}

TEST_F(NetworkGame, ASocketDroppedMidAction) {
    TSideRef blue, green;
    Begin(blue, green, 7);
    ASSERT_FALSE(HasFatalFailure());
    const QString blueJid = blue->Client.BoundJid(), greenJid = green->Client.BoundJid();
    // The sender's socket as its action goes out, later the receiver's.
    Play(blue, green, ComputerChooser(7), [&](int step, TSide& me, TSide& other) {
        if (step == 5) me.Client.DropSocket();
        if (step == 12) other.Client.DropSocket();
    });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(blue->Drops + green->Drops, 2);
    EXPECT_EQ(blue->Connects + green->Connects, 4);
    // The server still knew both streams: they were resumed, not begun anew.
    EXPECT_EQ(blue->Client.BoundJid(), blueJid);
    EXPECT_EQ(green->Client.BoundJid(), greenJid);
    ExpectTheSameWholeGame(blue, green);
}

TEST_F(NetworkGame, ASideClosedAndMadeAgainFromItsSavedText) {
    TSideRef blue, green;
    Begin(blue, green, 9);
    ASSERT_FALSE(HasFatalFailure());
    bool restarted = false;
    const TChooser choose = ComputerChooser(9);
    Play(blue, green, choose, [&](int step, TSide& me, TSide&) {
        if (step < 10 || restarted || &me != blue.get()) return;
        restarted = true;
        // Green is closed as blue's action is on its way: what it kept is
        // its saved text.
        const std::string kept = green->Game->SaveText();
        green.reset();
        // Blue goes on while green is away.
        const TPosition toPlay = PositionToPlay(blue->Game->Recorder().Position());
        if (toPlay.Side == sdBlue && toPlay.State.GameMode != gmNoGame) {
            const std::vector<TTurnAction> offered = TurnActionsToPlay(toPlay);
            // Unless its turn waits for green's "done", which green cannot send now.
            if (!offered.empty())
                if (const auto m = blue->Game->Act(offered.front())) blue->Send(*m);
        }
        green = std::make_unique<TSide>(QStringLiteral("alice@localhost"));
        std::string why;
        green->Game = TOnlineGame::Restore(kept, &why);
        ASSERT_TRUE(green->Game) << why;
        green->SyncOnFirstConnect = true;
        green->Client.Connect(Account(QStringLiteral("bob")));
    });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(restarted);
    ExpectTheSameWholeGame(blue, green);
}

TEST_F(NetworkGame, APeersPresenceIsFollowed) {
    struct TWatcher {
        TXmppClient Client;
        bool Connected = false, Disconnected = false;
        std::vector<std::pair<QString, bool>> Seen;
        TWatcher() {
            Client.Connected = [this] { Connected = true; };
            Client.Disconnected = [this] { Disconnected = true; };
            Client.PeerPresence = [this](const QString& jid, bool online) { Seen.emplace_back(jid, online); };
        }
    };
    TWatcher alice, bob, eve;
    EXPECT_FALSE(alice.Client.WatchPeer(QStringLiteral("bob@localhost/home"))) << "a bare address only";
    EXPECT_FALSE(alice.Client.WatchPeer(QStringLiteral("localhost")));
    // Alice watches bob before he is there.
    ASSERT_TRUE(alice.Client.WatchPeer(QStringLiteral("bob@localhost")));
    alice.Client.Connect(Account(QStringLiteral("alice")));
    eve.Client.Connect(Account(QStringLiteral("eve")));
    ASSERT_TRUE(WaitFor([&] { return alice.Connected && eve.Connected; }));
    // A stranger's presence is not reported.
    ASSERT_TRUE(eve.Client.WatchPeer(QStringLiteral("alice@localhost")));
    bob.Client.Connect(Account(QStringLiteral("bob")));
    ASSERT_TRUE(WaitFor([&] { return bob.Connected; }));
    ASSERT_TRUE(bob.Client.WatchPeer(QStringLiteral("alice@localhost")));
    using TSeen = std::vector<std::pair<QString, bool>>;
    ASSERT_TRUE(WaitFor([&] { return !alice.Seen.empty() && !bob.Seen.empty(); }));
    EXPECT_EQ(alice.Seen, (TSeen{{QStringLiteral("bob@localhost"), true}}));
    EXPECT_EQ(bob.Seen, (TSeen{{QStringLiteral("alice@localhost"), true}}));
    // Bob leaves: alice is told; he comes back: she is told again.
    bob.Client.Disconnect();
    ASSERT_TRUE(WaitFor([&] { return alice.Seen.size() == 2; }));
    EXPECT_EQ(alice.Seen.back(), std::make_pair(QStringLiteral("bob@localhost"), false));
    bob.Client.Connect(Account(QStringLiteral("bob")));
    ASSERT_TRUE(WaitFor([&] { return alice.Seen.size() == 3; }));
    EXPECT_EQ(alice.Seen.back(), std::make_pair(QStringLiteral("bob@localhost"), true));
    // Eve watched alice, who never watched her: eve heard nothing.
    EXPECT_TRUE(eve.Seen.empty());
    for (TWatcher* w : {&alice, &bob, &eve}) w->Client.Disconnect();
    ASSERT_TRUE(WaitFor([&] { return alice.Disconnected && bob.Disconnected && eve.Disconnected; }));
}

}  // namespace
}  // namespace torvanel
