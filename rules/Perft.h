// The perft count: the sequences of moves and plain turns the side to play
// can make, applied and taken back through the rules' own ApplyTurnAction.
#pragma once

#include <cstdint>
#include <vector>

#include "rules/GameState.h"
#include "rules/Position.h"
#include "rules/Turn.h"

namespace torvanel {

// The state of the position with the turn of its side begun; a side whose
// pawns cannot act at all gives its actions up at once.
TGameState StateToPlay(const TPosition& p);

// The number of sequences of exactly depth moves and plain turns
// (TurnActionsToPlay with TOffered::Plain) the side of the position can
// play from it. A winning move ends the game: it is counted when it is the
// last action of a sequence, and nothing follows it.
uint64_t Perft(const TPosition& p, int depth);

struct TDivideEntry {
    TTurnAction First;
    uint64_t Count = 0;
};

// The same count split by first action, in the order of the offer.
std::vector<TDivideEntry> PerftDivide(const TPosition& p, int depth);

}  // namespace torvanel
