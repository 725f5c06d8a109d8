// A real Prosody for the network tests, started on a free loopback port with
// a throwaway configuration, certificate authority and accounts
// (scripts/xmpp-server.sh), and stopped with the suite, failed or not.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

#include "net/XmppClient.h"

namespace torvanel {

// Runs the server script; its standard input is `input`.
inline bool RunScript(const QStringList& args, const QByteArray& input = {}) {
    QProcess p;
    p.start(QStringLiteral("bash"), QStringList{QStringLiteral(TORVANEL_SOURCE_DIR "/scripts/xmpp-server.sh")} + args);
    if (!p.waitForStarted()) return false;
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(60000)) return false;
    if (p.exitCode() != 0) ADD_FAILURE() << p.readAllStandardError().toStdString();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

inline quint16 FreePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

inline QString RandomPassword() { return QString::number(QRandomGenerator::system()->generate64(), 36); }

// Runs the event loop until `done`, or `ms` (thirty seconds on a loaded
// machine by default).
inline bool WaitFor(const std::function<bool()>& done, int ms = 30000) {
    // Sleeps until an event comes: processEvents with a time limit would
    // spin. The timer wakes the loop to look at the deadline.
    QDeadlineTimer deadline(ms);
    QTimer wake;
    wake.start(50);
    while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

// A server of its own that offers no TLS, in a folder of its own, with the
// account alice; stopped when it goes.
struct TPlainServer {
    QTemporaryDir Dir;
    quint16 Port = FreePort();
    QString Password = RandomPassword();
    bool Up = false;
    TPlainServer() {
        qputenv("XMPP_SERVER_PLAIN", "1");
        Up = RunScript({QStringLiteral("start"), Dir.path(), QString::number(Port)});
        qunsetenv("XMPP_SERVER_PLAIN");
        Up = Up && RunScript({QStringLiteral("add"), Dir.path(), QStringLiteral("alice")}, Password.toUtf8() + "\n");
    }
    ~TPlainServer() { RunScript({QStringLiteral("stop"), Dir.path()}); }
    TPlainServer(const TPlainServer&) = delete;
    TPlainServer& operator=(const TPlainServer&) = delete;
};

// The suite's server, with the accounts alice, bob and eve.
class TServerSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Dir = std::make_unique<QTemporaryDir>();
        Port = FreePort();
        ASSERT_TRUE(StartServer());
        for (const char* name : {"alice", "bob", "eve"}) {
            Passwords[name] = RandomPassword();
            ASSERT_TRUE(RunScript({QStringLiteral("add"), Dir->path(), QString::fromLatin1(name)},
                                  Passwords[name].toUtf8() + "\n"));
        }
    }
    static void TearDownTestSuite() {
        StopServer();
        Dir.reset();
    }

    // The same server in the same folder on the same port: the accounts
    // stay, the sessions are gone.
    static bool StartServer() { return RunScript({QStringLiteral("start"), Dir->path(), QString::number(Port)}); }
    static bool StopServer() { return RunScript({QStringLiteral("stop"), Dir->path()}); }

    static TXmppAccount Account(const QString& name) {
        TXmppAccount a;
        a.Jid = name + QStringLiteral("@localhost");
        a.Password = Passwords.value(name);
        a.Host = QStringLiteral("127.0.0.1");
        a.Port = Port;
        a.CaFile = Dir->path() + QStringLiteral("/ca.pem");
        return a;
    }

    static inline std::unique_ptr<QTemporaryDir> Dir;
    static inline quint16 Port = 0;
    static inline QHash<QString, QString> Passwords;
};

}  // namespace torvanel
