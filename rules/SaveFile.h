// The file that keeps a game in progress between two runs of the program:
//
//   torvanel-save 1
//   tv1 ...
//
// A header line with the format's magic and version, then the position as
// one tv1 line (rules/Position.h), each line ended by '\n'. Nothing else:
// a file that stops short of its last '\n' was cut off. A later version may
// add lines; this one reads only its own format and refuses a newer one.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "rules/Position.h"

namespace torvanel {

inline constexpr std::string_view SaveFileMagic = "torvanel-save";
inline constexpr int32_t SaveFileVersion = 1;
// A saved game is about 200 bytes; anything beyond this is not one.
inline constexpr size_t MaxSaveFileSize = 64 * 1024;

enum TSaveFileStatus : uint8_t {
    sfGame,     // a game in progress
    sfDamaged,  // empty, cut off, too large, not a saved game, or not a game in progress
    sfNewer,    // written by a newer version of the program
};

struct TSaveFileRead {
    TSaveFileStatus Status = sfDamaged;
    std::optional<TPosition> Position;  // with sfGame
    std::string Error;                  // why it was refused, in English, for logs and tests
};

// True when a position is a game that can be kept: a side is playing
// (GameMode 1 or 2), the position is valid and no side has won.
bool IsGameInProgress(const TPosition& p);

// The whole file for a game in progress.
std::string FormatSaveFile(const TPosition& p);

// Reads the bytes of a file; never throws, never reads past them.
TSaveFileRead ParseSaveFile(std::string_view bytes);

}  // namespace torvanel
