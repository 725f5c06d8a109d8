#include "shell/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace torvanel {

bool TSingleInstance::Claim(const QString& folder, const QString& file) {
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
    // The pid, then the record's path on a line of its own.
    QByteArray request = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
    if (!file.isEmpty()) request += QFileInfo(file).absoluteFilePath().toUtf8() + '\n';
    if (ask.open(QIODevice::WriteOnly | QIODevice::Truncate)) ask.write(request);
    return false;
}

void TSingleInstance::OnAsked(std::function<void(const QString& file)> forward) {
    connect(&Watcher, &QFileSystemWatcher::fileChanged, this, [this, forward = std::move(forward)] {
        // A file written anew may have been replaced: watched again.
        if (!Watcher.files().contains(AskPath) && QFile::exists(AskPath)) Watcher.addPath(AskPath);
        // The path on the second line, as long as a path may be.
        QString file;
        QFile ask(AskPath);
        if (ask.open(QIODevice::ReadOnly)) {
            const QList<QByteArray> lines = ask.read(8192).split('\n');
            if (lines.size() > 1 && !lines[1].isEmpty() && lines[1].size() <= 4096) file = QString::fromUtf8(lines[1]);
        }
        forward(file);
    });
}

}  // namespace torvanel
