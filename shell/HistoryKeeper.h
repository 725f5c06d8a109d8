// The games finished on this screen, kept in the per-user data folder beside
// the game in progress (play/History.h gives the text). The file is written
// whole or not at all (QSaveFile) each time a game ends. A file that does not
// read whole is renamed beside itself with the date, and the games that did
// read are kept and written back at once: one damaged game costs that game
// alone.
#pragma once

#include <QString>
#include <optional>

#include "play/History.h"

namespace torvanel {

class THistoryKeeper {
public:
    // Without a file the games are kept for this run only (tests, a window
    // that keeps nothing across runs).
    void KeepIn(const QString& path);
    const QString& Path() const { return FilePath; }

    // Reads the file, once. A damaged or newer one is set aside: the line
    // for the player about it is in Report() until taken.
    void Load();
    QString TakeReport();

    // The game as the newest of the history, written at once.
    void Add(THistoryEntry e);
    // Oldest first; read first if it was not yet.
    const THistory& Games();
    // The game that finished last in this run: what the review at a game's
    // end shows. Nothing before the first.
    const THistoryEntry* LastFinished() const { return Last ? &*Last : nullptr; }

    // Where the damaged file went (empty when none was set aside).
    const QString& AsidePath() const { return Aside; }

private:
    bool Write();
    QString SetAside();

    QString FilePath;
    bool Loaded = false;
    THistory History;
    std::optional<THistoryEntry> Last;
    QString Report, Aside;
};

}  // namespace torvanel
