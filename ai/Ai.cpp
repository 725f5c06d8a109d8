#include "ai/Ai.h"

#include <algorithm>
#include <random>

#include "ai/Evaluation.h"
#include "ai/Search.h"

namespace torvanel {

namespace {

TEvalWeights Weights(bool threats) {
    TEvalWeights w;
    if (!threats) w.Threat = 0;
    return w;
}

// The score of a position inside the side's turn or at its end: what the
// position is worth, each action still in hand worth about one step.
int32_t TurnScore(const TPosition& q, int32_t side, const TEvalWeights& w) {
    const int32_t v = EvaluateAfterTurn(q, side, w);
    const TGameState& s = q.State;
    if (q.Side != side || !SidePlays(s.GameMode)) return v;
    return v + w.Distance * std::max(s.Players[side].RemainingActions, 0);
}

// The worth to `side` of the position after its turn, the other side to
// play: its score when no turn is left to look at; else the other side's
// best reply, scored from its view, taken as a loss; with more plies, the
// worst for `side` of what each of the other side's best replies leads to,
// each side in turn following its best turns. An even count ends on the
// side's own turn, where the evaluation (made for the end of a turn, the
// other side to play) reads best: three plies played no better than two,
// four clearly better.
int64_t LookAhead(const TPosition& end, int32_t side, int32_t plies, const TLevelSettings& set, TSearchBudget& budget) {
    const TEvalWeights w = Weights(true);
    if (end.State.GameMode == gmNoGame) return WinScore;
    if (plies == 0 || budget.Exhausted()) return EvaluateAfterTurn(end, side, w);
    const int32_t other = OtherSide(side);
    const std::vector<TTurnCandidate> replies = SearchTurns(
        end, set.ReplyWidth, [&](const TPosition& q) { return TurnScore(q, other, w); }, budget, set.ScoreTheRest);
    if (replies.empty()) return EvaluateAfterTurn(end, side, w);
    if (replies.front().End.State.GameMode == gmNoGame) return -WinScore;
    if (plies == 1) return -int64_t(replies.front().Score);
    int64_t worst = INT64_MAX;
    for (size_t i = 0; i < replies.size() && i < set.ReplyBranches && !budget.Exhausted(); ++i)
        worst = std::min(worst, -LookAhead(replies[i].End, other, plies - 1, set, budget));
    return worst == INT64_MAX ? -int64_t(replies.front().Score) : worst;
}

bool CanWinNext(const TPosition& end, TSearchBudget& budget) { return FindWinningTurn(end, budget).has_value(); }

TTurn Finish(const TTurn& turn, const TPosition& start) {
    const TPosition end = AfterTurn(start, turn);
    return WindowOrder(turn, end.State.GameMode == gmNoGame);
}

// A turn under way can spend its yellow pellets at once, and must when its
// next action needs the one they give: with one action left, the pawn lock
// no longer holds once a yellow pellet adds another.
TTurn FinishFrom(const TTurn& turn, const TPosition& asked, const TPosition& start) {
    if (asked.State.GameMode == start.Side) return turn;
    return Finish(turn, start);
}

}  // namespace

std::optional<TAiLevel> ParseAiLevel(std::string_view text) {
    for (size_t i = 0; i < AiLevelCount; ++i)
        if (AiLevels[i].Key == text) return TAiLevel(i);
    return std::nullopt;
}

const char* AiLevelName(TAiLevel level) {
    return size_t(level) < AiLevelCount ? AiLevels[size_t(level)].Key.data() : "?";
}

std::string AiLevelKeys(std::string_view separator, std::string_view lastSeparator) {
    std::string out;
    for (size_t i = 0; i < AiLevelCount; ++i) {
        if (i > 0) out += i + 1 == AiLevelCount ? lastSeparator : separator;
        out += AiLevels[i].Key;
    }
    return out;
}

TPosition AfterTurn(const TPosition& p, const TTurn& turn) {
    TPosition q = p;
    for (const TTurnAction& a : turn) ApplyTurnAction(q, a);
    return q;
}

TTurn ChooseTurn(const TAiRequest& r, const std::atomic<bool>* stop, TAiStats* stats) {
    TLevelSettings set = LevelRow(r.Level).Settings;
    if (r.NodeCap > 0) {
        set.Nodes = std::min(set.Nodes, r.NodeCap);
        set.WinNodes = std::min(set.WinNodes, r.NodeCap);
        set.ScoreTheRest = false;
    }
    const TPosition start = PositionToPlay(r.Position);
    const int32_t side = start.Side;
    TSearchBudget budget(set.Nodes, stop);
    auto report = [&](TTurn turn) {
        if (stats) *stats = {budget.Nodes(), budget.Stopped()};
        return FinishFrom(turn, r.Position, start);
    };
    // A side whose pawns cannot act at all gives its turn up: nothing to play.
    if (side != r.Position.Side || !SidePlays(start.State.GameMode) || TurnActions(start).empty()) return report({});

    // Every level takes a win that its turn holds.
    {
        TSearchBudget winBudget(set.WinNodes, stop);
        const auto win = FindWinningTurn(start, winBudget);
        if (win) return report(*win);
    }

    const TEvalWeights w = Weights(set.SeesThreats);
    std::mt19937_64 rng(r.Seed ^ PositionKey(start));
    std::vector<TTurnCandidate> candidates = SearchTurns(
        start, set.Width, [&](const TPosition& q) { return TurnScore(q, side, w); }, budget, set.ScoreTheRest);
    if (candidates.empty()) return report({});
    if (set.Noise > 0) {
        for (TTurnCandidate& c : candidates)
            if (c.Score < WinScore) c.Score += int32_t(rng() % uint64_t(set.Noise));
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const TTurnCandidate& a, const TTurnCandidate& b) { return a.Score > b.Score; });
    }
    if (candidates.front().Score >= WinScore) return report(candidates.front().Turn);

    if (set.BlunderPercent > 0 && int32_t(rng() % 100) < set.BlunderPercent) {
        // A beginner's slip: one of the better half, not the best.
        const size_t n = std::max<size_t>(1, candidates.size() / 2);
        return report(candidates[rng() % n].Turn);
    }

    // Turns after which the other side cannot win at once, best first.
    std::vector<size_t> safe;
    for (size_t i = 0; i < candidates.size() && int32_t(i) < set.SafetyChecks && !budget.Exhausted(); ++i) {
        TSearchBudget check(std::max<int64_t>(set.Nodes / 8, 1000), stop);
        if (!CanWinNext(candidates[i].End, check)) safe.push_back(i);
        budget.Charge(check);
        if (int32_t(safe.size()) >= std::max(set.ReplyCandidates, 1)) break;
    }
    if (set.SafetyChecks == 0) return report(candidates.front().Turn);
    if (safe.empty()) {
        // Every turn of the beam leaves the other side a win: look through
        // the other turns for one that does not.
        TSearchBudget search = budget.Share(set.Nodes / 4);
        const std::optional<TTurn> rescue = FindSafeTurn(start, search);
        budget.Charge(search);
        return report(rescue ? *rescue : candidates.front().Turn);
    }
    if (set.ReplyCandidates == 0) return report(candidates[safe.front()].Turn);

    // The best safe turns are answered by the other side's best replies,
    // and the turn whose replies hurt least is played.
    size_t best = safe.front();
    int64_t bestValue = INT64_MIN;
    for (const size_t i : safe) {
        if (budget.Exhausted()) break;
        const int64_t value = LookAhead(candidates[i].End, side, set.Plies, set, budget);
        if (value > bestValue) {
            bestValue = value;
            best = i;
        }
    }
    return report(candidates[best].Turn);
}

