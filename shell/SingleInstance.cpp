#include "shell/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace torvanel {

bool TSingleInstance::Claim(const QString& folder) {
    QDir().mkpath(folder);
    AskPath = QDir(folder).filePath(QStringLiteral("instance.ask"));
    Lock = std::make_unique<QLockFile>(QDir(folder).filePath(QStringLiteral("instance.lock")));
    // Held for as long as its program runs, however long: only a program
    // that is gone leaves a lock that may be taken over.
    Lock->setStaleLockTime(0);
    if (Lock->tryLock(0)) {
        QFile ask(AskPath);
        if (!ask.exists() && ask.open(QIODevice::WriteOnly)) ask.close();
        Watcher.addPath(AskPath);
        return true;
    }
    if (Lock->error() != QLockFile::LockFailedError) return true;
    QFile ask(AskPath);
    if (ask.open(QIODevice::WriteOnly | QIODevice::Truncate))
        ask.write(QByteArray::number(QCoreApplication::applicationPid()) + '\n');
    return false;
}

void TSingleInstance::OnAsked(std::function<void()> forward) {
    connect(&Watcher, &QFileSystemWatcher::fileChanged, this, [this, forward = std::move(forward)] {
        // A file written anew may have been replaced: watched again.
        if (!Watcher.files().contains(AskPath) && QFile::exists(AskPath)) Watcher.addPath(AskPath);
        forward();
    });
}

}  // namespace torvanel
