/*
 * Keeps the rules state and the game's record in step as turns begin and actions are played or
 * taken back. BeginTurn opens a turn in the record, Apply adds an entry to the last one, and
 * TakeBack removes it again. NewBoard and Load restart state and record together from one
 * position.
 */
#include "play/Session.h"

#include "rules/Position.h"

namespace torvanel {

// No board yet: no game is on.
TSession::TSession() : Rec{FreshPosition({}, 1), {}}, SideOpen(true) {}

void TSession::NewBoard(const TDoorGrid& doors) {
    Now = FreshState(doors);
    Rec = {FreshPosition(doors, 1), {}};
    SideOpen = true;
}

void TSession::Load(const TPosition& p) {
    Now = p.State;
    Rec = {p, {}};
    SideOpen = p.State.GameMode == gmFreshBoard;
}

bool TSession::AdoptRecord(const TGameRecord& r) {
    const std::optional<TPosition> end = ReplayRecord(r);
    if (!end) return false;
    // The present state takes the form of a position so that both ends pass through ByActions
    // before they are compared. Rec and SideOpen change only after a match.
    TPosition now = Rec.Start;
    now.State = Now;
    now.Side = NextSide(Now);
    if (!(ByActions(*end).State == ByActions(now).State)) return false;
    Rec = r;
    SideOpen = Now.GameMode == gmFreshBoard && r.Turns.empty();
    return true;
}

bool TSession::BeginTurn(int32_t side) {
    const int32_t mode = Now.GameMode;
    torvanel::BeginTurn(Now, side);
    if (Now.GameMode == mode) return false;
    // NewBoard records side 1 as a provisional starter; if side 2 begins, the start is corrected
    // here, before SideOpen closes.
    if (mode == gmFreshBoard && SideOpen) Rec.Start.Side = side;
    SideOpen = false;
    Rec.Turns.push_back({side, 0, {}});
    return true;
}

void TSession::Select(int32_t pawn) { Now.CurPawn = pawn; }

TRecordTurn* TSession::TurnUnderway() {
    const int32_t mode = Now.GameMode;
    if (Rec.Turns.empty() && SidePlays(mode)) Rec.Turns.push_back({mode, 0, {}});
    return Rec.Turns.empty() ? nullptr : &Rec.Turns.back();
}

TTransition TSession::Apply(const TTurnAction& a) {
    TTransition t;
    t.Side = Now.GameMode;
    t.ModeBefore = Now.GameMode;
    t.SelectedBefore = Now.CurPawn;
    const int32_t passed = Now.Players[t.Side].Passed;
    // Fetched before the action is applied: a winning move sets the mode to 0, and a record
    // without turns could then open none for it.
    TRecordTurn* turn = TurnUnderway();
    const TAppliedTurnAction applied = ApplyTurnAction(Now, a);
    t.Action = applied.Action;
    t.From = applied.From;
    t.To = a.Kind == TTurnActionKind::Move ? a.Cell : applied.From;
    t.YPellet = applied.YPellet;
    t.PelletUsed = applied.PelletUsed;
    t.SelectedAfter = Now.CurPawn;
    t.ModeAfter = Now.GameMode;
    // Passed adds up over the turn, so the difference is this action's share: 1 before and 3 after
    // give 2. A changed mode reports 0.
    t.GivenUp = Now.GameMode == t.Side ? Now.Players[t.Side].Passed - passed : 0;
    if (turn) {
        // The record replays a use with the last pellet of the pair held.
        TTurnAction entry = a;
        entry.Pellet = 0;
        turn->Entries.push_back({entry, t.GivenUp});
    }
    return t;
}

TTransition TSession::TakeBack() {
    TTransition t;
    t.Backward = true;
    t.Side = Now.GameMode;
    t.ModeBefore = t.ModeAfter = Now.GameMode;
    t.SelectedBefore = Now.CurPawn;
    // The entry is copied and the pawn's cell read before TakeBackAction changes the log and the
    // position.
    const TAction entry = Now.Players[t.Side].Actions.back();
    const TPoint at = entry.Action == ActionMove ? Now.PawnCoord[entry.Pawn] : TPoint{};
    t.Action = TakeBackAction(Now);
    t.SelectedAfter = Now.CurPawn;
    if (entry.Action == ActionMove) {
        t.From = entry.CellCoord;
        t.To = at;
    }
    if (!Rec.Turns.empty() && Rec.Turns.back().Side == t.Side && !Rec.Turns.back().Entries.empty()) {
        Rec.Turns.back().Entries.pop_back();
    } else if (Rec.Turns.size() <= 1) {
        // Only entries logged before the record began were left: the record
        // starts one entry earlier, in the turn that goes on.
        Rec.Start.State = Now;
        Rec.Start.Side = NextSide(Now);
    }
    return t;
}

bool TSession::PassIfStuck(bool sideHoldsRed) {
    const int32_t side = Now.GameMode;
    const int32_t passed = SidePlays(side) ? Now.Players[side].Passed : 0;
    if (!torvanel::PassIfStuck(Now, sideHoldsRed)) return false;
    if (TRecordTurn* turn = TurnUnderway(); turn && turn->Side == side) {
        const int32_t n = Now.Players[side].Passed - passed;
        // A turn without entries keeps the count itself; otherwise it belongs to the last entry,
        // and goes when TakeBack removes that.
        if (turn->Entries.empty())
            turn->GivenUpAtStart += n;
        else
            turn->Entries.back().GivenUp += n;
    }
    return true;
}

void TSession::StartTurnLog() {
    if (!SidePlays(Now.GameMode)) return;
    TPlayer& p = Now.Players[Now.GameMode];
    p.Actions.clear();
    p.Passed = 0;
}

void TSession::AddYPellets(int32_t n) { Now.Players[Now.GameMode].NbYPellets += n; }

}  // namespace torvanel
