/*
 * Turns a game in progress into versioned text and back. The writers choose the header from what
 * they hold: version 1 without a record, version 3 when the record starts on the numbered board,
 * version 2 otherwise. The reader cuts the bytes from the front, header, board line, position,
 * then record, and returns at the first fault with a status and a reason. Writer and reader both
 * replay the record and compare its end with the position through ByActions, so the two must be
 * changed together.
 */
#include "rules/SaveFile.h"

#include <algorithm>

namespace torvanel {

namespace {

constexpr std::string_view BoardLinePrefix = "board ";

// Position and Record stay empty in a refusal; Status tells whether they may be read.
TSaveFileRead Refuse(TSaveFileStatus status, std::string why) {
    TSaveFileRead r;
    r.Status = status;
    r.Error = std::move(why);
    return r;
}

// The version of a header line "torvanel-save N": N canonical, 1..99999.
std::optional<int32_t> HeaderVersion(std::string_view line) {
    if (line.size() <= SaveFileMagic.size() + 1 || line.substr(0, SaveFileMagic.size()) != SaveFileMagic ||
        line[SaveFileMagic.size()] != ' ')
        return std::nullopt;
    const std::string_view digits = line.substr(SaveFileMagic.size() + 1);
    // The size test above leaves at least one digit, so digits[0] exists. Five digits at most keep
    // v far from overflow, and "0" or "03" is refused.
    if (digits.size() > 5 || digits[0] == '0') return std::nullopt;
    int32_t v = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

}  // namespace

bool IsGameInProgress(const TPosition& p) {
    const int32_t mode = p.State.GameMode;
    // The order matters: HasWon is asked only about a position that passed CheckPosition.
    return (mode == 1 || mode == 2) && CheckPosition(p) && !HasWon(p.State, 1) && !HasWon(p.State, 2);
}

std::string FormatSaveFile(const TPosition& p) {
    std::string out(SaveFileMagic);
    out += " 1\n";
    out += FormatPosition(p);
    out += '\n';
    return out;
}

// The range tests stand before BoardDoors, so it is asked only for a number within the limits.
bool IsRecordOfBoard(const TGameRecord& record, TBoardNumber board) {
    return board != NoBoardNumber && board <= MaxBoardNumber && record.Start.State.GameMode == gmFreshBoard &&
           record.Start.State.Doors == BoardDoors(board);
}

std::string FormatSaveFile(const TPosition& p, const TGameRecord& record) {
    return FormatSaveFile(p, record, NoBoardNumber);
}

std::string FormatSaveFile(const TPosition& p, const TGameRecord& record, TBoardNumber board) {
    auto header = [](TBoardNumber number) {
        std::string out(SaveFileMagic);
        if (number == NoBoardNumber) return out + " 2\n";
        return out + " 3\n" + std::string(BoardLinePrefix) + FormatBoardNumber(number) + '\n';
    };
    const std::string position = FormatPosition(p) + '\n';
    // A number that does not match the record's start is dropped here, because ParseSaveFile
    // refuses a file that carries one.
    std::string out = header(IsRecordOfBoard(record, board) ? board : NoBoardNumber) + position;
    out += FormatRecord(record);
    // If the replay fails or ends elsewhere, the fallback record has p as its start and no turns,
    // so it leads to p by itself.
    const auto end = ReplayRecord(record);
    // Without its record the game's first board is not known.
    if (out.size() > MaxSaveFileSize || !end || !(ByActions(*end) == ByActions(p)))
        out = header(NoBoardNumber) + position + FormatRecord({p, {}});
    return out;
}

TSaveFileRead ParseSaveFile(std::string_view bytes) {
    if (bytes.empty()) return Refuse(sfDamaged, "empty file");
    if (bytes.size() > MaxSaveFileSize) return Refuse(sfDamaged, "file too large");
    const size_t headerEnd = bytes.find('\n');
    if (headerEnd == std::string_view::npos) return Refuse(sfDamaged, "no header line");
    const auto version = HeaderVersion(bytes.substr(0, headerEnd));
    if (!version) return Refuse(sfDamaged, "not a saved game");
    // Tested before the body is looked at, since a newer layout may differ: version 4 gives
    // sfNewer, while a six-digit version is already sfDamaged.
    if (*version > SaveFileVersion)
        return Refuse(sfNewer, "format version " + std::to_string(*version) + " is newer than " +
                                   std::to_string(SaveFileVersion));

    std::string_view rest = bytes.substr(headerEnd + 1);
    // With a last '\n' certain, the searches for line ends below always find one.
    if (rest.empty() || rest.back() != '\n') return Refuse(sfDamaged, "cut off");
    // Version 3: "board N", N canonical.
    TBoardNumber board = NoBoardNumber;
    if (*version >= 3) {
        const std::string_view line = rest.substr(0, rest.find('\n'));
        // substr throws when it starts past the end; min gives empty digits for a line shorter
        // than the prefix.
        const std::string_view digits = line.substr(std::min(line.size(), BoardLinePrefix.size()));
        const auto number = ParseBoardNumber(digits);
        if (line.substr(0, BoardLinePrefix.size()) != BoardLinePrefix || !number ||
            FormatBoardNumber(*number) != digits)
            return Refuse(sfDamaged, "no board line");
        board = *number;
        rest.remove_prefix(line.size() + 1);
        if (rest.empty()) return Refuse(sfDamaged, "cut off");
    }
    const size_t lineEnd = rest.find('\n');
    const std::string_view line = rest.substr(0, lineEnd);
    const std::string_view after = rest.substr(lineEnd + 1);
    if (*version == 1 && !after.empty()) return Refuse(sfDamaged, "more than one position line");
    std::string why;
    auto position = ParsePosition(line, &why);
    if (!position) return Refuse(sfDamaged, "position: " + why);
    // A valid line may still be a fresh board or a finished game, which ParsePosition alone does
    // not refuse.
    if (!IsGameInProgress(*position)) return Refuse(sfDamaged, "not a game in progress");

    TSaveFileRead r;
    if (*version == 1) {
        r.Record = TGameRecord{*position, {}};
    } else {
        TRecordError error;
        r.Record = ParseRecord(after, &error);
        // Lines of the file: the header, the board line and the position come first.
        if (!r.Record)
            return Refuse(sfDamaged, "record, line " + std::to_string(error.Line + (board ? 3 : 2)) + ", column " +
                                         std::to_string(error.Column) + ": " + error.Reason);
        const auto end = ReplayRecord(*r.Record);
        if (!end || !(ByActions(*end) == ByActions(*position)))
            return Refuse(sfDamaged, "the record does not lead to the position");
    }
    r.Status = sfGame;
    r.Version = *version;
    // Both branches above have filled r.Record, so it can be dereferenced.
    if (board != NoBoardNumber && !IsRecordOfBoard(*r.Record, board))
        return Refuse(sfDamaged, "the board number is not the record's board");
    r.Board = board;
    r.Position = std::move(position);
    return r;
}

}  // namespace torvanel
