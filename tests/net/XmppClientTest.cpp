// The XMPP connection against a real Prosody, started for these tests on a
// free loopback port (Server.h).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTcpServer>
#include <csignal>
#include <algorithm>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <memory>
#include <random>

#include "Boards.h"
#include "Server.h"
#include "net/OnlineGame.h"
#include "net/XmppClient.h"
#include "net/XmppLink.h"

namespace torvanel {
namespace {

// Exercises the XMPP client end to end: logging in, passing game elements, refusing bad
// credentials or certificates, reconnecting, following peers and playing whole games. A test fills
// in an account, calls Connect and then turns the event loop with WaitFor; the client's callbacks
// run inside that loop and write into the probe's fields, which the test then reads. Nothing
// arrives outside such a wait, so a result is waited for before it is checked. The tests of this
// fixture share one running server and its accounts, while the clients belong to each test. Later
// helpers freeze the server process or record the presence of peers.
class XmppClient : public TServerSuite {
protected:
    // A client and what it has reported.
    struct TProbe {
        TXmppClient Client;
        // The callbacks only ever set these. A test that waits for a second connection has to
        // clear Connected itself first.
        bool Connected = false, Disconnected = false;
        TXmppFailure Failure = xfNone;
        QString Detail, Fingerprint;
        // Filled together by one callback, so the same index in both lists is the same message,
        // until a test clears one of them alone.
        QStringList From, Payloads;
        // The callbacks hold `this`, so a probe must stay at its address for as long as its client
        // may report.
        TProbe() {
            Client.Connected = [this] { Connected = true; };
            Client.Disconnected = [this] { Disconnected = true; };
            Client.Failed = [this](TXmppFailure why, const QString& detail, const QString& fingerprint) {
                Failure = why;
                Detail = detail;
                Fingerprint = fingerprint;
            };
            Client.GameReceived = [this](const QString& from, const QString& payload) {
                From << from;
                Payloads << payload;
            };
        }
        // Waiting on this rather than on Connected ends the wait as soon as a login is refused,
        // with Detail ready to print, instead of running out the thirty seconds.
        bool Ended() const { return Connected || Failure != xfNone; }
    };
};

TEST_F(XmppClient, TwoAccountsExchangeTheGamesElementOverTls) {
    TProbe alice, bob;
    alice.Client.Connect(Account(QStringLiteral("alice")));
    bob.Client.Connect(Account(QStringLiteral("bob")));
    // Both logins are under way at once; the one event loop serves the two clients.
    ASSERT_TRUE(WaitFor([&] { return alice.Ended() && bob.Ended(); }));
    ASSERT_TRUE(alice.Connected) << alice.Detail.toStdString();
    ASSERT_TRUE(bob.Connected) << bob.Detail.toStdString();
    // The part after the slash is the resource, which differs from session to session, so only the
    // start is compared.
    EXPECT_TRUE(bob.Client.BoundJid().startsWith(QStringLiteral("bob@localhost/")));

    // Only one element of the game's namespace is sent.
    EXPECT_FALSE(alice.Client.SendGame(bob.Client.BoundJid(), QStringLiteral("<move>x</move>"), {}));
    // The namespace is right here, but the element is never closed.
    EXPECT_FALSE(
        alice.Client.SendGame(bob.Client.BoundJid(), QStringLiteral("<move xmlns='urn:torvanel:game:1'>"), {}));
    const QString move =
        QStringLiteral("<action xmlns='urn:torvanel:game:1' game='g1' seq='1'>pawn 1 move (2,3)</action>");
    ASSERT_TRUE(
        alice.Client.SendGame(bob.Client.BoundJid(), move, QStringLiteral("Une partie de Torvanel est en cours.")));
    // A true result from SendGame does not mean that bob has the message: his callback runs only
    // while the loop turns.
    ASSERT_TRUE(WaitFor([&] { return !bob.Payloads.isEmpty(); }));
    EXPECT_EQ(bob.From.value(0), alice.Client.BoundJid());
    // Fragments are compared, not the whole text, because the element is written out anew on the
    // way: single quotes sent come back as double quotes.
    EXPECT_TRUE(bob.Payloads.value(0).contains(QStringLiteral("pawn 1 move (2,3)")));
    EXPECT_TRUE(bob.Payloads.value(0).contains(QStringLiteral("urn:torvanel:game:1")));

    // A burst arrives whole and in order.
    for (int i = 2; i <= 40; ++i)
        ASSERT_TRUE(alice.Client.SendGame(
            bob.Client.BoundJid(),
            QStringLiteral("<action xmlns='urn:torvanel:game:1' game='g1' seq='%1'>yellow</action>").arg(i), {}));
    // The first move and the 39 elements numbered 2 to 40 make 40 payloads.
    ASSERT_TRUE(WaitFor([&] { return bob.Payloads.size() == 40; }));
    // The move with seq 1 took index 0, so seq 2 is at index 1 and seq 40 at index 39. Checking
    // each place proves the order as well as the count.
    for (int i = 2; i <= 40; ++i) EXPECT_TRUE(bob.Payloads[i - 1].contains(QStringLiteral("seq=\"%1\"").arg(i)));

    alice.Client.Disconnect();
    ASSERT_TRUE(WaitFor([&] { return alice.Disconnected; }));
    EXPECT_FALSE(alice.Client.IsConnected());
    EXPECT_FALSE(alice.Client.SendGame(bob.Client.BoundJid(), move, {}));
}

// What reaches the game from the wire: libstrophe reads every element
// into its tree first, so a namespace prefix arrives written in the plain
// form; an element that cannot be the game's (child elements, a stanza
// nested thousands deep) arrives empty, never serialised.
TEST_F(XmppClient, AnElementIsHandedOnPlainOrNotAtAll) {
    TProbe alice, bob;
    alice.Client.Connect(Account(QStringLiteral("alice")));
    bob.Client.Connect(Account(QStringLiteral("bob")));
    ASSERT_TRUE(WaitFor([&] { return alice.Connected && bob.Connected; }));
    // Attributes the game's parser accepts, as the first case shows, so what gets the other two
    // refused is their child elements.
    const QString game = QStringLiteral("game='0123456789abcdef0123456789abcdef' seq='1'");
    QString deep = QStringLiteral("<action xmlns='urn:torvanel:game:1' %1>").arg(game);
    // As many closing tags as opening ones, so the element is well formed and SendGame lets it
    // out; it is the receiving side that is tested.
    for (int i = 0; i < 3000; ++i) deep += QStringLiteral("<a>");
    for (int i = 0; i < 3000; ++i) deep += QStringLiteral("</a>");
    deep += QStringLiteral("</action>");
    struct TCase {
        const char* Name;
        QString Sent;
        bool Read;  // whether the game reads it as a message
    };
    const std::vector<TCase> cases{
        {"a prefixed element", QStringLiteral("<t:action xmlns:t='urn:torvanel:game:1' %1>yellow</t:action>").arg(game),
         true},
        {"a child element", QStringLiteral("<action xmlns='urn:torvanel:game:1' %1><b/>yellow</action>").arg(game),
         false},
        {"an element nested 3,000 deep", deep, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The same two connections serve all the cases, so the last payload must go for front() to
        // be the one of this case.
        bob.Payloads.clear();
        ASSERT_TRUE(alice.Client.SendGame(QStringLiteral("bob@localhost"), c.Sent, {}));
        // A refused element still adds an entry, with empty text. The list tells that something
        // came, the text whether it was handed on.
        ASSERT_TRUE(WaitFor([&] { return !bob.Payloads.isEmpty(); }));
        const QString got = bob.Payloads.front();
        std::string why;
        EXPECT_EQ(ParseGameMessage(got, &why).has_value(), c.Read) << why << " " << got.left(200).toStdString();
        if (!c.Read) {
            EXPECT_TRUE(got.isEmpty()) << got.size();
        }
    }
    // The deep element costs bob the payload, not his connection.
    EXPECT_TRUE(bob.Client.IsConnected());
}

// An invitation is live: a friend who is not connected is never told of it
// later, while the game's own messages wait on the server for the peer.
TEST_F(XmppClient, ALiveMessageReachesOnlyAPeerConnectedNow) {
    TProbe alice;
    alice.Client.Connect(Account(QStringLiteral("alice")));
    ASSERT_TRUE(WaitFor([&] { return alice.Ended(); }));
    ASSERT_TRUE(alice.Connected) << alice.Detail.toStdString();
    auto element = [](const char* game) {
        return QStringLiteral("<action xmlns='urn:torvanel:game:1' game='%1' seq='1'>yellow</action>")
            .arg(QLatin1String(game));
    };
    const QString bob = QStringLiteral("bob@localhost");
    // Bob has no client yet, and both sends still return true: the result does not say whether a
    // peer was reached.
    ASSERT_TRUE(alice.Client.SendGame(bob, element("live-while-away"), {}, dlLiveOnly));
    ASSERT_TRUE(alice.Client.SendGame(bob, element("kept-while-away"), {}, dlKept));

    TProbe b;
    b.Client.Connect(Account(QStringLiteral("bob")));
    ASSERT_TRUE(WaitFor([&] { return b.Ended(); }));
    ASSERT_TRUE(b.Connected) << b.Detail.toStdString();
    // Looks through the whole list, so other messages kept for bob, or their place in it, make no
    // difference.
    auto received = [&](const char* game) {
        return std::any_of(b.Payloads.begin(), b.Payloads.end(),
                           [&](const QString& p) { return p.contains(QLatin1String(game)); });
    };
    ASSERT_TRUE(WaitFor([&] { return received("kept-while-away"); }));
    // Now connected, bob is sent a live one after the kept one: once it has
    // come, anything the server could have kept from before has come too.
    ASSERT_TRUE(alice.Client.SendGame(bob, element("live-while-here"), {}, dlLiveOnly));
    ASSERT_TRUE(WaitFor([&] { return received("live-while-here"); }));
    // An absence cannot be waited for, so it is checked only after a later message has arrived.
    EXPECT_FALSE(received("live-while-away"));
}

TEST_F(XmppClient, AFailureSaysWhatFailed) {
    struct TCase {
        const char* Name;
        std::function<void(TXmppAccount&)> Change;
        TXmppFailure Expected;
    };
    // Each row alters a fresh copy of alice's working account, so the row's change is all that can
    // explain the failure.
    const TCase cases[] = {
        {"a wrong password", [](TXmppAccount& a) { a.Password = QStringLiteral("wrong"); }, xfAuthentication},
        {"an unknown account", [](TXmppAccount& a) { a.Jid = QStringLiteral("nobody@localhost"); }, xfAuthentication},
        {"a certificate no known authority signed", [](TXmppAccount& a) { a.CaFile.clear(); }, xfCertificate},
        {"no server on the port", [](TXmppAccount& a) { a.Port = FreePort(); }, xfNetwork},
        {"an address on a domain the server does not serve",
         [](TXmppAccount& a) { a.Jid = QStringLiteral("alice@nowhere.example"); }, xfProtocol},
        {"a plain connection allowed, yet the server offers TLS: its certificate is still checked",
         [](TXmppAccount& a) {
             // Allowing a plain connection must not become a way around the check: with no
             // authority to vouch for the certificate, the outcome is a certificate failure, not a
             // fall back to plain.
             a.CaFile.clear();
             a.PlainOnLoopback = true;
         },
         xfCertificate},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TProbe probe;
        TXmppAccount account = Account(QStringLiteral("alice"));
        c.Change(account);
        probe.Client.Connect(account);
        ASSERT_TRUE(WaitFor([&] { return probe.Ended(); }));
        EXPECT_FALSE(probe.Connected);
        EXPECT_EQ(probe.Failure, c.Expected) << probe.Detail.toStdString();
        EXPECT_FALSE(probe.Detail.isEmpty());
        // Compares with the password really used, which in the first row is the altered one.
        EXPECT_FALSE(probe.Detail.contains(account.Password)) << "the password never shows";
        // One line in the player's words, never the server's own text.
        EXPECT_FALSE(probe.Detail.contains(QStringLiteral("server"), Qt::CaseInsensitive))
            << probe.Detail.toStdString();
        if (c.Expected == xfProtocol) {
            EXPECT_TRUE(probe.Detail.contains(QStringLiteral("nowhere.example")));
        }
        if (c.Expected == xfCertificate) {
            EXPECT_EQ(probe.Fingerprint.size(), 64) << probe.Fingerprint.toStdString();
            // Trusted by the player, the same certificate is accepted.
            TProbe trusted;
            // The account keeps the row's change, so there is still no CaFile, and the fingerprint
            // just reported is the only thing added.
            account.TrustedFingerprints.insert(probe.Fingerprint);
            trusted.Client.Connect(account);
            ASSERT_TRUE(WaitFor([&] { return trusted.Ended(); }));
            EXPECT_TRUE(trusted.Connected) << trusted.Detail.toStdString();
        }
    }
}

// The connection on a thread of its own reports on the owner's thread.
TEST(XmppServer, IsOnThisMachineOnlyForLoopbackNames) {
    struct TCase {
        const char* Jid;
        const char* Host;
        bool Loopback;
    };
    const TCase cases[] = {
        {"a@localhost", "", true},
        {"a@LocalHost", "", true},
        {"a@example.org", "127.0.0.1", true},
        {"a@example.org", "127.3.2.1", true},
        {"a@example.org", "::1", true},
        {"a@example.org", "", false},
        {"a@localhost", "example.org", false},
        {"a@example.org", "127.0.0.1.example.org", false},
        {"a@localhost.example.org", "", false},
        {"a@example.org", "10.0.0.1", false},
        {"a@example.org", "1127.0.0.1", false},
    };
    // Only the account is looked at: no connection is opened, and the test needs no server.
    for (const TCase& c : cases) {
        TXmppAccount account;
        account.Jid = QString::fromLatin1(c.Jid);
        account.Host = QString::fromLatin1(c.Host);
        EXPECT_EQ(IsLoopbackServer(account), c.Loopback) << c.Jid << " " << c.Host;
    }
}

// A server that offers no TLS is refused, unless the player chose a plain
// connection to it, which holds for a server on this machine only.
TEST_F(XmppClient, APlainServerIsReachedOnlyByChoice) {
    const TPlainServer server;
    // Up is true only if the server started and alice was added to it.
    ASSERT_TRUE(server.Up);
    TXmppAccount account;
    // Filled in by hand because Account() would give the port, password and authority of the
    // suite's server.
    account.Jid = QStringLiteral("alice@localhost");
    account.Password = server.Password;
    account.Host = QStringLiteral("127.0.0.1");
    account.Port = server.Port;
    {
        // The block destroys this client before the second attempt starts.
        TProbe refused;
        refused.Client.Connect(account);
        ASSERT_TRUE(WaitFor([&] { return refused.Ended(); }));
        EXPECT_FALSE(refused.Connected);
        EXPECT_EQ(refused.Failure, xfNoEncryption) << refused.Detail.toStdString();
    }
    // The one difference between the two attempts, so the change of outcome comes from it alone.
    account.PlainOnLoopback = true;
    TProbe chosen;
    chosen.Client.Connect(account);
    ASSERT_TRUE(WaitFor([&] { return chosen.Ended(); }));
    EXPECT_TRUE(chosen.Connected) << chosen.Detail.toStdString();
}

// Adding an account that is there already gives it the new password.
TEST_F(XmppClient, AnAccountAddedAgainTakesTheNewPassword) {
    TPlainServer server;
    ASSERT_TRUE(server.Up);
    const QString password = RandomPassword();
    // The server's constructor has already added alice with server.Password; this second call
    // meets an existing account on a running server.
    ASSERT_TRUE(
        RunScript({QStringLiteral("add"), server.Dir.path(), QStringLiteral("alice")}, password.toUtf8() + "\n"));
    TXmppAccount account;
    account.Jid = QStringLiteral("alice@localhost");
    account.Password = password;
    account.Host = QStringLiteral("127.0.0.1");
    account.Port = server.Port;
    // This server offers no TLS, so without this the login would end in xfNoEncryption before the
    // password was tried.
    account.PlainOnLoopback = true;
    TProbe probe;
    probe.Client.Connect(account);
    ASSERT_TRUE(WaitFor([&] { return probe.Ended(); }));
    EXPECT_TRUE(probe.Connected) << probe.Detail.toStdString();
}

TEST_F(XmppClient, ALinkConnectsOnItsOwnThreadAndReportsOnTheOwners) {
    TXmppLink alice, bob;
    QThread* const owner = QThread::currentThread();
    // Plain integers without a lock, which is enough only because the callbacks are due on this
    // thread; wrongThread counts those that run on another.
    int connected = 0, wrongThread = 0;
    QStringList received;
    for (TXmppLink* link : {&alice, &bob})
        link->Connected = [&] {
            // Shared by both links: 2 once both are in, 3 when alice has come back after the drop.
            ++connected;
            wrongThread += QThread::currentThread() != owner;
        };
    bob.GameReceived = [&](const QString& from, const QString& payload) {
        wrongThread += QThread::currentThread() != owner;
        // Adds two entries per message, so index 0 is the first sender and index 1 its payload.
        received << from << payload;
    };
    EXPECT_FALSE(alice.SendGame(QStringLiteral("bob@localhost"), QStringLiteral("<x/>"), {})) << "not connected yet";
    alice.Connect(Account(QStringLiteral("alice")));
    bob.Connect(Account(QStringLiteral("bob")));
    ASSERT_TRUE(WaitFor([&] { return connected == 2; }));
    const QString resign = QStringLiteral("<resign xmlns='urn:torvanel:game:1' game='%1' seq='9'/>")
                               .arg(QStringLiteral("0123456789abcdef0123456789abcdef"));
    // Closed and in the right namespace, but without the game and seq attributes that `resign`
    // carries.
    EXPECT_FALSE(alice.SendGame(bob.BoundJid(), QStringLiteral("<resign xmlns='urn:torvanel:game:1'/>"), {}))
        << "only a well-formed game element is sent";
    ASSERT_TRUE(alice.SendGame(bob.BoundJid(), resign, {}));
    ASSERT_TRUE(WaitFor([&] { return !received.isEmpty(); }));
    EXPECT_EQ(received.value(0), alice.BoundJid());
    EXPECT_TRUE(received.value(1).contains(QStringLiteral("resign")));
    EXPECT_EQ(wrongThread, 0);

    // Presence and a drop are reported on the owner's thread too.
    QStringList presence;
    alice.PeerPresence = [&](const QString& jid, bool online) {
        wrongThread += QThread::currentThread() != owner;
        presence << jid + (online ? QStringLiteral(" en ligne") : QStringLiteral(" hors ligne"));
    };
    // A peer is watched by its bare address; one with a resource is refused.
    EXPECT_FALSE(alice.WatchPeer(QStringLiteral("bob@localhost/x")));
    ASSERT_TRUE(alice.WatchPeer(QStringLiteral("bob@localhost")));
    ASSERT_TRUE(bob.WatchPeer(QStringLiteral("alice@localhost")));
    ASSERT_TRUE(WaitFor([&] { return !presence.isEmpty(); }));
    // The whole list is compared, so an offline report before the online one would fail the test.
    EXPECT_EQ(presence, QStringList{QStringLiteral("bob@localhost en ligne")});
    QString lost;
    alice.Reconnecting = [&](const QString& detail) {
        wrongThread += QThread::currentThread() != owner;
        lost = detail;
    };
    // Cuts the connection without a call to Disconnect, so the link is expected to return by
    // itself: Reconnecting runs, then Connected again, with no second Connect here.
    alice.DropSocket();
    ASSERT_TRUE(WaitFor([&] { return !lost.isEmpty(); }));
    EXPECT_FALSE(alice.IsConnected());
    ASSERT_TRUE(WaitFor([&] { return connected == 3; }));
    EXPECT_TRUE(alice.IsConnected());
    EXPECT_EQ(wrongThread, 0);

    // The failure path needs a link of its own, since Failed too must run on the owner's thread.
    TXmppLink wrong;
    TXmppFailure failure = xfNone;
    wrong.Failed = [&](TXmppFailure why, const QString&, const QString&) {
        failure = why;
        wrongThread += QThread::currentThread() != owner;
    };
    TXmppAccount account = Account(QStringLiteral("alice"));
    account.Password = QStringLiteral("wrong");
    wrong.Connect(account);
    ASSERT_TRUE(WaitFor([&] { return failure != xfNone; }));
    EXPECT_EQ(failure, xfAuthentication);
    EXPECT_EQ(wrongThread, 0);
}

// Two peers play through the server, each choosing among the actions the
// rules offer; a third account sends forged actions into the game.
TEST_F(XmppClient, TwoPeersPlayAGameThroughTheServerAndAStrangerIsRefused) {
    // The seed sets both the start position and the choice of actions, so a failing game can be
    // played again exactly.
    for (const uint32_t seed : {3u, 5u}) {
        SCOPED_TRACE(seed);
        TProbe alice, bob, eve;
        alice.Client.Connect(Account(QStringLiteral("alice")));
        bob.Client.Connect(Account(QStringLiteral("bob")));
        eve.Client.Connect(Account(QStringLiteral("eve")));
        ASSERT_TRUE(WaitFor([&] { return alice.Connected && bob.Connected && eve.Connected; }));
        const std::string game = "00112233445566778899aabbccddeeff";
        const TPosition start = TestStart(seed);
        // Both sides share the identifier and the start position, and each names the other's bare
        // address as its opponent. Equal starts are what makes the two records comparable at the
        // end.
        TOnlineGame blue(game, "bob@localhost", sdBlue, start), green(game, "alice@localhost", sdGreen, start);
        struct TPeer {
            TProbe& Probe;
            TOnlineGame& Game;
            QString To;
            int Taken = 0, Refused = 0;
        };
        // Index 0 is blue, played by alice, and index 1 is green, played by bob; the turn loop and
        // the forgery below rely on this order.
        TPeer peers[2]{{alice, blue, bob.Client.BoundJid()}, {bob, green, alice.Client.BoundJid()}};
        // What each peer receives is read and checked as it comes.
        for (TPeer& peer : peers) {
            // Replaces the probe's own handler, so From and Payloads stay empty for these two and
            // the counters take their place.
            peer.Probe.Client.GameReceived = [&peer](const QString& from, const QString& payload) {
                std::string why;
                const auto m = ParseGameMessage(payload, &why);
                ASSERT_TRUE(m) << why;
                const TReceived r = peer.Game.Receive(from.toStdString(), *m);
                (r.Kind == rkTaken ? peer.Taken : peer.Refused)++;
            };
        }
        std::mt19937 pick(seed);
        int sent = 0;
        for (; sent < 60; ++sent) {
            // Reading blue's position alone is enough: deliver waits until the other side has
            // taken an action, so both games agree here.
            const TPosition& p = blue.Recorder().Position();
            const int32_t mode = p.State.GameMode;
            if (mode == gmNoGame) break;
            const std::vector<TTurnAction> offered = TurnActions(p);
            if (offered.empty()) break;
            const int32_t actor = mode == gmFreshBoard || p.Side != mode ? p.Side : mode;
            TPeer& me = peers[actor == sdBlue ? 0 : 1];
            TPeer& other = peers[actor == sdBlue ? 1 : 0];
            auto deliver = [](TPeer& from, TPeer& to, const TGameMessage& m) {
                const int before = to.Taken;
                ASSERT_TRUE(from.Probe.Client.SendGame(from.To, FormatGameMessage(m),
                                                       QStringLiteral("Une partie de Torvanel est en cours.")));
                // A refusal also ends the wait, so it is reported at once and not after thirty
                // seconds.
                ASSERT_TRUE(WaitFor([&] { return to.Taken == before + 1 || to.Refused > 0; }));
                ASSERT_EQ(to.Refused, 0);
            };
            // The side whose budget is spent hands the turn over first.
            if (other.Game.MayDo()) deliver(other, me, *other.Game.Done());
            const auto m = me.Game.Act(offered[pick() % offered.size()]);
            ASSERT_TRUE(m);
            deliver(me, other, *m);
            if (sent == 10) {
                // Eve forges blue's next action, from her own address, in the
                // game's identifier: refused, the game unchanged.
                const std::string record = FormatRecord(green.Recorder().Record());
                // A copy of the action just delivered with only Seq changed, 7 becoming 8 for
                // instance, so its game identifier is the real one.
                TGameMessage forged = *m;
                forged.Seq += 1;
                ASSERT_TRUE(eve.Client.SendGame(bob.Client.BoundJid(), FormatGameMessage(forged), {}));
                ASSERT_TRUE(WaitFor([&] { return peers[1].Refused == 1; }));
                EXPECT_EQ(FormatRecord(green.Recorder().Record()), record);
                // Set back because deliver expects no refusal at all, and the next delivery to bob
                // would otherwise fail on this one.
                peers[1].Refused = 0;
            }
        }
        // Shows that the games did not end at once, and that turn 10, where the forgery is sent,
        // was reached.
        EXPECT_GT(sent, 20);
        EXPECT_EQ(FormatRecord(blue.Recorder().Record()), FormatRecord(green.Recorder().Record()));
        // The callbacks of alice and bob point into `peers`, which is destroyed before the probes,
        // so the sessions are ended while it still exists.
        for (TProbe* probe : {&alice, &bob, &eve}) probe->Client.Disconnect();
        ASSERT_TRUE(WaitFor([&] { return alice.Disconnected && bob.Disconnected && eve.Disconnected; }));
    }
}

// The suite's server, paused as a hung machine would be, and let go again
// whatever the test's end.
struct TPausedServer {
    qint64 Pid = 0;
    // A stopped process keeps its sockets open, so clients see no close, only silence. The process
    // number is read from the server's own folder.
    explicit TPausedServer(const QString& dir) {
        QFile file(dir + QStringLiteral("/prosody.pid"));
        if (file.open(QIODevice::ReadOnly)) Pid = file.readAll().trimmed().toLongLong();
        // Pid stays 0 if the file is missing or holds no number. kill would take 0 as the caller's
        // whole process group and a negative number as another group, hence the test.
        if (Pid > 0) ::kill(pid_t(Pid), SIGSTOP);
    }
    // Runs also when a failed ASSERT leaves the test early; otherwise the tests after it would
    // meet a server that is still stopped.
    ~TPausedServer() {
        if (Pid > 0) ::kill(pid_t(Pid), SIGCONT);
    }
    // A copy would wake the server as soon as it was destroyed, while the first object still
    // counted on the pause.
    TPausedServer(const TPausedServer&) = delete;
    TPausedServer& operator=(const TPausedServer&) = delete;
};

// A server that stops answering is found out within two beats of the pings,
// and the connection is made again once it answers.
TEST_F(XmppClient, AServerThatStopsAnsweringIsFoundOut) {
    TProbe alice;
    QString lost;
    alice.Client.Reconnecting = [&](const QString& detail) { lost = detail; };
    // Two beats of 200 ms are 400 ms, well inside the 3000 ms allowed below.
    alice.Client.SetPingInterval(200);
    alice.Client.Connect(Account(QStringLiteral("alice")));
    ASSERT_TRUE(WaitFor([&] { return alice.Ended(); }));
    ASSERT_TRUE(alice.Connected) << alice.Detail.toStdString();
    {
        const TPausedServer paused(Dir->path());
        ASSERT_GT(paused.Pid, 0);
        ASSERT_TRUE(WaitFor([&] { return !lost.isEmpty(); }, 3000)) << "a paused server went unnoticed";
        EXPECT_EQ(lost, QStringLiteral("Le serveur ne répond plus."));
        EXPECT_FALSE(alice.Client.IsConnected());
        // Cleared while the server is still paused, so that the wait after the block can be met
        // only by a new connection.
        alice.Connected = false;
    }
    ASSERT_TRUE(WaitFor([&] { return alice.Connected; }));
    alice.Client.Disconnect();
    ASSERT_TRUE(WaitFor([&] { return alice.Disconnected; }));
}

// A listener that takes the connection and never says a word.
TEST_F(XmppClient, AServerThatNeverSpeaksFailsWithinTheConnectDeadline) {
    QTcpServer mute;
    // Port 0 lets the system pick a free one. Connections are accepted, but nothing here reads or
    // answers them.
    ASSERT_TRUE(mute.listen(QHostAddress::LocalHost, 0));
    TProbe alice;
    // Ten times shorter than the wait below, so a client that ignored its deadline would show up
    // as still connecting.
    alice.Client.SetConnectDeadline(300);
    TXmppAccount account = Account(QStringLiteral("alice"));
    account.Port = mute.serverPort();
    alice.Client.Connect(account);
    ASSERT_TRUE(WaitFor([&] { return alice.Ended(); }, 3000)) << "still connecting";
    EXPECT_EQ(alice.Failure, xfNetwork);
    // The same kind of failure as an empty port, so the text is what tells that the deadline was
    // the cause.
    EXPECT_EQ(alice.Detail, QStringLiteral("Le serveur ne répond pas."));
}

// What a watcher heard of its peers.
struct TWatcher {
    TXmppClient Client;
    bool Connected = false, Disconnected = false;
    QStringList Seen;
    QStringList Payloads;
    // No Failed handler is set: a refused login shows only as a wait for Connected that runs out.
    explicit TWatcher(int pingMs = 200) {
        Client.SetPingInterval(pingMs);
        Client.Connected = [this] { Connected = true; };
        Client.Disconnected = [this] { Disconnected = true; };
        Client.PeerPresence = [this](const QString& jid, bool online) {
            // Address and state go into one string, so a single comparison checks who was
            // reported, as what and in which order.
            Seen << jid + (online ? QStringLiteral(" en ligne") : QStringLiteral(" hors ligne"));
        };
        Client.GameReceived = [this](const QString&, const QString& payload) { Payloads << payload; };
    }
};

// The peer's state follows its resources: one of them leaving, another
// staying, the peer stays online; a resource that goes silent (a program
// stopped or killed, whose stream the server keeps a while) is taken as gone
// within two beats; an account nobody uses is said offline.
TEST_F(XmppClient, APeersResourcesAreFollowedEachByItself) {
    // Two clients on bob's account give him two resources at once.
    TWatcher alice, bob, bobElsewhere;
    alice.Client.Connect(Account(QStringLiteral("alice")));
    bob.Client.Connect(Account(QStringLiteral("bob")));
    bobElsewhere.Client.Connect(Account(QStringLiteral("bob")));
    ASSERT_TRUE(WaitFor([&] { return alice.Connected && bob.Connected && bobElsewhere.Connected; }));
    ASSERT_TRUE(alice.Client.WatchPeer(QStringLiteral("bob@localhost")));
    ASSERT_TRUE(bob.Client.WatchPeer(QStringLiteral("alice@localhost")));
    ASSERT_TRUE(bobElsewhere.Client.WatchPeer(QStringLiteral("alice@localhost")));
    ASSERT_TRUE(WaitFor([&] { return !alice.Seen.isEmpty(); }));

    bobElsewhere.Client.Disconnect();
    ASSERT_TRUE(WaitFor([&] { return bobElsewhere.Disconnected; }));
    // A message of bob's after it: whatever the other resource's leaving
    // told alice has come before.
    const QString element =
        QStringLiteral("<resign xmlns='urn:torvanel:game:1' game='0123456789abcdef0123456789abcdef' seq='1'/>");
    ASSERT_TRUE(bob.Client.SendGame(QStringLiteral("alice@localhost"), element, {}));
    ASSERT_TRUE(WaitFor([&] { return !alice.Payloads.isEmpty(); }));
    // Exactly one entry: neither the second resource coming nor its leaving was reported as a
    // change of bob's state.
    EXPECT_EQ(alice.Seen, QStringList{QStringLiteral("bob@localhost en ligne")})
        << "bob's other resource left; bob plays on";

    // Goes silent without logging out, so alice can learn of it only from the missing answers.
    bob.Client.Freeze();
    ASSERT_TRUE(WaitFor([&] { return alice.Seen.size() == 2; }, 3000)) << "a silent peer went unnoticed";
    EXPECT_EQ(alice.Seen.back(), QStringLiteral("bob@localhost hors ligne"));

    // The suite creates only alice, bob and eve, so no session of this address can ever answer.
    alice.Client.WatchPeer(QStringLiteral("nobody@localhost"));
    ASSERT_TRUE(WaitFor([&] { return alice.Seen.size() == 3; }, 3000)) << "an absent peer was never said offline";
    EXPECT_EQ(alice.Seen.back(), QStringLiteral("nobody@localhost hors ligne"));
    alice.Client.Disconnect();
    ASSERT_TRUE(WaitFor([&] { return alice.Disconnected; }));
}

}  // namespace
}  // namespace torvanel

// The tests need a main of their own because the application object must exist before WaitFor can
// turn an event loop, and must outlive the clients, sockets and timers the tests create.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
