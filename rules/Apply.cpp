/*
 * Lists, applies and takes back moves and single turns, and counts the sequences they form to a
 * given depth. Perft and PerftDivide prepare one state with StateToPlay, and the whole recursion
 * shares it: an action is applied, the deeper count is taken, and UndoAction runs before the next
 * action is tried. Undoing must therefore follow the reverse order of applying.
 */
#include "rules/Apply.h"

#include "rules/Actions.h"
#include "rules/Turn.h"

namespace torvanel {

namespace {

void AppendPawnActions(TGameState& s, int32_t pawn, std::vector<TPlainAction>& out) {
    const TPawnOffer offered = PawnOffer(s, pawn, false);
    for (size_t i = 0; i < offered.Count; ++i) {
        const TCellOffer& o = offered.Cells[i];
        if (o.Move) out.push_back({ActionMove, pawn, o.Cell});
        if (o.Turn) {
            out.push_back({ActionTurnLeft, pawn, o.Cell});
            out.push_back({ActionTurnRight, pawn, o.Cell});
        }
    }
}

void AppendActions(TGameState& s, bool red, std::vector<TPlainAction>& out) {
    if (!SidePlays(s.GameMode)) return;
    if (s.Players[s.GameMode].RemainingActions < 1) return;
    if (MustSwitchPawn(s, red)) {
        AppendPawnActions(s, s.CurPawn, out);
        return;
    }
    const int32_t first = FirstPawnOf(s.GameMode);
    AppendPawnActions(s, first, out);
    AppendPawnActions(s, first + 1, out);
}

// Counts sequences of exactly depth actions, so a line that runs out earlier adds nothing, while
// depth 0 counts as one. The last level takes the size of the list without applying it: two
// actions followed by 4 and 0 further ones give 4 at depth 2.
uint64_t CountFrom(TGameState& s, bool red, int depth) {
    if (depth <= 0) return 1;
    std::vector<TPlainAction> actions;
    AppendActions(s, red, actions);
    if (depth == 1) return actions.size();
    uint64_t n = 0;
    for (const TPlainAction& a : actions) {
        const TAppliedAction applied = ApplyAction(s, a, red);
        n += CountFrom(s, red, depth - 1);
        UndoAction(s, applied);
    }
    return n;
}

}  // namespace

std::string DescribeAction(const TPlainAction& a) {
    const char* what = a.Action == ActionMove        ? "move"
                       : a.Action == ActionTurnLeft  ? "turn left"
                       : a.Action == ActionTurnRight ? "turn right"
                                                     : "none";
    return "pawn " + std::to_string(a.Pawn) + " " + what + " (" + std::to_string(a.Cell.X) + "," +
           std::to_string(a.Cell.Y) + ")";
}

TGameState StateToPlay(const TPosition& p) {
    TGameState s = p.State;
    BeginTurnToPlay(s, p.Side, SideHoldsRed(p.State.ORPellets, p.Side));
    return s;
}

std::vector<TPlainAction> PlainActions(const TGameState& s, bool sideHoldsRed) {
    TGameState copy = s;
    std::vector<TPlainAction> out;
    AppendActions(copy, sideHoldsRed, out);
    return out;
}

TAppliedAction ApplyAction(TGameState& s, const TPlainAction& a, bool) {
    TAppliedAction applied{a, s.CurPawn, s.GameMode, {}, 0, 0};
    const TTurnActionKind kind = a.Action == ActionMove       ? TTurnActionKind::Move
                                 : a.Action == ActionTurnLeft ? TTurnActionKind::TurnLeft
                                                              : TTurnActionKind::TurnRight;
    const int32_t passed = s.Players[applied.GameMode].Passed;
    const TAppliedTurnAction done = ApplyTurnAction(s, {kind, a.Pawn, a.Cell});
    applied.From = done.From;
    applied.YPellet = done.YPellet;
    // Passed is a running total, so the difference is this action's share: 1 before and 2 after
    // records 1. Both readings use the side saved before the call, whatever GameMode is
    // afterwards.
    applied.Passed = s.Players[applied.GameMode].Passed - passed;
    return applied;
}

void UndoAction(TGameState& s, const TAppliedAction& a) {
    // TakeBackAction receives nothing but the state, so the side that acted has to be back in
    // place before it runs.
    s.GameMode = a.GameMode;
    TakeBackAction(s);
    // Perft comes back to the very state it left, the selection included.
    s.CurPawn = a.CurPawn;
}

uint64_t Perft(const TPosition& p, int depth) {
    TGameState s = StateToPlay(p);
    return CountFrom(s, SideHoldsRed(p.State.ORPellets, p.Side), depth);
}

// From depth 1 on the entries add up to Perft for the same depth; at depth 1 each holds 1. At
// depth 0 the list is empty, where Perft returns 1.
std::vector<TDivideEntry> PerftDivide(const TPosition& p, int depth) {
    std::vector<TDivideEntry> out;
    if (depth <= 0) return out;
    TGameState s = StateToPlay(p);
    const bool red = SideHoldsRed(p.State.ORPellets, p.Side);
    std::vector<TPlainAction> actions;
    AppendActions(s, red, actions);
    for (const TPlainAction& a : actions) {
        const TAppliedAction applied = ApplyAction(s, a, red);
        out.push_back({a, CountFrom(s, red, depth - 1)});
        UndoAction(s, applied);
    }
    return out;
}

}  // namespace torvanel
