/*
 * Keeps one unfinished game on disk between runs. Load sorts what it finds into no file, a game,
 * or a refusal, and on a refusal calls MoveAside. Save writes a new file over the old one, and
 * Remove clears it. All of them work on the one path set at construction.
 */
#include "shell/SavedGame.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "play/Resume.h"

namespace torvanel {

TSavedGameFile::TSavedGameFile() : FilePath(DefaultPath()) {}

TSavedGameFile::TSavedGameFile(QString path) : FilePath(std::move(path)) {}

QString TSavedGameFile::DefaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/game.sav");
}

TSavedGameFile::TLoad TSavedGameFile::Load() {
    TLoad r;
    const QFileInfo info(FilePath);
    // For a dangling link exists() is false but isSymLink() true, so it goes on to be refused and
    // moved aside instead of counting as no file.
    if (!info.exists() && !info.isSymLink()) return r;
    QByteArray bytes;
    TSaveFileRead read;
    if (!info.isFile()) {
        read.Error = "not a regular file";
    } else if (info.size() > qint64(MaxSaveFileSize)) {
        read.Error = "file too large";
    } else {
        QFile file(FilePath);
        if (!file.open(QIODevice::ReadOnly)) {
            read.Error = "cannot be opened";
        } else {
            // One byte more than allowed tells a file that grew meanwhile.
            bytes = file.read(qint64(MaxSaveFileSize) + 1);
            read = ReadSavedGame(std::string_view(bytes.constData(), size_t(bytes.size())));
        }
    }
    if (read.Status == sfGame) {
        r.Outcome = loGame;
        r.Position = std::move(read.Position);
        r.Record = std::move(read.Record);
        r.Board = read.Board;
        return r;
    }
    r.Outcome = loRefused;
    r.Status = read.Status;
    r.Reason = QString::fromStdString(read.Error);
    MoveAside();
    return r;
}

bool TSavedGameFile::MoveAside() {
    const QString aside = AsidePath();
    // QDir::rename does not replace an existing file, so the older one goes first. A directory
    // there stays, and the rename fails.
    if (QFileInfo(aside).isFile() || QFileInfo(aside).isSymLink()) QFile::remove(aside);
    return QDir().rename(FilePath, aside);
}

bool TSavedGameFile::Save(const TPosition& game, const TGameRecord& record, TBoardNumber board) {
    // A game not in progress writes nothing and leaves an earlier file in place; clearing that is
    // up to Remove.
    if (!IsGameInProgress(game)) return false;
    const QFileInfo info(FilePath);
    if (!QDir().mkpath(info.absolutePath())) return false;
    QSaveFile file(FilePath);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const std::string text = FormatSaveFile(game, record, board);
    if (file.write(text.data(), qint64(text.size())) != qint64(text.size())) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void TSavedGameFile::Remove() {
    const QFileInfo info(FilePath);
    if (info.isFile() || info.isSymLink()) QFile::remove(FilePath);
}

}  // namespace torvanel
