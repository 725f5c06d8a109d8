// The XMPP connection against a real Prosody, started for these tests on a
// free loopback port with a throwaway configuration, certificate authority
// and accounts (scripts/xmpp-server.sh).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "net/XmppClient.h"

namespace torvanel {
namespace {

const QString Script = QStringLiteral(TORVANEL_SOURCE_DIR "/scripts/xmpp-server.sh");

// Runs the server script; its standard input is `input`.
bool RunScript(const QStringList& args, const QByteArray& input = {}) {
    QProcess p;
    p.start(QStringLiteral("bash"), QStringList{Script} + args);
    if (!p.waitForStarted()) return false;
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(60000)) return false;
    if (p.exitCode() != 0) ADD_FAILURE() << p.readAllStandardError().toStdString();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

quint16 FreePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

QString RandomPassword() { return QString::number(QRandomGenerator::system()->generate64(), 36); }

// Runs the event loop until `done` or ten seconds.
bool WaitFor(const std::function<bool()>& done) {
    QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return done();
}

class XmppClient : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Dir = std::make_unique<QTemporaryDir>();
        Port = FreePort();
        ASSERT_TRUE(RunScript({QStringLiteral("start"), Dir->path(), QString::number(Port)}));
        for (const char* name : {"alice", "bob"}) {
            Passwords[name] = RandomPassword();
            ASSERT_TRUE(RunScript({QStringLiteral("add"), Dir->path(), QString::fromLatin1(name)},
                                  Passwords[name].toUtf8() + "\n"));
        }
    }
    static void TearDownTestSuite() {
        RunScript({QStringLiteral("stop"), Dir->path()});
        Dir.reset();
    }

    static TXmppAccount Account(const QString& name) {
        TXmppAccount a;
        a.Jid = name + QStringLiteral("@localhost");
        a.Password = Passwords.value(name);
        a.Host = QStringLiteral("127.0.0.1");
        a.Port = Port;
        a.CaFile = Dir->path() + QStringLiteral("/ca.pem");
        return a;
    }

    // A client and what it has reported.
    struct TProbe {
        TXmppClient Client;
        bool Connected = false, Disconnected = false;
        TXmppFailure Failure = xfNone;
        QString Detail, Fingerprint;
        QStringList From, Payloads;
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
        bool Ended() const { return Connected || Failure != xfNone; }
    };

    static inline std::unique_ptr<QTemporaryDir> Dir;
    static inline quint16 Port = 0;
    static inline QHash<QString, QString> Passwords;
};

TEST_F(XmppClient, TwoAccountsExchangeTheGamesElementOverTls) {
    TProbe alice, bob;
    alice.Client.Connect(Account(QStringLiteral("alice")));
    bob.Client.Connect(Account(QStringLiteral("bob")));
    ASSERT_TRUE(WaitFor([&] { return alice.Ended() && bob.Ended(); }));
    ASSERT_TRUE(alice.Connected) << alice.Detail.toStdString();
    ASSERT_TRUE(bob.Connected) << bob.Detail.toStdString();
    EXPECT_TRUE(bob.Client.BoundJid().startsWith(QStringLiteral("bob@localhost/")));

    // Only one element of the game's namespace is sent.
    EXPECT_FALSE(alice.Client.SendGame(bob.Client.BoundJid(), QStringLiteral("<move>x</move>"), {}));
    EXPECT_FALSE(
        alice.Client.SendGame(bob.Client.BoundJid(), QStringLiteral("<move xmlns='urn:torvanel:game:1'>"), {}));
    const QString move =
        QStringLiteral("<action xmlns='urn:torvanel:game:1' game='g1' seq='1'>pawn 1 move (2,3)</action>");
    ASSERT_TRUE(
        alice.Client.SendGame(bob.Client.BoundJid(), move, QStringLiteral("Une partie de Torvanel est en cours.")));
    ASSERT_TRUE(WaitFor([&] { return !bob.Payloads.isEmpty(); }));
    EXPECT_EQ(bob.From.value(0), alice.Client.BoundJid());
    EXPECT_TRUE(bob.Payloads.value(0).contains(QStringLiteral("pawn 1 move (2,3)")));
    EXPECT_TRUE(bob.Payloads.value(0).contains(QStringLiteral("urn:torvanel:game:1")));

    // A burst arrives whole and in order.
    for (int i = 2; i <= 40; ++i)
        ASSERT_TRUE(alice.Client.SendGame(
            bob.Client.BoundJid(),
            QStringLiteral("<action xmlns='urn:torvanel:game:1' game='g1' seq='%1'>yellow</action>").arg(i), {}));
    ASSERT_TRUE(WaitFor([&] { return bob.Payloads.size() == 40; }));
    for (int i = 2; i <= 40; ++i) EXPECT_TRUE(bob.Payloads[i - 1].contains(QStringLiteral("seq=\"%1\"").arg(i)));

    alice.Client.Disconnect();
    ASSERT_TRUE(WaitFor([&] { return alice.Disconnected; }));
    EXPECT_FALSE(alice.Client.IsConnected());
    EXPECT_FALSE(alice.Client.SendGame(bob.Client.BoundJid(), move, {}));
}

TEST_F(XmppClient, AFailureSaysWhatFailed) {
    struct TCase {
        const char* Name;
        std::function<void(TXmppAccount&)> Change;
        TXmppFailure Expected;
    };
    const TCase cases[] = {
        {"a wrong password", [](TXmppAccount& a) { a.Password = QStringLiteral("wrong"); }, xfAuthentication},
        {"an unknown account", [](TXmppAccount& a) { a.Jid = QStringLiteral("nobody@localhost"); }, xfAuthentication},
        {"a certificate no known authority signed", [](TXmppAccount& a) { a.CaFile.clear(); }, xfCertificate},
        {"no server on the port", [](TXmppAccount& a) { a.Port = FreePort(); }, xfNetwork},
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
        EXPECT_FALSE(probe.Detail.contains(account.Password)) << "the password never shows";
        if (c.Expected == xfCertificate) {
            EXPECT_EQ(probe.Fingerprint.size(), 64) << probe.Fingerprint.toStdString();
            // Trusted by the player, the same certificate is accepted.
            TProbe trusted;
            account.TrustedFingerprints.insert(probe.Fingerprint);
            trusted.Client.Connect(account);
            ASSERT_TRUE(WaitFor([&] { return trusted.Ended(); }));
            EXPECT_TRUE(trusted.Connected) << trusted.Detail.toStdString();
        }
    }
}

}  // namespace
}  // namespace torvanel

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
