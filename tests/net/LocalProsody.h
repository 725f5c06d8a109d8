// A real Prosody for tests: started on a free loopback port with a throwaway
// configuration, certificate authority and accounts (scripts/xmpp-server.sh),
// stopped when the object goes.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTemporaryDir>
#include <functional>

namespace torvanel::test {

class TLocalProsody {
public:
    // Starts the server with the accounts, each with a random password.
    explicit TLocalProsody(const QStringList& accounts) {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        Port = probe.serverPort();
        probe.close();
        Up = Run({QStringLiteral("start"), Dir.path(), QString::number(Port)});
        for (const QString& name : accounts) {
            Passwords[name] = QString::number(QRandomGenerator::system()->generate64(), 36);
            Up = Up && Run({QStringLiteral("add"), Dir.path(), name}, Passwords[name].toUtf8() + "\n");
        }
    }
    ~TLocalProsody() { Run({QStringLiteral("stop"), Dir.path()}); }
    TLocalProsody(const TLocalProsody&) = delete;
    TLocalProsody& operator=(const TLocalProsody&) = delete;

    bool IsUp() const { return Up; }
    quint16 ServerPort() const { return Port; }
    QString Password(const QString& name) const { return Passwords.value(name); }
    QString CaFile() const { return Dir.path() + QStringLiteral("/ca.pem"); }

private:
    // Runs the server script; its standard input is `input`.
    bool Run(const QStringList& args, const QByteArray& input = {}) {
        QProcess p;
        p.start(QStringLiteral("bash"),
                QStringList{QStringLiteral(TORVANEL_SOURCE_DIR "/scripts/xmpp-server.sh")} + args);
        if (!p.waitForStarted()) return false;
        p.write(input);
        p.closeWriteChannel();
        if (!p.waitForFinished(60000)) return false;
        if (p.exitCode() != 0) ADD_FAILURE() << p.readAllStandardError().toStdString();
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    QTemporaryDir Dir;
    quint16 Port = 0;
    bool Up = false;
    QHash<QString, QString> Passwords;
};

// Runs the event loop until `done`, or thirty seconds on a loaded machine.
inline bool WaitUntil(const std::function<bool()>& done, int ms = 30000) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return done();
}

}  // namespace torvanel::test
