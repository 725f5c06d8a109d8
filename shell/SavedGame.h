// The file that keeps the game in progress between two runs, in the
// per-user data folder. Written whole or not at all (a temporary file
// renamed over the old one); a file that cannot be read as a game is moved
// aside, beside it with ".bad" added to its name, and never read again.
#pragma once

#include <QString>
#include <optional>

#include "rules/SaveFile.h"

namespace torvanel {

class TSavedGameFile {
public:
    // The file in the per-user data folder (QStandardPaths::AppDataLocation).
    TSavedGameFile();
    explicit TSavedGameFile(QString path);

    static QString DefaultPath();
    const QString& Path() const { return FilePath; }
    QString AsidePath() const { return FilePath + QStringLiteral(".bad"); }

    enum TOutcome : uint8_t {
        loNone,     // no file: no game was kept
        loGame,     // the game to resume
        loRefused,  // damaged or newer: moved aside
    };
    struct TLoad {
        TOutcome Outcome = loNone;
        std::optional<TPosition> Position;   // with loGame
        std::optional<TGameRecord> Record;   // with loGame: the game up to Position
        TBoardNumber Board = NoBoardNumber;  // with loGame: the number of the game's board, when known
        TSaveFileStatus Status = sfDamaged;  // with loRefused
        QString Reason;                      // with loRefused, for the error output
    };
    // Reads the file: at most MaxSaveFileSize bytes, from a regular file
    // only (a pipe or a device would block or never end).
    TLoad Load();

    // Moves the file aside, replacing an older one there.
    bool MoveAside();
    bool Save(const TPosition& game, const TGameRecord& record, TBoardNumber board = NoBoardNumber);
    // Nothing left to resume. A directory or another odd thing in its
    // place is left alone.
    void Remove();

private:
    QString FilePath;
};

}  // namespace torvanel
