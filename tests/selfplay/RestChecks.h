// Properties of the game at rest, checked after every event of self-play
// and of the event fuzzer, animated or not:
// - the position writes as a line that reads back equal;
// - "Annuler" gives back exactly the position before the entry it takes
//   back: the board, the pawns, the pellets of every colour, the budget,
//   the actions given up and the log.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "play/Engine.h"
#include "rules/Position.h"

namespace torvanel::selfplay {

class TRestChecks {
public:
    // Appends a description of every property that fails now.
    void Check(const TTorvanelEngine& e, std::vector<std::string>& failures);

private:
    // Before[n]: the last position at rest whose turn log held n entries,
    // in the turn under way; Before[n] is what taking back entry n + 1 gives.
    // Empty for a count not seen at rest (a game loaded in mid-turn).
    std::vector<std::optional<TPosition>> Before;
    std::optional<TPosition> Last;
};

}  // namespace torvanel::selfplay
