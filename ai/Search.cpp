#include "ai/Search.h"

#include <algorithm>
#include <cstring>

#include "ai/Evaluation.h"

namespace torvanel {

namespace {

constexpr uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    h *= 0xff51afd7ed558ccdull;
    return h ^ (h >> 33);
}

bool Won(const TPosition& p) { return p.State.GameMode == gmNoGame; }

}  // namespace

uint64_t PositionKey(const TPosition& p) {
    const TGameState& s = p.State;
    uint64_t h = 0x243f6a8885a308d3ull;
    for (int y = 0; y < 10; ++y) {
        uint64_t row = 0;
        for (int x = 0; x < 10; ++x) row = (row << 3) | s.Doors[y][x];
        h = Mix(h, row);
    }
    uint64_t pawns = 0;
    for (int i = 1; i <= 4; ++i) pawns = (pawns << 8) | uint64_t(s.PawnCoord[i].X * 10 + s.PawnCoord[i].Y);
    h = Mix(h, pawns);
    uint64_t pellets = 0;
    for (int i = 1; i <= 8; ++i) pellets = (pellets << 1) | uint64_t(s.YPelletsCoord[i].X < 0);
    for (int k = 1; k <= 8; ++k) pellets = (pellets << 1) | uint64_t(p.State.ORPellets[k]);
    h = Mix(h, pellets);
    const auto lock = SidePlays(s.GameMode) ? LockReferencePawn(s.Players[s.GameMode].Actions) : 0;
    const uint64_t book =
        uint64_t(s.GameMode) | uint64_t(p.Side) << 4 | uint64_t(s.Players[1].RemainingActions + 2) << 8 |
        uint64_t(s.Players[2].RemainingActions + 2) << 16 | uint64_t(s.Players[1].NbYPellets) << 24 |
        uint64_t(s.Players[2].NbYPellets) << 32 | uint64_t(lock.value_or(7)) << 40 | uint64_t(s.CurPawn != 0) << 48;
    return Mix(h, book);
}

TKeySet::TKeySet(size_t capacityLog2) : Slots(size_t(1) << capacityLog2, 0) {}

size_t TKeySet::CapacityLog2For(int64_t nodes) {
    size_t log2 = 10;
    while (log2 < 16 && (int64_t(1) << log2) < 4 * (std::max<int64_t>(nodes, 0) + 1)) ++log2;
    return log2;
}

bool TKeySet::Insert(uint64_t key) {
    if (key == 0) key = 1;  // 0 marks an empty slot
    const size_t mask = Slots.size() - 1;
    for (size_t i = key & mask, probes = 0; probes < 32; i = (i + 1) & mask, ++probes) {
        if (Slots[i] == key) return false;
        if (Slots[i] == 0) {
            // Kept at most three quarters full so that probes stay short.
            if (Count * 4 >= Slots.size() * 3) return true;
            Slots[i] = key;
            ++Count;
            return true;
        }
    }
    return true;
}

void TKeySet::Clear() {
    std::fill(Slots.begin(), Slots.end(), 0);
    Count = 0;
}

TSearchBudget::TSearchBudget(int64_t maxNodes, const std::atomic<bool>* stop) : Max(maxNodes), Stop(stop) {}

bool TSearchBudget::Spend() {
    if (Over) return false;
    ++Count;
    if (Count >= Max || ((Count & 63) == 0 && Stopped())) Over = true;
    return !Over;
}

void TSearchBudget::Charge(const TSearchBudget& inner) {
    Count += inner.Count;
    // An inner search that spent its own share leaves this one going.
    if (Count >= Max || (inner.Over && Stopped())) Over = true;
}

std::vector<TTurnCandidate> SearchTurns(const TPosition& start, size_t width, const TTurnScorer& score,
                                        TSearchBudget& budget, bool scoreTheRest) {
    const TPosition begun = PositionToPlay(start);
    const int32_t side = start.Side;
    std::vector<TTurnCandidate> finished;
    // A side that cannot act at all gives its turn up: no turn to search.
    if (begun.Side != side) return finished;
    std::vector<TTurnCandidate> frontier{{{}, begun, 0}};
    TKeySet seen(TKeySet::CapacityLog2For(budget.NodesLeft()));
    seen.Insert(PositionKey(begun));
    auto byScore = [](const TTurnCandidate& a, const TTurnCandidate& b) { return a.Score > b.Score; };
    while (!frontier.empty() && !budget.Exhausted()) {
        std::vector<TTurnCandidate> next;
        for (const TTurnCandidate& c : frontier) {
            const std::vector<TTurnAction> actions = TurnActions(c.End);
            if (actions.empty()) {
                // The side cannot act any more: its turn ends here and the
                // actions left are given up.
                TTurnCandidate stuck = c;
                stuck.End = PositionToPlay(stuck.End);
                stuck.Score = score(stuck.End);
                finished.push_back(std::move(stuck));
                continue;
            }
            for (const TTurnAction& a : actions) {
                if (!budget.Spend()) break;
                TTurnCandidate child{c.Turn, c.End, 0};
                ApplyTurnAction(child.End, a);
                child.Turn.push_back(a);
                if (Won(child.End)) {
                    child.Score = WinScore;
                    finished.insert(finished.begin(), std::move(child));
                    return finished;
                }
                if (!seen.Insert(PositionKey(child.End))) continue;
                child.Score = score(child.End);
                (child.End.Side == side ? next : finished).push_back(std::move(child));
            }
        }
        // A budget spent before this step found anything leaves the turns
        // begun so far to be finished below.
        if (next.empty() && budget.Exhausted()) break;
        if (next.size() > width) {
            std::stable_sort(next.begin(), next.end(), byScore);
            next.resize(width);
        }
        frontier = std::move(next);
    }
    // A search cut short finishes the best turns it had begun, one best
    // action at a time, so that every candidate plays the whole budget.
    std::stable_sort(frontier.begin(), frontier.end(), byScore);
    for (size_t i = 0; i < frontier.size() && i < 4; ++i) {
        TTurnCandidate c = std::move(frontier[i]);
        while (c.End.Side == side && c.End.State.GameMode != gmNoGame) {
            const std::vector<TTurnAction> actions = TurnActions(c.End);
            if (actions.empty()) {
                c.End = PositionToPlay(c.End);
                break;
            }
            if (!scoreTheRest) {
                ApplyTurnAction(c.End, actions.front());
                c.Turn.push_back(actions.front());
                if (c.End.State.GameMode == gmNoGame) c.Score = WinScore;
                continue;
            }
            TTurnCandidate best;
            bool found = false;
            for (const TTurnAction& a : actions) {
                TPosition q = c.End;
                ApplyTurnAction(q, a);
                const int32_t v = q.State.GameMode == gmNoGame ? WinScore : score(q);
                if (!found || v > best.Score) {
                    best = {{a}, std::move(q), v};
                    found = true;
                }
            }
            c.Turn.push_back(best.Turn.front());
            c.End = std::move(best.End);
            c.Score = best.Score;
        }
        finished.push_back(std::move(c));
    }
    std::stable_sort(finished.begin(), finished.end(), byScore);
    return finished;
}

