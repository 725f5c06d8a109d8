// Whole turns of one side: a bounded search over the actions of the turn
// that reaches each end position once, an exact search for a winning turn,
// and the budget of nodes and a stop flag that bounds both.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "rules/Turn.h"

namespace torvanel {

// A hash of everything that decides what can still happen: doors, pawns,
// pellets on the board and held, the budget and the pawn lock.
uint64_t PositionKey(const TPosition& p);

// A set of position keys of fixed capacity: once full it forgets nothing and
// learns nothing more, so memory stays bounded whatever the position.
class TKeySet {
public:
    explicit TKeySet(size_t capacityLog2 = 16);
    // Room for the positions of a search of `nodes` nodes (one key a node,
    // the set never more than a quarter full), at most the default 2^16
    // slots: a small budget does not clear half a megabyte.
    static size_t CapacityLog2For(int64_t nodes);
    // True when the key was not in the set (and now is, room permitting).
    bool Insert(uint64_t key);
    void Clear();
    size_t Size() const { return Count; }

private:
    std::vector<uint64_t> Slots;
    size_t Count = 0;
};

// Nodes counted against a deterministic limit, and nothing else: no clock,
// so that a loaded machine gives the same search as a quiet one, only later.
// The stop flag, read every 64 nodes, ends a search whose answer is no
// longer wanted.
class TSearchBudget {
public:
    explicit TSearchBudget(int64_t maxNodes, const std::atomic<bool>* stop = nullptr);
    // Counts one node; false once the search must end.
    bool Spend();
    // Counts the nodes of a search made under a budget of its own.
    void Charge(const TSearchBudget& inner);
    bool Exhausted() const { return Over; }
    // A budget of at most `maxNodes` of those left, with the same stop
    // flag, for a search whose nodes are charged back here.
    TSearchBudget Share(int64_t maxNodes) const {
        return TSearchBudget(std::max<int64_t>(std::min(maxNodes, Max - Count), 1), Stop);
    }
    int64_t Nodes() const { return Count; }
    // The nodes a search may still spend.
    int64_t NodesLeft() const { return Max - Count; }
    bool Stopped() const { return Stop && Stop->load(std::memory_order_relaxed); }

private:
    int64_t Max;
    int64_t Count = 0;
    const std::atomic<bool>* Stop;
    bool Over = false;
};

struct TTurnCandidate {
    TTurn Turn{};
    TPosition End{};  // after the turn: the other side acts next, or the game is won
    int32_t Score = 0;
};

// Scores a position reached within the side's turn, from the side's view.
using TTurnScorer = std::function<int32_t(const TPosition&)>;

// The side's turns from the position, by a beam over the actions of the
// turn: all actions of the kept states are tried, each position reached
// once, and the `width` best unfinished ones go on. Returns the finished
// turns (budget spent, a win, or a side that cannot act any more), best
// first; a winning turn found ends the search and comes first. When the
// budget runs out, the best unfinished turns are completed one best action
// at a time; with `scoreTheRest` false, with the first action offered, so
// that the budget bounds every position scored.
std::vector<TTurnCandidate> SearchTurns(const TPosition& start, size_t width, const TTurnScorer& score,
                                        TSearchBudget& budget, bool scoreTheRest = true);

// A turn that wins for the side to play of the position, if there is one
// within its budget and yellow pellets; exact unless the budget runs out.
std::optional<TTurn> FindWinningTurn(const TPosition& start, TSearchBudget& budget);

// A turn after which the other side cannot win in its next turn, if one is
// found within the budget: a search of the side's turns, each end checked
// with FindWinningTurn. For when the best turns all leave such a win.
std::optional<TTurn> FindSafeTurn(const TPosition& start, TSearchBudget& budget);

// Moves leading yellow pellets behind the turn's first action, where the
// window can spend them once its first selection has begun the turn; the
// state reached is the same. A turn won by its first action drops them.
TTurn WindowOrder(const TTurn& turn, bool won);

}  // namespace torvanel
