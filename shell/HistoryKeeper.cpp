/*
 * Holds the finished games in memory and mirrors them to one text file. Add() and Games() both go
 * through Load(), which reads the file once for each path given, so a later write starts from what
 * the file held. Write() puts down the whole list each time. A refused file is renamed first, and
 * only then are its readable games written back under the old name.
 */
#include "shell/HistoryKeeper.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace torvanel {

// Games already in memory stay: the next Load() puts them after those of the new file.
void THistoryKeeper::KeepIn(const QString& path) {
    FilePath = path;
    Loaded = false;
}

void THistoryKeeper::Load() {
    if (Loaded) return;
    // Set before reading, so that a refused file is reported once and not read again at each call.
    Loaded = true;
    if (FilePath.isEmpty()) return;
    const QFileInfo info(FilePath);
    // An absent file is a normal start. exists() follows links, so a link to nothing gets past
    // this line and is refused below as no regular file.
    if (!info.exists() && !info.isSymLink()) return;
    THistoryRead read;
    if (!info.isFile()) {
        read.Status = hsDamaged;
        read.Error = "not a regular file";
    } else if (info.size() > qint64(MaxHistoryFileSize)) {
        read.Status = hsDamaged;
        read.Error = "file too large";
    } else {
        QFile file(FilePath);
        if (!file.open(QIODevice::ReadOnly)) {
            read.Status = hsDamaged;
            read.Error = "cannot be opened";
        } else {
            // One byte more than allowed tells a file that grew meanwhile.
            const QByteArray bytes = file.read(qint64(MaxHistoryFileSize) + 1);
            read = ReadHistory(std::string_view(bytes.constData(), size_t(bytes.size())));
        }
    }
    // Games finished before the file was read come after those it holds.
    for (const THistoryEntry& e : History.Entries()) read.History.Add(e);
    History = std::move(read.History);
    if (read.Status == hsGood) return;
    const QString aside = SetAside();
    qWarning("torvanel: the history of games was refused (%s), %d games did not read; it is now %s", read.Error.c_str(),
             read.Refused, qUtf8Printable(aside.isEmpty() ? FilePath : aside));
    const int kept = int(History.Entries().size());
    if (read.Status == hsNewer)
        Report = QStringLiteral(
            "L'historique des parties vient d'une version plus récente du jeu\u00A0: il est mis de côté.");
    else if (kept == 0)
        Report = QStringLiteral("L'historique des parties est illisible\u00A0: il est mis de côté.");
    else if (kept == 1)
        Report = QStringLiteral(
            "L'historique des parties était abîmé\u00A0: il est mis de côté, et la partie lisible est gardée.");
    else
        Report = QStringLiteral(
                     "L'historique des parties était abîmé\u00A0: il est mis de côté, et les %1 parties lisibles "
                     "sont gardées.")
                     .arg(kept);
    // The refused file must have moved away first, since the commit in Write() would replace it.
    if (!aside.isEmpty() && !History.Empty()) Write();
}

QString THistoryKeeper::TakeReport() { return std::exchange(Report, QString()); }

QString THistoryKeeper::SetAside() {
    const QFileInfo kept(FilePath);
    const QString stem = kept.dir().filePath(kept.completeBaseName() + QLatin1Char('-') +
                                             QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    QString aside = stem + QStringLiteral(".bad");
    // exists() misses a broken link, hence the second test. Two files refused within one second
    // end in ".bad" and "-2.bad".
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = stem + QStringLiteral("-%1.bad").arg(n);
    if (!QDir().rename(FilePath, aside)) return {};
    Aside = aside;
    return aside;
}

void THistoryKeeper::Add(THistoryEntry e) {
    // Without this, Write() would replace the file with the new game alone.
    Load();
    Last = e;
    History.Add(std::move(e));
    // On failure the game stays in memory, and the next Add() tries the whole list again.
    if (!FilePath.isEmpty() && !Write())
        qWarning("torvanel: the history of games could not be written to %s", qUtf8Printable(FilePath));
}

const THistory& THistoryKeeper::Games() {
    Load();
    return History;
}

bool THistoryKeeper::Write() {
    const QFileInfo info(FilePath);
    // A directory or another odd thing in the file's place is left alone.
    if (info.exists() && !info.isFile()) return false;
    if (!QDir().mkpath(info.absolutePath())) return false;
    QSaveFile file(FilePath);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const std::string text = FormatHistory(History);
    // A short write, as on a full disk, drops the temporary file and leaves the old one whole.
    if (file.write(text.data(), qint64(text.size())) != qint64(text.size())) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}  // namespace torvanel