TTurn RandomTurn(const TPosition& p, uint64_t seed) {
    std::mt19937_64 rng(seed ^ PositionKey(p));
    TPosition q = PositionToPlay(p);
    const int32_t side = p.Side;
    TTurn turn;
    while (q.Side == side && q.State.GameMode != gmNoGame) {
        const std::vector<TTurnAction> actions = TurnActions(q);
        if (actions.empty()) break;
        const TTurnAction a = actions[rng() % actions.size()];
        ApplyTurnAction(q, a);
        turn.push_back(a);
    }
    // A turn under way keeps its order: a yellow pellet may be what lifts
    // the pawn lock for the action after it.
    if (p.State.GameMode == side) return turn;
    return WindowOrder(turn, q.State.GameMode == gmNoGame);
}

TTurn GreedyTurn(const TPosition& p, const std::atomic<bool>* stop) {
    const TPosition start = PositionToPlay(p);
    const int32_t side = p.Side;
    if (start.Side != side) return {};
    TSearchBudget budget(200000, stop);
    const std::vector<TTurnCandidate> candidates = SearchTurns(
        start, 64,
        [&](const TPosition& q) {
            const int32_t v = PathDifference(q, side);
            if (v >= WinScore) return v;
            return v + (q.Side == side ? std::max(q.State.Players[side].RemainingActions, 0) : 0);
        },
        budget);
    if (candidates.empty()) return {};
    return Finish(candidates.front().Turn, start);
}

}  // namespace torvanel
