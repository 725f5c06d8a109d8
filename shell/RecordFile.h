// Game records on disk: the text of docs/RECORD.md in a file of its own
// type (application/x-torvanel-record, *.torvanel). A file from elsewhere
// is read through the rules before anything is shown of it.
#pragma once

#include <QString>
#include <optional>

#include "rules/Record.h"

namespace torvanel {

inline constexpr char RecordSuffix[] = "torvanel";
inline constexpr char RecordMimeType[] = "application/x-torvanel-record";
// A record of the longest games is some tens of kilobytes: anything larger
// is no record of ours, and is not read into memory.
inline constexpr qint64 MaxRecordFileSize = 1 << 20;

// The record in the file, or nothing, with one line in French saying why in
// *error: a file that cannot be read, too large, not UTF-8, or whose text
// the rules refuse (its line and column).
std::optional<TGameRecord> ReadRecordFile(const QString& path, QString* error);

// Writes the record's text to the file, whole or not at all; false, with
// one line saying why, when it cannot.
bool WriteRecordFile(const QString& path, const TGameRecord& r, QString* error);

// The file dialogs' filter: "Parties de Torvanel (*.torvanel)".
QString RecordFileFilter();

}  // namespace torvanel
