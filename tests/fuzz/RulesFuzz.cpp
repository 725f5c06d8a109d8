// libFuzzer target at rules level: no engine, no timers. The first bytes
// draw a board (and may close some of its doors, so that pawns get boxed in
// and actions are given up); every later byte chooses among what a player
// may do at that point: an action the rules offer, a yellow pellet of the
// side whose budget is spent (its box stays clickable until the other side
// begins), the hand-over to the other side, or "Annuler". After every step:
// - the position at rest writes as a line that reads back equal;
// - a side with actions left is offered something;
// - "Annuler" gives back exactly the position before the entry it takes
//   back, actions given up and yellow pellets included.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "FuzzInput.h"
#include "rules/Position.h"
#include "rules/Turn.h"

using namespace torvanel;
using namespace torvanel::fuzz;

namespace {

// An entry that "Annuler" may take back: the position the player saw just
// before it, and what the rules changed.
struct TTaken {
    TPosition Before;
    TAppliedTurnAction Applied;
};

// The choices made so far, kept as values (no text unless a check fails,
// which keeps each step cheap); TORVANEL_FUZZ_TRACE=1 prints every position.
struct TRun {
    uint32_t Seed = 0;
    // 0 an action, 1 a late yellow pellet, 2 "Annuler", 3 the hand-over
    std::vector<std::pair<TTurnAction, int>> Steps;
    static inline const bool Trace = std::getenv("TORVANEL_FUZZ_TRACE") != nullptr;

    void Add(const TPosition& p, const TTurnAction& a, int how) {
        Steps.push_back({a, how});
        if (Trace) std::fprintf(stderr, "%s\n  %s\n", FormatPosition(p).c_str(), Describe(Steps.back()).c_str());
    }
    static std::string Describe(const std::pair<TTurnAction, int>& step) {
        if (step.second == 2) return "Annuler";
        if (step.second == 3) return "hand-over";
        return (step.second == 1 ? "late " : "") + DescribeTurnAction(step.first);
    }
    [[noreturn]] void Fail(const std::string& what, const TPosition& p) const {
        std::fprintf(stderr, "board seed %u, step %zu: %s\n", Seed, Steps.size(), what.c_str());
        for (const auto& step : Steps) std::fprintf(stderr, "  %s\n", Describe(step).c_str());
        std::fprintf(stderr, "  now %s\n", FormatPosition(p).c_str());
        std::abort();
    }
};

// The line and the position read back from it, kept from check to check so
// that their storage is reused.
struct TLineCheck {
    std::string Line;
    TPosition Back;
};

// The position is valid and its line reads back equal. A line read back
// has passed the position check, so a position equal to it is valid too:
// the check runs on its own only to name a fault.
void CheckAtRest(const TRun& run, const TPosition& p, TLineCheck& scratch) {
    FormatPosition(p, scratch.Line);
    std::string why;
    const bool read = ParsePosition(scratch.Line, scratch.Back, &why);
    if (read && scratch.Back == p) return;
    std::string refused;
    if (!CheckPosition(p, &refused)) run.Fail("a position the rules reached is refused: " + refused, p);
    if (!read) run.Fail("its line does not read back: " + why, p);
    run.Fail("its line reads back as another position: " + FormatPosition(scratch.Back), p);
}

// "Annuler" of a yellow pellet leaves the selection as it is now: a equals
// b, the selected pawn aside.
bool SameButSelection(TPosition& a, const TPosition& b) {
    const int32_t selected = a.State.CurPawn;
    a.State.CurPawn = b.State.CurPawn;
    const bool same = a == b;
    a.State.CurPawn = selected;
    return same;
}

// The position a yellow pellet taken back should give: the one before it,
// with the selection of now.
TPosition WithSelection(TPosition p, int32_t selected) {
    p.State.CurPawn = selected;
    return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TBytes in(data, size);
    TRun run;
    run.Steps.reserve(size);
    static TLineCheck scratch;
    uint8_t flags = 0;
    TPosition p = StartPosition(in, run.Seed, flags);
    std::vector<TTaken> undo;  // the entries of the turn under way
    // Each step reads one byte; a cap keeps one input quick.
    for (int step = 0; step < 512 && !in.Empty(); ++step) {
        CheckAtRest(run, p, scratch);
        const int32_t mode = p.State.GameMode;
        // The hand-over: the turn of the side to play begins, given up at
        // once when its pawns cannot act. Its first action does it too; alone,
        // it lets a side that gave up at once still spend a yellow pellet.
        TPosition handedOver = PositionToPlay(p);
        const std::vector<TTurnAction> offered = TurnActionsToPlay(handedOver);
        const bool lateYellow = LateYellowOffered(p);
        if (offered.empty()) {
            const TGameState& s = handedOver.State;
            if ((s.GameMode == 1 || s.GameMode == 2) && s.Players[s.GameMode].RemainingActions > 0)
                run.Fail("actions left and nothing offered", p);
        }
        // A late yellow pellet is rare in play: it is tried, and taken back,
        // wherever it is offered, whatever the next byte chooses.
        if (lateYellow) {
            const TTurnAction yellow{TTurnActionKind::Yellow};
            TPosition q = p;
            const TAppliedTurnAction applied = ApplySeen(q, yellow, true);
            CheckAtRest(run, q, scratch);
            UndoTurnAction(q, applied);
            if (!SameButSelection(q, p))
                run.Fail("a late yellow pellet taken back gives " + FormatPosition(q) + "\n  instead of " +
                             FormatPosition(WithSelection(p, q.State.CurPawn)),
                         p);
        }
        const bool handOver = !(handedOver == p);
        const size_t late = offered.size(), hand = late + (lateYellow ? 1 : 0), back = hand + (handOver ? 1 : 0);
        const size_t choices = back + (undo.empty() ? 0 : 1);
        if (choices == 0) break;
        const size_t pick = in.Next() % choices;
        if (pick < hand) {
            const bool isLate = pick == late;
            const TTurnAction a = isLate ? TTurnAction{TTurnActionKind::Yellow} : offered[pick];
            TPosition before = SeenBefore(p, std::move(handedOver), a, isLate);
            // A new turn begins with an empty log: nothing before it to take back.
            if (before.State.GameMode != mode || before.State.Players[before.State.GameMode].Actions.empty())
                undo.clear();
            run.Add(p, a, isLate ? 1 : 0);
            p = before;
            const TAppliedTurnAction applied = ApplySeen(p, a, isLate);
            if (p.State.GameMode == 0) break;  // a win
            undo.push_back({std::move(before), applied});
        } else if (pick < back) {
            run.Add(p, {}, 3);
            p = std::move(handedOver);
            undo.clear();
        } else {
            run.Add(p, {}, 2);
            TTaken taken = std::move(undo.back());
            undo.pop_back();
            UndoTurnAction(p, taken.Applied);
            const bool yellow = taken.Applied.Action.Kind == TTurnActionKind::Yellow;
            if (!(yellow ? SameButSelection(p, taken.Before) : p == taken.Before)) {
                const TPosition expected = yellow ? WithSelection(taken.Before, p.State.CurPawn) : taken.Before;
                run.Fail("Annuler gives " + FormatPosition(p) + "\n  instead of " + FormatPosition(expected), p);
            }
        }
    }
    return 0;
}
