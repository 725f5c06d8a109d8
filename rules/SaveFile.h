// The file that keeps a game in progress between two runs of the program:
//
//   torvanel-save 3
//   board 482913
//   tv1 ...
//   torvanel-record 1
//   tv1 ...
//   b: ...
//
// A header line with the format's magic and version, then the number of
// the game's board (rules/BoardNumber.h), then the position as one tv1 line
// (rules/Position.h), then the whole game as a record (rules/Record.h)
// whose replay gives that position, each line ended by '\n'. Nothing else:
// a file that stops short of its last '\n' was cut off. The position is
// kept beside its record because which pellet of a pair is gone and which
// pawn is selected are not the record's: they stay as the player left them.
//
// Version 2 is version 3 without the board line: a game whose board has
// no number, or whose record does not start on that number's fresh board,
// is written so. Version 1 has the header and the position line alone; its
// game's record starts at its position. Both still read. A board line whose
// number is not the record's first board makes the file damaged, as a
// record that does not lead to the position does: every accepted file
// formats back to itself. A file of a newer version is refused as such.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "rules/BoardNumber.h"
#include "rules/Position.h"
#include "rules/Record.h"

namespace torvanel {

inline constexpr std::string_view SaveFileMagic = "torvanel-save";
inline constexpr int32_t SaveFileVersion = 3;
// A saved game is about 200 bytes and some 25 bytes for each action of its
// record; anything beyond this is not one.
inline constexpr size_t MaxSaveFileSize = 1024 * 1024;

enum TSaveFileStatus : uint8_t {
    sfGame,     // a game in progress
    sfDamaged,  // empty, cut off, too large, not a saved game, or not a game in progress
    sfNewer,    // written by a newer version of the program
};

struct TSaveFileRead {
    TSaveFileStatus Status = sfDamaged;
    std::optional<TPosition> Position;   // with sfGame
    std::optional<TGameRecord> Record;   // with sfGame: the game up to Position
    int32_t Version = 0;                 // with sfGame: the file's format version
    TBoardNumber Board = NoBoardNumber;  // with sfGame: the number of the record's board, in version 3
    std::string Error;                   // why it was refused, in English, for logs and tests
};

// True when a position is a game that can be kept: a side is playing
// (GameMode 1 or 2), the position is valid and no side has won.
bool IsGameInProgress(const TPosition& p);

// The whole file for a game in progress, in version 1: no record.
std::string FormatSaveFile(const TPosition& p);

// The whole file for a game in progress and its record, in version 2. A
// record that does not lead to the position, or whose text would make the
// file too large, is kept as one that starts at the position.
std::string FormatSaveFile(const TPosition& p, const TGameRecord& record);

// The same with the number of the game's board, in version 3, when the
// record starts on that number's fresh board; in version 2 otherwise.
std::string FormatSaveFile(const TPosition& p, const TGameRecord& record, TBoardNumber board);

// True when the record starts on the fresh board of that number.
bool IsRecordOfBoard(const TGameRecord& record, TBoardNumber board);

// Reads the bytes of a file; never throws, never reads past them.
TSaveFileRead ParseSaveFile(std::string_view bytes);

}  // namespace torvanel
