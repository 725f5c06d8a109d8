// libFuzzer target at rules level: no engine, no timers. The first byte
// picks a start among the positions of Starts.inc (fresh boards, turns
// under way, budgets spent, actions given up, yellow pellets held, late
// games, the last actions before a win), or, past the table, the next bytes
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
#include "Starts.h"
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
    int Start = -1;  // the start of the table, or -1 for a board drawn from Seed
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
        if (Start >= 0)
            std::fprintf(stderr, "start %d of the table, step %zu: %s\n  from %s\n", Start, Steps.size(), what.c_str(),
                         FormatPosition(Starts()[size_t(Start)]).c_str());
        else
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

// A digest of the whole position, to find it in TRoundTripped.
uint64_t Digest(const TPosition& p) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    const TGameState& s = p.State;
    for (const auto& row : s.Doors)
        for (const uint8_t cell : row) mix(cell);
    mix(uint64_t(s.GameMode) << 8 | uint64_t(s.CurPawn) << 4 | uint64_t(p.Side));
    for (const TPoint c : s.PawnCoord) mix(uint64_t(uint32_t(c.X)) << 32 | uint32_t(c.Y));
    for (const TPoint c : s.YPelletsCoord) mix(uint64_t(uint32_t(c.X)) << 32 | uint32_t(c.Y));
    for (const bool held : s.ORPellets) mix(held);
    for (const TPlayer& pl : s.Players) {
        mix(uint64_t(uint32_t(pl.RemainingActions)) << 32 | uint32_t(pl.NbYPellets));
        mix(uint64_t(uint32_t(pl.Passed)) << 32 | pl.Actions.size());
        for (const TAction& a : pl.Actions)
            mix(uint64_t(a.Action) << 56 ^ uint64_t(uint32_t(a.CellCoord.X)) << 40 ^
                uint64_t(uint32_t(a.CellCoord.Y)) << 24 ^ uint64_t(uint32_t(a.Pawn)) << 16 ^ uint32_t(a.Pellet));
    }
    return h;
}

// Positions whose line already read back equal in this run. The round trip
// is a function of the position alone, so a position equal to one of these
// would pass it again: a fuzzed input mostly replays, up to its first
// changed byte, the steps of the input it was made from. A slot holds the
// last position of its digest (compared whole, not by digest), and the
// table's size is fixed, so memory stays flat.
class TRoundTripped {
public:
    bool Holds(const TPosition& p, uint64_t digest) const {
        const TSlot& slot = Slots[digest % Slots.size()];
        return slot.Used && slot.Digest == digest && slot.Position == p;
    }
    void Add(const TPosition& p, uint64_t digest) {
        TSlot& slot = Slots[digest % Slots.size()];
        slot.Used = true;
        slot.Digest = digest;
        slot.Position = p;  // reuses the storage of the logs it held
    }

private:
    struct TSlot {
        bool Used = false;
        uint64_t Digest = 0;
        TPosition Position;
    };
    // Logs as long as any, so that a slot written over never grows.
    static std::vector<TSlot> MakeSlots() {
        std::vector<TSlot> slots(1 << 14);
        for (TSlot& slot : slots)
            for (TPlayer& pl : slot.Position.State.Players) pl.Actions.reserve(MaxLogLength);
        return slots;
    }
    std::vector<TSlot> Slots = MakeSlots();
};

