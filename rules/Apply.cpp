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

void TurnCell(TGameState& s, TPoint cell, bool left) {
    StoreCellDoors(s.Doors, cell, RotateCellDoors(GetCellDoors(s.Doors, cell), left));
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

TAppliedAction ApplyAction(TGameState& s, const TPlainAction& a, bool sideHoldsRed) {
    TAppliedAction applied{a, s.CurPawn, s.GameMode, {}, 0, 0};
    const int32_t side = s.GameMode;
    TPlayer& p = s.Players[side];
    s.CurPawn = a.Pawn;
    TAction entry{a.Action, a.Cell, a.Pawn, 0};
    bool won = false;
    if (a.Action == ActionMove) {
        applied.From = s.PawnCoord[a.Pawn];
        entry.CellCoord = applied.From;
        s.PawnCoord[a.Pawn] = a.Cell;
        won = HasWon(s, side);
        for (int i = 1; i <= 8 && !won; ++i) {
            if (s.YPelletsCoord[i] == a.Cell) {
                s.YPelletsCoord[i].X = -s.YPelletsCoord[i].X;
                ++p.NbYPellets;
                entry.Pellet = 1;
                applied.YPellet = i;
                break;
            }
        }
    } else {
        TurnCell(s, a.Cell, a.Action == ActionTurnLeft);
    }
    --p.RemainingActions;
    p.Actions.push_back(entry);
    if (won) {
        s.GameMode = gmNoGame;
    } else if (p.RemainingActions == 0) {
        s.CurPawn = 0;
    } else if (MustSwitchPawn(s, sideHoldsRed)) {
        s.CurPawn = OtherPawn(s.CurPawn);
    } else {
        const int32_t before = p.RemainingActions;
        if (PassIfStuck(s, sideHoldsRed)) applied.Passed = before;
    }
    return applied;
}

void UndoAction(TGameState& s, const TAppliedAction& a) {
    s.GameMode = a.GameMode;
    s.CurPawn = a.CurPawn;
    TPlayer& p = s.Players[s.GameMode];
    p.Actions.pop_back();
    p.RemainingActions += 1 + a.Passed;
    p.Passed -= a.Passed;
    if (a.Action.Action == ActionMove) {
        s.PawnCoord[a.Action.Pawn] = a.From;
        if (a.YPellet != 0) {
            s.YPelletsCoord[a.YPellet].X = -s.YPelletsCoord[a.YPellet].X;
            --p.NbYPellets;
        }
    } else {
        TurnCell(s, a.Action.Cell, a.Action.Action != ActionTurnLeft);
    }
}

uint64_t Perft(const TPosition& p, int depth) {
    TGameState s = StateToPlay(p);
    return CountFrom(s, SideHoldsRed(p.State.ORPellets, p.Side), depth);
}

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
