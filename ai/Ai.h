// The computer player: three levels that choose a whole turn for the side
// to play of a position, and the two baselines the arena measures them by.
// Qt-free; depends on rules/ alone.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ai/Levels.h"
#include "rules/Position.h"
#include "rules/Turn.h"

namespace torvanel {

// A level by its key in AiLevels ("facile", "moyen", "fort"), and back.
std::optional<TAiLevel> ParseAiLevel(std::string_view);
const char* AiLevelName(TAiLevel);
// The keys of every level in order, joined: ("|", "|") gives
// "facile|moyen|fort", (", ", " or ") "facile, moyen or fort".
std::string AiLevelKeys(std::string_view separator, std::string_view lastSeparator);

struct TAiRequest {
    TPosition Position;
    TAiLevel Level = TAiLevel::Moyen;
    uint64_t Seed = 0;
    // When above 0, caps the level's count of nodes, also those that finish
    // a turn the search cut short: tests and fuzzing play the level's
    // choices at a cost too small to wait on.
    int64_t NodeCap = 0;
};

// What a search did, for the tools.
struct TAiStats {
    int64_t Nodes = 0;
    bool CutShort = false;  // the stop flag ended some part of it
};

// The turn the level plays for the side to play of the position: its whole
// remaining budget, possibly ending early on a win, or when its pawns cannot
// act any more and the rules give the actions left up. A yellow pellet is never the first action of a turn not
// begun yet: the window spends it once its first selection has begun the turn; a turn under way spends it first when
// the search found it so. Deterministic for a
// position, a level and a seed, however loaded the machine: the search is
// bounded by a count of nodes and reads no clock. The stop flag cuts it short
// when its answer is no longer wanted; the best turn found so far is then
// returned. Empty when the side cannot act (a finished game, or no action at
// all).
TTurn ChooseTurn(const TAiRequest& r, const std::atomic<bool>* stop = nullptr, TAiStats* stats = nullptr);

// Baselines. Random: each action drawn uniformly among the actions offered
// at that point, until the turn ends. Greedy: the turn that maximises the
// side's own path gain minus the other side's.
TTurn RandomTurn(const TPosition& p, uint64_t seed);
TTurn GreedyTurn(const TPosition& p, const std::atomic<bool>* stop = nullptr);

// The position after the turn, each action applied in order.
TPosition AfterTurn(const TPosition& p, const TTurn& turn);

}  // namespace torvanel
