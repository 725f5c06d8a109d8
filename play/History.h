// The games finished on this screen, newest last, as a value and as text:
//
//   torvanel-history 1
//   game 2027-01-03T22:56:31Z
//   blue person
//   green computer moyen
//   end won green
//   torvanel-record 1
//   tv1 ...
//   b: ...
//   g: ...
//   game 2027-01-04T08:10:02Z
//   ...
//
// A header line with the format's magic and version, then the games, oldest
// first. Each game is its "game" line (the time it ended, UTC, to the
// second), one line per side, blue then green, its end, and its record
// (rules/Record.h) up to the next "game" line or the end of the text; every
// line ends with '\n'.
// - A side is "person" (a person at this screen), "computer LEVEL" (the
//   level's key, lower-case letters) or "online ADDRESS" (the friend's bare
//   XMPP address). At most one side is not a person.
// - The end is "won blue", "won green" (the winning move ends the record),
//   "abandoned blue", "abandoned green" (that side gave the game up),
//   "abandoned" (a new board replaced it, nobody said who gave it up) or
//   "stopped" (an online game that could not go on).
// Only canonical text is accepted, so every game read formats back to
// itself. A game that does not read is left out and the rest is kept;
// a text without the header keeps nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/Record.h"

namespace torvanel {

inline constexpr std::string_view HistoryMagic = "torvanel-history";
inline constexpr int32_t HistoryVersion = 1;
// The games kept: adding one more drops the oldest.
inline constexpr size_t HistoryLimit = 500;
// A game's record is some 25 bytes an action: anything beyond this is not a
// history of HistoryLimit games.
inline constexpr size_t MaxHistoryFileSize = 64 * 1024 * 1024;

enum class TSeatKind : uint8_t { Person, Computer, Online };

struct THistorySide {
    TSeatKind Kind = TSeatKind::Person;
    std::string Level;    // Computer: the level's key ("facile")
    std::string Address;  // Online: the friend's bare address
    friend bool operator==(const THistorySide&, const THistorySide&) = default;
};

// How a game left the board.
enum class TGameEnd : uint8_t {
    Won,        // by the winning move
    Abandoned,  // a new board replaced it, or a side gave it up
    Stopped,    // an online game that could not go on
};

struct THistoryEntry {
    int64_t When = 0;  // seconds since 1970-01-01 00:00 UTC
    THistorySide Blue, Green;
    TGameEnd End = TGameEnd::Abandoned;
    // Won: the winner; Abandoned: the side that gave up, 0 when not said;
    // Stopped: 0.
    int32_t Side = 0;
    TGameRecord Record;
    friend bool operator==(const THistoryEntry&, const THistoryEntry&) = default;

    const THistorySide& SideOf(int32_t side) const { return side == 1 ? Blue : Green; }
};

// The turns a game's record holds in which something happened: an action
// or the actions given up (a turn begun with nothing done is not counted).
int32_t TurnCount(const TGameRecord& r);

// Whether an entry may stand in a history: sides, end and record agree
// (a won game's record ends with the winner's move, any other does not end
// in a win). The reason in *why otherwise.
bool CheckHistoryEntry(const THistoryEntry& e, std::string* why = nullptr);

class THistory {
public:
    // Oldest first.
    const std::vector<THistoryEntry>& Entries() const { return List; }
    // Adds the game as the newest; beyond HistoryLimit the oldest go.
    void Add(THistoryEntry e);
    bool Empty() const { return List.empty(); }

private:
    std::vector<THistoryEntry> List;
};

std::string FormatHistory(const THistory& h);

enum THistoryStatus : uint8_t {
    hsGood,     // every game read
    hsDamaged,  // some or all of it did not read: what did is kept
    hsNewer,    // a newer version's: nothing is read
};

struct THistoryRead {
    THistoryStatus Status = hsGood;
    THistory History;
    int32_t Refused = 0;  // the games left out
    std::string Error;    // the first fault, for the error output
};

THistoryRead ReadHistory(std::string_view text);

// "2027-01-03T22:56:31Z" and back; nothing for any other spelling or an
// impossible date.
std::string FormatUtc(int64_t when);
std::optional<int64_t> ParseUtc(std::string_view text);

// The results of the person at this screen against one opponent.
struct TResultRow {
    THistorySide Opponent;  // Computer or Online
    int32_t Wins = 0, Losses = 0;
    // Abandoned or stopped.
    int32_t Unfinished = 0;
    friend bool operator==(const TResultRow&, const TResultRow&) = default;
};

// One row per computer level, in the order of levelOrder (a level not in it
// after them, by key), then one per friend, by address (the same address in
// other letter case is one friend). Games between two people are not
// counted: nobody at the screen lost them.
std::vector<TResultRow> ResultTable(const THistory& h, const std::vector<std::string>& levelOrder = {});

}  // namespace torvanel
