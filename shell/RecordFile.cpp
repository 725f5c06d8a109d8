/*
 * Reads and writes a game record as UTF-8 text, turning each failure into one French sentence
 * naming the file. Reading checks size, then encoding, then syntax, so the parser sees only
 * bounded, valid text.
 */
#include "shell/RecordFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace torvanel {

namespace {

// Always returns false, so a caller can report and fail in one statement; error may be null.
bool Fail(QString* error, const QString& why) {
    if (error) *error = why;
    return false;
}

}  // namespace

std::optional<TGameRecord> ReadRecordFile(const QString& path, QString* error) {
    const QString name = QFileInfo(path).fileName();
    auto refuse = [&](const QString& why) -> std::optional<TGameRecord> {
        Fail(error, QStringLiteral("«\u00A0%1\u00A0» %2.").arg(name, why));
        return std::nullopt;
    };
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return refuse(QStringLiteral("ne peut pas être lu"));
    if (file.size() > MaxRecordFileSize) return refuse(QStringLiteral("est trop grand pour être une partie"));
    // Asks for one byte over the limit, so a file that grew after the size check is refused, not
    // silently cut.
    const QByteArray bytes = file.read(MaxRecordFileSize + 1);
    if (bytes.size() > MaxRecordFileSize) return refuse(QStringLiteral("est trop grand pour être une partie"));
    // Stateless makes a sequence cut off at the end an error. Decoding is lazy: converting to
    // QString runs it, before hasError is asked.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError() || bytes.contains('\0')) return refuse(QStringLiteral("n'est pas un texte (UTF-8)"));
    TRecordError fault;
    std::optional<TGameRecord> r = ParseRecord(std::string_view(bytes.constData(), size_t(bytes.size())), &fault);
    if (!r)
        return refuse(
            QStringLiteral("n'est pas une partie valable (ligne %1, colonne %2)").arg(fault.Line).arg(fault.Column));
    return r;
}

bool WriteRecordFile(const QString& path, const TGameRecord& r, QString* error) {
    const std::string text = FormatRecord(r);
    // Until commit succeeds the old file stays untouched; a short write returns before it.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), qint64(text.size())) != qint64(text.size()) ||
        !file.commit())
        return Fail(error, QStringLiteral("La partie n'a pas pu être enregistrée dans «\u00A0%1\u00A0».")
                               .arg(QFileInfo(path).fileName()));
    return true;
}

QString RecordFileFilter() { return QStringLiteral("Parties de Torvanel (*.%1)").arg(QLatin1String(RecordSuffix)); }

}  // namespace torvanel
