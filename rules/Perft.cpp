/*
 * Counts action sequences by a depth-first search on a single state, which each action changes and
 * which is restored before the next one, so the restore must undo everything the action did.
 */
#include "rules/Perft.h"

namespace torvanel {

namespace {

uint64_t CountFrom(TGameState& s, int depth) {
    if (depth <= 0) return 1;
    const std::vector<TTurnAction> actions = TurnActionsToPlay(s, TOffered::Plain);
    // The last level is counted without being played; the result is the same, as each action would
    // return 1 at depth 0.
    if (depth == 1) return actions.size();
    uint64_t n = 0;
    for (const TTurnAction& a : actions) {
        const TAppliedTurnAction applied = ApplyTurnAction(s, a);
        n += CountFrom(s, depth - 1);
        RestoreBeforeTurnAction(s, applied);
    }
    return n;
}

}  // namespace

TGameState StateToPlay(const TPosition& p) { return PositionToPlay(p).State; }

uint64_t Perft(const TPosition& p, int depth) {
    TGameState s = StateToPlay(p);
    return CountFrom(s, depth);
}

std::vector<TDivideEntry> PerftDivide(const TPosition& p, int depth) {
    std::vector<TDivideEntry> out;
    if (depth <= 0) return out;
    TGameState s = StateToPlay(p);
    for (const TTurnAction& a : TurnActionsToPlay(s, TOffered::Plain)) {
        const TAppliedTurnAction applied = ApplyTurnAction(s, a);
        out.push_back({a, CountFrom(s, depth - 1)});
        RestoreBeforeTurnAction(s, applied);
    }
    return out;
}

}  // namespace torvanel