// The position is valid and its line reads back equal. A line read back
// has passed the position check, so a position equal to it is valid too:
// the check runs on its own only to name a fault.
void CheckAtRest(const TRun& run, const TPosition& p, TLineCheck& scratch) {
    static TRoundTripped known;
    const uint64_t digest = Digest(p);
    if (known.Holds(p, digest)) return;
    FormatPosition(p, scratch.Line);
    std::string why;
    const bool read = ParsePosition(scratch.Line, scratch.Back, &why);
    if (read && scratch.Back == p) {
        known.Add(p, digest);
        return;
    }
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

// Whether each pair of orange or red pellets is held as the rules leave it
// (the first of the pair before the second): a pair used up the other way
// round comes from a start of the table, where a player clicked the first
// pellet of a pair.
bool PairsInRulesOrder(const TPosition& p) {
    const auto& held = p.State.ORPellets;
    for (int first = 1; first <= 7; first += 2)
        if (held[first + 1] && !held[first]) return false;
    return true;
}

// "Annuler" of an entry gives b back: exactly, the selected pawn aside for
// a yellow pellet; and, when b holds a pair in the other order, with as
// many pellets of each pair held, since "Annuler" gives a pellet back as
// the engine does (the first of its pair when that one is gone) and which
// of the two is held is no part of what a player gets back.
bool UndoneTo(TPosition& a, const TPosition& b, bool yellow) {
    if (PairsInRulesOrder(b)) return yellow ? SameButSelection(a, b) : a == b;
    const auto held = a.State.ORPellets;
    for (int first = 1; first <= 7; first += 2)
        if (int(held[first]) + int(held[first + 1]) !=
            int(b.State.ORPellets[first]) + int(b.State.ORPellets[first + 1]))
            return false;
    a.State.ORPellets = b.State.ORPellets;
    const bool same = yellow ? SameButSelection(a, b) : a == b;
    a.State.ORPellets = held;
    return same;
}

// The position a yellow pellet taken back should give: the one before it,
// with the selection of now.
TPosition WithSelection(TPosition p, int32_t selected) {
    p.State.CurPawn = selected;
    return p;
}

// What a step works with, kept from step to step and input to input so that
// a step allocates nothing once the storage has grown: the positions and
// logs are written over, never built anew.
struct TScratch {
    TLineCheck Line;
    TRun Run;
    TPosition Now, HandedOver, Before, Tried;
    std::vector<TTurnAction> Offered;
    // The entries of the turn under way, Undo[0..UndoCount).
    std::vector<TTaken> Undo;
    size_t UndoCount = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TBytes in(data, size);
    static TScratch scratch;
    TRun& run = scratch.Run;
    run.Start = -1;
    run.Seed = 0;
    run.Steps.clear();
    run.Steps.reserve(size);
    TPosition& handedOver = scratch.HandedOver;
    std::vector<TTurnAction>& offered = scratch.Offered;
    std::vector<TTaken>& undo = scratch.Undo;
    size_t& undoCount = scratch.UndoCount;
    undoCount = 0;
    const std::vector<TPosition>& starts = Starts();
    const uint8_t select = in.Next();
    uint8_t flags = 0;
    // Copied into the position kept from input to input, whose logs keep
    // their storage: an input allocates nothing once it has grown.
    TPosition& p = scratch.Now;
    if (select < starts.size()) {
        run.Start = select;
        p = starts[select];
    } else {
        const TPosition built = StartPosition(in, run.Seed, flags);
        p = built;
    }
    // Each step reads one byte; a cap keeps one input quick.
    for (int step = 0; step < 512 && !in.Empty(); ++step) {
        CheckAtRest(run, p, scratch.Line);
        const int32_t mode = p.State.GameMode;
        // The hand-over: the turn of the side to play begins, given up at
        // once when its pawns cannot act. Its first action does it too; alone,
        // it lets a side that gave up at once still spend a yellow pellet.
        PositionToPlay(p, handedOver);
        TurnActionsToPlay(handedOver, offered);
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
            TPosition& q = scratch.Tried;
            q = p;
            const TAppliedTurnAction applied = ApplySeen(q, yellow, true);
            CheckAtRest(run, q, scratch.Line);
            UndoTurnAction(q, applied);
            if (!SameButSelection(q, p))
                run.Fail("a late yellow pellet taken back gives " + FormatPosition(q) + "\n  instead of " +
                             FormatPosition(WithSelection(p, q.State.CurPawn)),
                         p);
        }
        const bool handOver = !(handedOver == p);
        const size_t late = offered.size(), hand = late + (lateYellow ? 1 : 0), back = hand + (handOver ? 1 : 0);
        const size_t choices = back + (undoCount == 0 ? 0 : 1);
        if (choices == 0) break;
        const size_t pick = in.Next() % choices;
        if (pick < hand) {
            const bool isLate = pick == late;
            const TTurnAction a = isLate ? TTurnAction{TTurnActionKind::Yellow} : offered[pick];
            TPosition& before = scratch.Before;
            SeenBefore(p, handedOver, a, isLate, before);
            // A new turn begins with an empty log: nothing before it to take back.
            if (before.State.GameMode != mode || before.State.Players[before.State.GameMode].Actions.empty())
                undoCount = 0;
            run.Add(p, a, isLate ? 1 : 0);
            p = before;
            const TAppliedTurnAction applied = ApplySeen(p, a, isLate);
            if (p.State.GameMode == 0) {  // a win
                if (TRun::Trace) std::fprintf(stderr, "a win\n");
                break;
            }
            if (undoCount == undo.size()) undo.emplace_back();
            TTaken& entry = undo[undoCount++];
            std::swap(entry.Before, before);
            entry.Applied = applied;
        } else if (pick < back) {
            run.Add(p, {}, 3);
            std::swap(p, handedOver);
            undoCount = 0;
        } else {
            run.Add(p, {}, 2);
            const TTaken& taken = undo[--undoCount];
            UndoTurnAction(p, taken.Applied);
            const bool yellow = taken.Applied.Action.Kind == TTurnActionKind::Yellow;
            if (!UndoneTo(p, taken.Before, yellow)) {
                const TPosition expected = yellow ? WithSelection(taken.Before, p.State.CurPawn) : taken.Before;
                run.Fail("Annuler gives " + FormatPosition(p) + "\n  instead of " + FormatPosition(expected), p);
            }
        }
    }
    return 0;
}
