// libFuzzer target: the rules layer against the engine. The bytes draw a
// board as the rules-level target does, then choose actions among those the
// rules offer; each is applied at rules level and played through the
// engine's gestures (animated or not), and "Annuler" is clicked at times.
// At rest after every step both must agree on the position and on the
// pawns offered, the position must be valid, and the engine's invariants
// hold.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "FakeHost.h"
#include "FuzzInput.h"
#include "play/Clock.h"
#include "play/Invariants.h"
#include "play/PositionIo.h"
#include "play/Resume.h"
#include "rules/Turn.h"

using namespace torvanel;
using namespace torvanel::fuzz;

namespace {

// The engine logs a spent yellow pellet with whatever its pointer offered
// last; no rule reads those fields.
TPosition Normalised(TPosition p) {
    for (int side = 1; side <= 2; ++side)
        for (TAction& a : p.State.Players[side].Actions)
            if (a.Action == ActionYPellet) a = {ActionYPellet, {}, 0, 0};
    return p;
}

struct TRun {
    uint32_t Seed = 0;
    std::vector<std::string> Steps;

    [[noreturn]] void Fail(const std::string& what) const {
        std::fprintf(stderr, "board seed %u, step %zu: %s\n", Seed, Steps.size(), what.c_str());
        for (const std::string& s : Steps) std::fprintf(stderr, "  %s\n", s.c_str());
        std::abort();
    }
};

std::vector<int32_t> RulesPawns(const std::vector<TTurnAction>& offered) {
    std::vector<int32_t> pawns;
    for (const TTurnAction& a : offered)
        if (a.Kind != TTurnActionKind::Yellow && std::find(pawns.begin(), pawns.end(), a.Pawn) == pawns.end())
            pawns.push_back(a.Pawn);
    std::sort(pawns.begin(), pawns.end());
    return pawns;
}

std::string Names(const std::vector<int32_t>& pawns) {
    std::string out = "{";
    for (const int32_t pawn : pawns) out += " " + std::to_string(pawn);
    return out + " }";
}

void Compare(const TRun& run, TTorvanelEngine& e, TInvariantChecker& checker, const TPosition& p) {
    const auto broken = checker.Check(e);
    if (!broken.empty()) run.Fail("engine invariant: " + broken.front());
    const auto seen = ReadPosition(e, p.State.GameMode == 3 ? p.Side : 1);
    if (!seen) run.Fail("the engine is not at rest");
    std::string why;
    if (!CheckPosition(*seen, &why)) run.Fail("the engine stands in a position the rules refuse: " + why);
    if (!(Normalised(*seen) == Normalised(p)))
        run.Fail("the engine stands in " + FormatPosition(*seen) + "\n  the rules in " + FormatPosition(p));
    // The pawns a click may select: the rules offer actions of those alone.
    // A fresh board offers both sides' pawns to the engine; the rules name
    // the side that begins.
    if (p.State.GameMode == 3) return;
    const std::vector<TTurnAction> offered = TurnActions(p);
    const int32_t side = PositionToPlay(p).Side;
    std::vector<int32_t> pawns;
    // A pawn is offered when, selected, it is offered a move, a turn or the
    // turn of its own cell with a red pellet.
    for (int32_t pawn = side == 1 ? 1 : 3, last = pawn + 1; pawn <= last; ++pawn) {
        // An engine of its own in the same position (an engine holds its
        // session, and is not copied).
        FakeHost copyHost;
        TTorvanelEngine copy(copyHost);
        copy.FormShow(1);
        if (!LoadPosition(copy, *seen)) run.Fail("the position the engine stands in does not load");
        copy.SetSeats(side, TSeat::Computer, copy.OpponentBegins());
        if (copy.State.CurPawn != pawn && !copy.PlayComputerStep({TGestureKind::SelectPawn, ActionNone, {}, pawn, 0}))
            continue;
        // A pawn that can do nothing is not left selected.
        if (copy.State.CurPawn != pawn) continue;
        copy.SetSeats(0, TSeat::Computer, copy.OpponentBegins());  // the board is the person's again
        const std::vector<TGesture> targets = copy.KeyTargets();
        const int32_t red = side == 1 ? 3 : 7;
        auto usable = [&](int32_t k) {
            return copy.State.ORPellets[k] && copy.Controls.ORPellets[k].Cursor == crHandPoint;
        };
        const bool acts = usable(red) || usable(red + 1) ||
                          std::any_of(targets.begin(), targets.end(),
                                      [](const TGesture& t) { return t.Kind != TGestureKind::SelectPawn; });
        if (acts) pawns.push_back(pawn);
    }
    std::sort(pawns.begin(), pawns.end());
    if (pawns != RulesPawns(offered))
        run.Fail("the engine offers the pawns " + Names(pawns) + ", the rules " + Names(RulesPawns(offered)));
}

// Runs the timers and the turning animation to their end, as the window's
// clock would, leaving a pellet in use in use.
void RunAnimations(TTorvanelEngine& e) {
    TEngineClock clock(e);
    for (int guard = 0; guard < 1000; ++guard)
        if (!clock.Step()) return;
}

bool PlayInEngine(TTorvanelEngine& e, const TTurnAction& a, int32_t side) {
    if (a.Kind == TTurnActionKind::Yellow) {
        const int32_t before = e.State.Players[side].NbYPellets;
        e.pbYPelletClick(side);
        return e.State.Players[side].NbYPellets == before - 1;
    }
    e.SetSeats(side, TSeat::Computer, e.OpponentBegins());
    bool played = true;
    for (const TGesture& step : e.ComputerSteps(a, side)) {
        played = e.PlayComputerStep(step);
        if (!played) break;
        RunAnimations(e);
    }
    e.SetSeats(0, TSeat::Computer, e.OpponentBegins());
    return played && BringToRest(e);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TBytes in(data, size);
    TRun run;
    uint8_t flags = 0;
    TPosition p = StartPosition(in, run.Seed, flags);
    // The engine's invariants know the yellow pellets' own cells only.
    for (int i = 1; i <= 8; ++i) {
        const bool held = p.State.YPelletsCoord[i].X < 0;
        p.State.YPelletsCoord[i] = YPelletStartCells[i];
        if (held) p.State.YPelletsCoord[i].X = -p.State.YPelletsCoord[i].X;
    }
    if (!CheckPosition(p)) return 0;  // a pawn on a pellet's own cell
    FakeHost host;
    TTorvanelEngine e(host);
    e.FormShow(1);
    e.Controls.cbAnimationChecked = run.Seed >> 31 != 0;
    if (!LoadPosition(e, p)) run.Fail("the engine refuses the board " + FormatPosition(p));
    TInvariantChecker checker;
    std::vector<TAppliedTurnAction> undo;  // the entries of the turn under way
    for (int step = 0; step < 64 && !in.Empty(); ++step) {
        Compare(run, e, checker, p);
        std::vector<TTurnAction> offered = TurnActions(p);
        // The window begins a turn by selecting a pawn, never with the box.
        const TPosition toPlay = PositionToPlay(p);
        if (p.State.GameMode != toPlay.State.GameMode || p.State.CurPawn == 0)
            std::erase_if(offered, [](const TTurnAction& a) { return a.Kind == TTurnActionKind::Yellow; });
        const bool lateYellow = LateYellowOffered(p);
        const bool canUndo = e.Controls.btnUndoEnabled && !undo.empty();
        const size_t choices = offered.size() + (lateYellow ? 1 : 0) + (canUndo ? 1 : 0);
        if (choices == 0) break;
        const size_t pick = in.Next() % choices;
        if (pick < offered.size() || (lateYellow && pick == offered.size())) {
            const bool late = pick == offered.size();
            const TTurnAction a = late ? TTurnAction{TTurnActionKind::Yellow} : offered[pick];
            const TPosition before = SeenBefore(p, a, late);
            const int32_t side = late ? p.State.GameMode : before.Side;
            if (before.State.GameMode != p.State.GameMode || before.State.Players[side].Actions.empty()) undo.clear();
            run.Steps.push_back(FormatPosition(p) + "\n    " + (late ? "late " : "") + DescribeTurnAction(a));
            p = before;
            undo.push_back(ApplySeen(p, a, late));
            if (!PlayInEngine(e, a, side)) run.Fail("the engine refuses " + DescribeTurnAction(a));
            if (p.State.GameMode == 0) break;  // a win: the engine draws a new board
        } else {
            run.Steps.push_back(FormatPosition(p) + "\n    Annuler");
            e.btnUndoClick();
            if (!BringToRest(e)) run.Fail("Annuler does not come to rest");
            UndoTurnAction(p, undo.back());
            undo.pop_back();
        }
    }
    return 0;
}
