/*
 * Turns a game state into the list of actions its side may take, plays one of them, and takes it
 * back. BeginTurn must have handed GameMode to the side first; then AppendPawnActions fills the
 * offer pawn by pawn, and ApplyTurnAction changes doors, pawns and pellets. Its actions end up in
 * the player's log. That log is what TakeBackAction reads to reverse the last action, so undoing
 * works strictly from the newest entry back. The overloads for a position wrap those for a state
 * and keep Side in step with GameMode.
 */
#include "rules/Turn.h"

#include <algorithm>
#include <cstdlib>
#include <span>

#include "rules/Actions.h"

namespace torvanel {

namespace {

// Net steps worth trying with each pellet; the other counts give the same
// doors as a plain turn or as one of these.
constexpr int32_t OrangeSteps[] = {-2, 2, 3};
// Single steps are listed here, unlike for orange, because plain turns are offered for neighbours
// and not for the pawn's own cell. -3 is missing because it gives the same doors as +3.
constexpr int32_t RedSteps[] = {-2, -1, 1, 2, 3};

// The same call with the opposite sign restores the doors, which is how TakeBackAction reverses a
// turn.
void TurnCell(TGameState& s, TPoint cell, int32_t steps) {
    StoreCellDoors(s.Doors, cell, TurnedMask(GetCellDoors(s.Doors, cell), steps));
}

// The close of every recorded move and turn: one action spent, the entry
// logged, then a spent budget deselects the pawn, or the pawn lock selects
// the other one, or, when neither pawn can act, the remaining actions are
// given up.
void RecordAction(TGameState& s, const TAction& entry) {
    // Callers must already have moved the pawn or cleared the used pellet: the lock and the stuck
    // test below read the state as the action leaves it.
    TPlayer& pl = s.Players[s.GameMode];
    --pl.RemainingActions;
    pl.Actions.push_back(entry);
    if (pl.RemainingActions == 0)
        s.CurPawn = 0;
    else if (const auto locked = LockedPawn(s, SideHoldsRed(s.ORPellets, s.GameMode)))
        s.CurPawn = *locked;
    else
        PassIfStuck(s, SideHoldsRed(s.ORPellets, s.GameMode));
}

// Appends to out without clearing it, so two pawns can share one list. The cells are walked twice
// to put all moves and plain turns before the orange uses.
void AppendPawnActions(const TGameState& s, int32_t pawn, TOffered offered, std::vector<TTurnAction>& out) {
    const TPawnOffer offer = PawnOffer(s, pawn, false);
    const std::span<const TCellOffer> cells(offer.Cells.data(), offer.Count);
    for (const TCellOffer& c : cells) {
        if (c.Move) out.push_back({TTurnActionKind::Move, pawn, c.Cell});
        if (c.Turn) {
            out.push_back({TTurnActionKind::TurnLeft, pawn, c.Cell});
            out.push_back({TTurnActionKind::TurnRight, pawn, c.Cell});
        }
    }
    if (offered == TOffered::Plain) return;
    const int32_t side = s.GameMode;
    const int32_t orange = PelletToUse(s, side, 0);
    if (orange != 0) {
        for (const TCellOffer& c : cells) {
            if (!c.Turn) continue;
            const uint8_t mask = GetCellDoors(s.Doors, c.Cell);
            // A symmetrical cell may look the same after a turn: with doors on every second side,
            // -2 and +2 change nothing and are skipped, while +3 is offered.
            for (const int32_t k : OrangeSteps)
                if (TurnedMask(mask, k) != mask) out.push_back({TTurnActionKind::Orange, pawn, c.Cell, k, orange});
        }
    }
    const int32_t red = PelletToUse(s, side, 1);
    if (OwnCellTurnable(s, pawn) && red != 0) {
        const TPoint own = s.PawnCoord[pawn];
        const uint8_t mask = GetCellDoors(s.Doors, own);
        for (const int32_t k : RedSteps)
            if (TurnedMask(mask, k) != mask) out.push_back({TTurnActionKind::Red, pawn, own, k, red});
    }
}

}  // namespace

std::string DescribeTurnAction(const TTurnAction& a) {
    // The order must match TTurnActionKind, whose value is the index.
    static const char* const Names[] = {"move", "turn left", "turn right", "orange", "red", "yellow"};
    const auto kind = static_cast<size_t>(a.Kind);
    if (a.Kind == TTurnActionKind::Yellow) return "yellow";
    std::string out = "pawn " + std::to_string(a.Pawn) + " " + (kind < 6 ? Names[kind] : "none") + " (" +
                      std::to_string(a.Cell.X) + "," + std::to_string(a.Cell.Y) + ")";
    // Only the plus sign is added by hand, since to_string writes the minus itself: 2 gives " +2",
    // -1 gives " -1".
    if (a.Kind == TTurnActionKind::Orange || a.Kind == TTurnActionKind::Red)
        out += (a.Steps > 0 ? " +" : " ") + std::to_string(a.Steps);
    return out;
}

void BeginTurn(TGameState& s, int32_t side) {
    // A fresh board is treated as if the other side had just finished with -1 actions, so the test
    // below starts this side's turn. When the other side's turn comes, 3 - (-1) gives it four
    // actions; a side that ended at 0 gets three.
    if (s.GameMode == gmFreshBoard) {
        s.GameMode = OtherSide(side);
        s.Players[s.GameMode].RemainingActions = -1;
    }
    // Once the side is playing this test fails, so a repeated call neither refills the budget nor
    // clears the log.
    if (s.GameMode == OtherSide(side) && s.Players[s.GameMode].RemainingActions < 1) {
        s.GameMode = side;
        TPlayer& p = s.Players[side];
        p.RemainingActions = 3 - p.RemainingActions;
        p.Actions.clear();
        p.Passed = 0;
    }
}

void BeginTurnToPlay(TGameState& s, int32_t side, bool sideHoldsRed) {
    BeginTurn(s, side);
    // If the other side still has actions, BeginTurn left GameMode with it, and its budget must
    // not be given up here.
    if (s.GameMode == side) PassIfStuck(s, sideHoldsRed);
}

int32_t PelletsHeld(const TPosition& p, int32_t side, int32_t tag) {
    const int32_t first = FirstPellet(side, tag);
    return int32_t(p.State.ORPellets[first]) + int32_t(p.State.ORPellets[first + 1]);
}

// The pair sits at first and first + 1. With both held the second is used, and TakeBackAction,
// seeing the first still held, sets the second again.
int32_t PelletToUse(const TGameState& s, int32_t side, int32_t tag) {
    const int32_t first = FirstPellet(side, tag);
    if (s.ORPellets[first + 1]) return first + 1;
    return s.ORPellets[first] ? first : 0;
}

int32_t PelletToUse(const TPosition& p, int32_t side, int32_t tag) { return PelletToUse(p.State, side, tag); }

uint8_t TurnedMask(uint8_t mask, int32_t steps) {
    const bool left = steps < 0;
    // Six single turns make a full circle, so -7 is one step left, and 0 or 6 return the mask
    // untouched.
    for (int32_t i = std::abs(steps) % 6; i > 0; --i) mask = RotateCellDoors(mask, left);
    return mask;
}

TPosition PositionToPlay(const TPosition& p) {
    TPosition q;
    PositionToPlay(p, q);
    return q;
}

void PositionToPlay(const TPosition& p, TPosition& out) {
    out = p;
    BeginTurnToPlay(out.State, p.Side, SideHoldsRed(p.State.ORPellets, p.Side));
    // When the side was stuck and gave up its actions, this names the side that acts next; a
    // finished game keeps the Side it had.
    if (SidePlays(out.State.GameMode)) out.Side = NextSide(out.State);
}

std::vector<TTurnAction> TurnActions(const TPosition& position) { return TurnActionsToPlay(PositionToPlay(position)); }

std::vector<TTurnAction> TurnActionsToPlay(const TPosition& p) {
    std::vector<TTurnAction> out;
    TurnActionsToPlay(p, out);
    return out;
}

void TurnActionsToPlay(const TPosition& p, std::vector<TTurnAction>& out) {
    TurnActionsToPlay(p.State, TOffered::All, out);
}

std::vector<TTurnAction> TurnActionsToPlay(const TGameState& s, TOffered offered) {
    std::vector<TTurnAction> out;
    TurnActionsToPlay(s, offered, out);
    return out;
}

void TurnActionsToPlay(const TGameState& s, TOffered offered, std::vector<TTurnAction>& out) {
    // Cleared before the early returns, so a reused list comes back empty instead of keeping the
    // previous offer.
    out.clear();
    if (!SidePlays(s.GameMode)) return;
    const TPlayer& pl = s.Players[s.GameMode];
    if (pl.RemainingActions < 1) return;
    // Room for the offer of most positions: the list grows once at most.
    out.reserve(32);
    if (const auto locked = LockedPawn(s, SideHoldsRed(s.ORPellets, s.GameMode))) {
        AppendPawnActions(s, *locked, offered, out);
    } else {
        const int32_t first = FirstPawnOf(s.GameMode);
        AppendPawnActions(s, first, offered, out);
        AppendPawnActions(s, first + 1, offered, out);
    }
    if (offered == TOffered::All && pl.NbYPellets > 0) out.push_back({TTurnActionKind::Yellow});
}

TAppliedTurnAction ApplyTurnAction(TGameState& s, const TTurnAction& a) {
    const int32_t side = s.GameMode;
    // The side and the selection are kept before anything changes, because a win overwrites
    // GameMode and most actions change CurPawn.
    TAppliedTurnAction applied{a, side};
    applied.CurPawn = s.CurPawn;
    TPlayer& pl = s.Players[side];
    switch (a.Kind) {
    case TTurnActionKind::Yellow:
        // The yellow box: one more action; the selection changes only when
        // the pawn lock binds again.
        --pl.NbYPellets;
        ++pl.RemainingActions;
        // Logged before the lock can change CurPawn, so the entry names the pawn selected when the
        // pellet was spent.
        pl.Actions.push_back({ActionYPellet, {}, s.CurPawn, 0});
        if (const auto locked = LockedPawn(s, SideHoldsRed(s.ORPellets, side)))
            s.CurPawn = *locked;
        else
            PassIfStuck(s, SideHoldsRed(s.ORPellets, side));
        return applied;
    case TTurnActionKind::Move: {
        s.CurPawn = a.Pawn;
        applied.From = s.PawnCoord[a.Pawn];
        s.PawnCoord[a.Pawn] = a.Cell;
        // The entry keeps the cell left, not the one entered: the undo needs the former, and the
        // latter can be read from where the pawn stands.
        TAction entry{ActionMove, applied.From, a.Pawn, 0};
        // Tested before the pickup, so a winning move collects no yellow pellet. It also bypasses
        // RecordAction, whose lock and stuck handling are for a game that goes on.
        if (HasWon(s, side)) {
            // The winning move is recorded, and a spent budget deselects
            // the pawn as always; the game is over.
            --pl.RemainingActions;
            pl.Actions.push_back(entry);
            if (pl.RemainingActions == 0) s.CurPawn = 0;
            s.GameMode = gmNoGame;
            return applied;
        }
        for (int i = 1; i <= 8; ++i) {
            if (s.YPelletsCoord[i] == a.Cell) {
                // A collected pellet stays in its slot with X negated, (3,2) becoming (-3,2), so
                // the undo can find it from the pawn's cell.
                s.YPelletsCoord[i].X = -s.YPelletsCoord[i].X;
                ++pl.NbYPellets;
                entry.Pellet = 1;
                applied.YPellet = i;
                break;
            }
        }
        RecordAction(s, entry);
        return applied;
    }
    case TTurnActionKind::TurnLeft:
    case TTurnActionKind::TurnRight: {
        s.CurPawn = a.Pawn;
        const bool left = a.Kind == TTurnActionKind::TurnLeft;
        TurnCell(s, a.Cell, left ? -1 : 1);
        RecordAction(s, {left ? ActionTurnLeft : ActionTurnRight, a.Cell, a.Pawn, 0});
        return applied;
    }
    case TTurnActionKind::Orange:
    case TTurnActionKind::Red: {
        s.CurPawn = a.Pawn;
        const int32_t tag = a.Kind == TTurnActionKind::Red ? ptRed : ptOrange;
        const int32_t pellet = a.Pellet != 0 ? a.Pellet : PelletToUse(s, side, tag);
        // The log holds direction and count apart: Steps -2 becomes a left turn with count 2. An
        // orange entry with count 1 therefore tells the undo that no pellet was used up.
        const int32_t n = std::abs(a.Steps) % 6;
        TurnCell(s, a.Cell, a.Steps % 6);
        // A red pellet is always used up, an orange one unless its net
        // result is a single step.
        if (tag == ptRed || n > 1) {
            s.ORPellets[pellet] = false;
            applied.PelletUsed = pellet;
        }
        RecordAction(s, {a.Steps > 0 ? ActionTurnRight : ActionTurnLeft, a.Cell, a.Pawn, n});
        return applied;
    }
    }
    return applied;
}

TAppliedTurnAction ApplyTurnAction(TPosition& p, const TTurnAction& a) {
    // The overload for a state expects GameMode to be the acting side already.
    BeginTurn(p.State, p.Side);
    const TAppliedTurnAction applied = ApplyTurnAction(p.State, a);
    // A win leaves the side that won.
    if (p.State.GameMode != gmNoGame) p.Side = NextSide(p.State);
    return applied;
}

TTurnAction TakeBackAction(TGameState& s) {
    const int32_t side = s.GameMode;
    TPlayer& pl = s.Players[side];
    const TAction entry = pl.Actions.back();
    // Must come before the pawn is put back, as a move's destination is read from the pawn's
    // present cell.
    const TTurnAction action = ActionOfEntry(entry, s);
    // The actions given up after the entry come back first.
    const int32_t givenUp = GivenUpAfterLastEntry(pl);
    pl.RemainingActions += givenUp;
    pl.Passed -= givenUp;
    pl.Actions.pop_back();
    if (entry.Action == ActionYPellet) {
        ++pl.NbYPellets;
        // Spending the pellet added an action, so undoing it removes one, where the other kinds
        // give one back.
        --pl.RemainingActions;
    } else {
        ++pl.RemainingActions;
        s.CurPawn = entry.Pawn;
        if (entry.Action == ActionMove) {
            const TPoint here = s.PawnCoord[entry.Pawn];
            if (entry.Pellet > 0) {
                for (int i = 1; i <= 8; ++i) {
                    if (s.YPelletsCoord[i] == TPoint{-here.X, here.Y}) {
                        s.YPelletsCoord[i].X = here.X;
                        --pl.NbYPellets;
                        break;
                    }
                }
            }
            s.PawnCoord[entry.Pawn] = entry.CellCoord;
        } else {
            // A plain turn is logged with count 0 but turned one step. The sign is reversed: a
            // left turn with count 2 is undone by +2.
            const int32_t k = std::max(entry.Pellet, 1);
            TurnCell(s, entry.CellCoord, entry.Action == ActionTurnLeft ? k : -k);
            // The pellet a turn used up comes back: red for the pawn's own
            // cell, orange for a neighbour turned by more than one step.
            const bool ownCell = entry.CellCoord == s.PawnCoord[entry.Pawn];
            int32_t tag = -1;
            if (ownCell && entry.Pellet >= 1)
                tag = ptRed;
            else if (!ownCell && entry.Pellet > 1)
                tag = ptOrange;
            if (tag >= 0) {
                const int32_t first = FirstPellet(side, tag);
                s.ORPellets[s.ORPellets[first] ? first + 1 : first] = true;
            }
        }
    }
    if (pl.RemainingActions == 0) s.CurPawn = 0;
    // The pawn the undo selected may be the one the lock bars.
    if (const auto locked = LockedPawn(s, SideHoldsRed(s.ORPellets, side))) s.CurPawn = *locked;
    return action;
}

void UndoTurnAction(TGameState& s, const TAppliedTurnAction& a) {
    // After a win GameMode is gmNoGame, and TakeBackAction needs the winner's index to find the
    // right log. The rest of the undo comes from the log entry, so a must be the last action
    // applied.
    s.GameMode = a.GameMode;
    TakeBackAction(s);
}

void UndoTurnAction(TPosition& p, const TAppliedTurnAction& a) {
    UndoTurnAction(p.State, a);
    p.Side = NextSide(p.State);
}

void RestoreBeforeTurnAction(TGameState& s, const TAppliedTurnAction& a) {
    UndoTurnAction(s, a);
    // The undo leaves the acting pawn selected; if none was selected before pawn 1 moved, this
    // sets CurPawn back to 0.
    s.CurPawn = a.CurPawn;
}

TTurnAction ActionOfEntry(const TAction& entry, const TGameState& after) {
    switch (entry.Action) {
    case ActionYPellet:
        return {TTurnActionKind::Yellow};
    case ActionMove:
        return {TTurnActionKind::Move, entry.Pawn, after.PawnCoord[entry.Pawn]};
    default:
        break;
    }
    const bool left = entry.Action == ActionTurnLeft;
    if (entry.Pellet == 0)
        return {left ? TTurnActionKind::TurnLeft : TTurnActionKind::TurnRight, entry.Pawn, entry.CellCoord};
    const bool own = entry.CellCoord == after.PawnCoord[entry.Pawn];
    // Pellet stays 0, so replaying the action lets ApplyTurnAction choose the control. A left turn
    // with count 2 comes back as Steps -2.
    return {own ? TTurnActionKind::Red : TTurnActionKind::Orange, entry.Pawn, entry.CellCoord,
            left ? -entry.Pellet : entry.Pellet};
}

}  // namespace torvanel
