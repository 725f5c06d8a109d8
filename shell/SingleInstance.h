// One program per home: the game kept, the online game and its connection
// belong to one window, and two programs on one data folder would each go
// on with the same online game and split it. A later start on the same
// folder brings the first program's window forward and ends.
#pragma once

#include <QFileSystemWatcher>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace torvanel {

class TSingleInstance : public QObject {
public:
    // Takes the folder's lock. False when another program holds it: that
    // one is asked to come forward, and to open the game record `file` when
    // one is given. A folder that cannot be locked at all (not writable)
    // lets the program run.
    bool Claim(const QString& folder, const QString& file = {});
    // Runs `forward` each time a later start asks, with the absolute path of
    // the record it was given, or nothing.
    void OnAsked(std::function<void(const QString& file)> forward);

private:
    std::unique_ptr<QLockFile> Lock;
    QFileSystemWatcher Watcher;
    // Written by a later start: the first watches it.
    QString AskPath;
};

}  // namespace torvanel