namespace {

// The other side, to play, has no winning turn: a check cut short proves nothing.
bool SafeEnd(const TPosition& end, TSearchBudget& budget) {
    TSearchBudget check = budget.Share(20000);
    const bool safe = !FindWinningTurn(end, check).has_value() && !check.Exhausted();
    budget.Charge(check);
    return safe;
}

// A winning turn: pruned by the fewest moves home, moves tried first (a win
// is most often a move away); an end of turn without a win is no answer.
struct TWinSearch {
    static bool Hopeless(const TPosition& p, int32_t side) {
        const TPlayer& pl = p.State.Players[side];
        return MovesToWin(p.State, side) > pl.RemainingActions + pl.NbYPellets;
    }
    static void Order(std::vector<TTurnAction>& actions) {
        std::stable_partition(actions.begin(), actions.end(),
                              [](const TTurnAction& a) { return a.Kind == TTurnActionKind::Move; });
    }
    static constexpr bool ChecksEnds = false;
    static bool Accept(const TPosition&, TSearchBudget&) { return false; }
};

// A turn whose end leaves the other side no winning turn.
struct TSafeSearch {
    static bool Hopeless(const TPosition&, int32_t) { return false; }
    static void Order(std::vector<TTurnAction>&) {}
    static constexpr bool ChecksEnds = true;  // each end position checked once
    static bool Accept(const TPosition& end, TSearchBudget& budget) { return SafeEnd(end, budget); }
};

// Depth first over the side's actions, each position once: true, with the
// turn in `path`, at a win or at an end of turn the search accepts (a side
// with no action left gives the rest of its turn up).
template <typename TSearch>
bool Explore(const TPosition& p, int32_t side, TTurn& path, TKeySet& seen, TSearchBudget& budget) {
    if (TSearch::Hopeless(p, side)) return false;
    std::vector<TTurnAction> actions = TurnActions(p);
    if (actions.empty()) return TSearch::Accept(PositionToPlay(p), budget);
    TSearch::Order(actions);
    for (const TTurnAction& a : actions) {
        if (!budget.Spend()) return false;
        TPosition q = p;
        ApplyTurnAction(q, a);
        path.push_back(a);
        if (Won(q)) return true;
        const bool ours = q.Side == side;
        if ((ours || TSearch::ChecksEnds) && seen.Insert(PositionKey(q)) &&
            (ours ? Explore<TSearch>(q, side, path, seen, budget) : TSearch::Accept(q, budget)))
            return true;
        path.pop_back();
    }
    return false;
}

// The first turn of the side to play that the search accepts.
template <typename TSearch>
std::optional<TTurn> FirstTurn(const TPosition& start, TSearchBudget& budget) {
    const TPosition begun = PositionToPlay(start);
    // A side that cannot act at all gives its turn up.
    if (begun.Side != start.Side || !SidePlays(begun.State.GameMode)) return std::nullopt;
    TTurn path;
    TKeySet seen(TKeySet::CapacityLog2For(budget.NodesLeft()));
    if (Explore<TSearch>(begun, begun.Side, path, seen, budget)) return path;
    return std::nullopt;
}

}  // namespace

std::optional<TTurn> FindWinningTurn(const TPosition& start, TSearchBudget& budget) {
    return FirstTurn<TWinSearch>(start, budget);
}

std::optional<TTurn> FindSafeTurn(const TPosition& start, TSearchBudget& budget) {
    return FirstTurn<TSafeSearch>(start, budget);
}

TTurn WindowOrder(const TTurn& turn, bool won) {
    size_t lead = 0;
    while (lead < turn.size() && turn[lead].Kind == TTurnActionKind::Yellow) ++lead;
    if (lead == 0 || lead == turn.size()) return turn;
    TTurn out{turn[lead]};
    if (won && turn.size() == lead + 1) return out;
    out.insert(out.end(), turn.begin(), turn.begin() + lead);
    out.insert(out.end(), turn.begin() + lead + 1, turn.end());
    return out;
}

}  // namespace torvanel
