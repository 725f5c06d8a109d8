#include "rules/GameState.h"

#include <cstdlib>

#include "rules/Actions.h"

namespace torvanel {

std::optional<int32_t> LockReferencePawn(const TActionList& log) {
    std::optional<int32_t> ref;
    for (const auto& a : log) {
        if (a.Action == ActionYPellet) continue;
        if (!ref)
            ref = a.Pawn;
        else if (a.Pawn != *ref)
            return std::nullopt;
    }
    return ref;
}

bool PawnCanAct(const TGameState& s, int32_t pawn, bool sideHoldsRed) {
    if (pawn < 1 || pawn > 4) return false;
    return NeighbourOffered(s, pawn) || (sideHoldsRed && OwnCellTurnable(s, pawn));
}

std::optional<int32_t> LockedPawn(const TGameState& s, bool sideHoldsRed) {
    if (!SidePlays(s.GameMode)) return std::nullopt;
    const TPlayer& p = s.Players[s.GameMode];
    if (p.RemainingActions != 1) return std::nullopt;
    const auto ref = LockReferencePawn(p.Actions);
    if (!ref || !PawnCanAct(s, OtherPawn(*ref), sideHoldsRed)) return std::nullopt;
    return OtherPawn(*ref);
}

bool MustSwitchPawn(const TGameState& s, bool sideHoldsRed) {
    // A spent yellow pellet records whatever pawn the pointer last offered,
    // so the lock's reference is the first move or turn only.
    return s.CurPawn != 0 && LockedPawn(s, sideHoldsRed).has_value();
}

int32_t GivenUpAfterLastEntry(const TPlayer& p) {
    if (p.Passed == 0 || p.Actions.empty()) return 0;
    if (p.Actions.back().Action != ActionYPellet) return p.Passed;
    // A yellow pellet leaves an action to play unless it was given up.
    return p.RemainingActions == 0 ? 1 : 0;
}

bool SideCanAct(const TGameState& s, bool sideHoldsRed) {
    if (!SidePlays(s.GameMode)) return false;
    const int32_t first = FirstPawnOf(s.GameMode);
    // The lock only ever bars a pawn when the other one can act.
    return PawnCanAct(s, first, sideHoldsRed) || PawnCanAct(s, first + 1, sideHoldsRed);
}

bool PassIfStuck(TGameState& s, bool sideHoldsRed) {
    if (!SidePlays(s.GameMode)) return false;
    TPlayer& p = s.Players[s.GameMode];
    if (p.RemainingActions < 1 || SideCanAct(s, sideHoldsRed)) return false;
    p.Passed += p.RemainingActions;
    p.RemainingActions = 0;
    s.CurPawn = 0;
    return true;
}

const char* ReachableFault(const TGameState& s) {
    for (int i = 1; i <= 8; ++i) {
        const TPoint c = s.YPelletsCoord[i];
        // X is never 0: its sign tells whether the pellet was taken.
        if (c.X == 0 || !IsBoardCell({std::abs(c.X), c.Y})) return "a yellow pellet off the board";
        for (int j = 1; j < i; ++j)
            if (std::abs(s.YPelletsCoord[j].X) == std::abs(c.X) && s.YPelletsCoord[j].Y == c.Y)
                return "two yellow pellets on one cell";
    }
    if (!SidePlays(s.GameMode)) return nullptr;
    const TPlayer& p = s.Players[s.GameMode];
    // A turn spent before anything was logged: the line of a hand-over
    // about to be made, whose budget the next side's turn sets.
    if (p.RemainingActions == 0 && p.Passed == 0 && p.Actions.empty()) return nullptr;
    int32_t budget = p.RemainingActions + p.Passed;
    for (const TAction& a : p.Actions) budget += a.Action == ActionYPellet ? -1 : 1;
    if (budget != 3 && budget != 4) return "the actions of the turn are not a turn's budget";
    return nullptr;
}

bool HasWon(const TGameState& s, int32_t side) {
    const int32_t first = FirstPawnOf(side);
    const int32_t goalSide = OtherSide(side);
    const TPoint g1 = PawnStartCells[FirstPawnOf(goalSide)];
    const TPoint g2 = PawnStartCells[FirstPawnOf(goalSide) + 1];
    auto onGoal = [&](TPoint c) { return c == g1 || c == g2; };
    return onGoal(s.PawnCoord[first]) && onGoal(s.PawnCoord[first + 1]);
}

}  // namespace torvanel
