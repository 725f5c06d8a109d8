// The computer's levels, one row each: the word the settings and the tools
// use, the French name the window shows, and the search it makes. The
// window's opponent menu, the settings, `torvanel-ai` and the arena all read
// this table; a new level is one more row.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace torvanel {

// A level is its row in AiLevels. The three named values are the rows
// the code and the tests refer to by name; a later row needs no name.
enum class TAiLevel : uint8_t { Facile, Moyen, Fort };

// The search of a level: a count of nodes (a node is one action applied and
// its position scored), calibrated on a 2-core machine to the think times of
// docs/STRENGTH.md. Nothing else bounds it, the clock least of all: a loaded
// machine plays the same turns as a quiet one, only later.
struct TLevelSettings {
    size_t Width = 0;             // states kept per action of the turn
    int64_t Nodes = 0;            // the whole search
    int64_t WinNodes = 0;         // the search for a winning turn
    int32_t SafetyChecks = 0;     // candidate turns checked for the other side's winning reply
    int32_t ReplyCandidates = 0;  // candidate turns answered by the other side's best replies
    size_t ReplyWidth = 0;        // the width of each later turn's search
    int32_t Plies = 0;            // later turns looked at: 1 the reply, 2 also one's own next turn, 4 two rounds
    size_t ReplyBranches = 0;     // beyond one ply, the best turns followed at each later turn
    int32_t Noise = 0;            // random spread added to the scores
    int32_t BlunderPercent = 0;   // chance of picking among the lesser turns
    bool SeesThreats = false;     // weighs the other side's next budget
    // A search cut short finishes its turns scoring each action (false:
    // taking the first offered, when the nodes are capped).
    bool ScoreTheRest = true;
};

struct TAiLevelRow {
    std::string_view Key;         // settings and command lines: "facile"
    std::string_view FrenchName;  // the window: "Ordinateur facile", "Adversaire : facile"
    TLevelSettings Settings;
};

// Weakest first: the menu lists them in this order.
inline constexpr std::array AiLevels = {
    TAiLevelRow{"facile", "facile", {.Width = 8, .Nodes = 6000, .WinNodes = 4000, .Noise = 60, .BlunderPercent = 25}},
    TAiLevelRow{"moyen",
                "moyen",
                {.Width = 16,
                 .Nodes = 200000,
                 .WinNodes = 60000,
                 .SafetyChecks = 40,
                 .ReplyCandidates = 3,
                 .ReplyWidth = 8,
                 .Plies = 2,
                 .ReplyBranches = 1,
                 .Noise = 4,
                 .SeesThreats = true}},
    TAiLevelRow{"fort",
                "fort",
                {.Width = 48,
                 .Nodes = 2500000,
                 .WinNodes = 200000,
                 .SafetyChecks = 60,
                 .ReplyCandidates = 6,
                 .ReplyWidth = 20,
                 .Plies = 4,
                 .ReplyBranches = 2,
                 .Noise = 2,
                 .SeesThreats = true}},
};

inline constexpr size_t AiLevelCount = AiLevels.size();

inline const TAiLevelRow& LevelRow(TAiLevel level) {
    return AiLevels[size_t(level) < AiLevelCount ? size_t(level) : 0];
}

}  // namespace torvanel
