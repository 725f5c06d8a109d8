// The close of every action and of "Annuler" as the player sees it: the
// rules change the state, the engine shows the counters, the selection and
// the offered actions, and tells the record and the host.
#include "play/Engine.h"
#include "play/Messages.h"

namespace torvanel {

TTorvanelEngine::TTorvanelEngine(IEngineHost& host) : State(Session.State()), Host(host) {
    for (int k = 1; k <= 8; ++k) Controls.ORPellets[k].Tag = ((k - 1) % 4) < 2 ? 0 : 1;
    Timers.faFading.StartValue = 0;
    Timers.faFading.StopValue = 1;
    Timers.faFading.DurationMs = 600;
}

void TTorvanelEngine::UpdateActions(int32_t n) {
    const int32_t side = State.GameMode;
    if (n == 0) {
        Session.StartTurnLog();
        (side == sdBlue ? Controls.lNbActionsG : Controls.lNbActionsB).clear();
    }
    ShowCounter(side);
}

void TTorvanelEngine::ShowCounter(int32_t side) {
    const TPlayer& p = State.Players[side];
    Controls.btnUndoEnabled = !p.Actions.empty();
    (side == sdBlue ? Controls.lNbActionsB : Controls.lNbActionsG) = std::to_string(p.RemainingActions);
}

// The selection changed from the pawn shown selected before: both squares
// are painted again.
void TTorvanelEngine::ShowSelection(int32_t before) {
    if (before == State.CurPawn) return;
    if (before != 0) Host.Invalidate(PawnSquare(State.PawnCoord[before]));
    if (State.CurPawn != 0) InvalidatePawn();
}

// The side has spent its budget (or given it up): no pawn selected, nothing
// offered, its orange and red pellets unusable.
void TTorvanelEngine::ShowBudgetSpent(int32_t side, int32_t selected) {
    WaitBeforeComputer();
    ShowSelection(selected);
    ComputeActions();
    SetSidePelletCursors(side, crDefault, crDefault);
}

// The rules apply the complete action to the state (ApplyTurnAction); the
// engine shows what changed, tells the record and the host, and says so when
// the rules gave the remaining actions up.
void TTorvanelEngine::EndAction(const TTurnAction& a) {
    const int32_t side = State.GameMode;
    const int32_t selected = State.CurPawn;
    const int32_t passed = State.Players[side].Passed;
    const TTransition applied = Session.Apply(a);
    CueApplied(applied);
    const TPlayer& p = State.Players[side];
    PendingAction = p.Actions.back();
    ShowCounter(side);
    const bool yellow = a.Kind == TTurnActionKind::Yellow;
    if (yellow || applied.YPellet != 0) PlaceYPelletBox(side);
    if (applied.YPellet != 0) Host.Invalidate(PawnSquare(a.Cell));
    if (State.GameMode == gmNoGame) {
        // A win: the board stays on show while it is told, and nothing of
        // the game can be taken back.
        Winner = side;
        Controls.btnUndoEnabled = false;
        if (p.RemainingActions == 0) {
            WaitBeforeComputer();
            ShowSelection(selected);
            SetSidePelletCursors(side, crDefault, crDefault);
        }
        NoteActionDone(a);
        return;
    }
    const bool givenUp = p.Passed != passed;
    if (!givenUp && p.RemainingActions == 0) ShowBudgetSpent(side, selected);
    NoteActionDone(a);
    if (State.CurPawn != 0 && State.CurPawn != selected) {
        // The pawn lock hands the last action to the other pawn, and says so
        // to the person whose selection it changed.
        ShowSelection(selected);
        ComputeActions();
        if (side != ComputerSide) Answer(msg::LockSwitched);
    } else if (givenUp) {
        if (!yellow) ComputeActions();
        ShowBudgetSpent(side, selected);
        ShowMessage(msg::ActionsGivenUp, mtWarning);
    } else if (!yellow && p.RemainingActions != 0) {
        ComputeActions();
    }
}

bool TTorvanelEngine::RedHeld() const {
    if (!SidePlays(State.GameMode)) return false;
    return SideHoldsRed(State.ORPellets, State.GameMode);
}

// Neither pawn of the side to play can act while actions remain: the rules
// give them up as if the budget were spent, so that the game always goes on.
bool TTorvanelEngine::GiveUpIfStuck() {
    const int32_t side = State.GameMode;
    const int32_t selected = State.CurPawn;
    if (!Session.PassIfStuck(RedHeld())) return false;
    ShowCounter(side);
    ShowBudgetSpent(side, selected);
    ShowMessage(msg::ActionsGivenUp, mtWarning);
    return true;
}

void TTorvanelEngine::SetSidePelletCursors(int32_t side, TCursor orange, TCursor red) {
    const int first = FirstPellet(side, ptOrange);
    Controls.ORPellets[first].Cursor = orange;
    Controls.ORPellets[first + 1].Cursor = orange;
    Controls.ORPellets[first + 2].Cursor = red;
    Controls.ORPellets[first + 3].Cursor = red;
}

// The session has recorded the action; the host hears of it.
void TTorvanelEngine::NoteActionDone(const TTurnAction& a) { Host.ActionDone(a); }

// "Annuler" took the action back; the pawn shown selected until now gives
// way to the rules' selection.
void TTorvanelEngine::ShowTakenBack(const TTurnAction& a, int32_t side, int32_t shown) {
    ShowCounter(side);
    if (State.CurPawn != shown) {
        ShowSelection(shown);
        if (State.CurPawn == 0) SetSidePelletCursors(side, crDefault, crDefault);
    }
    ComputeActions();
    Host.ActionTakenBack(a);
}

void TTorvanelEngine::AddYPellets(int32_t n) {
    Session.AddYPellets(n);
    PlaceYPelletBox(State.GameMode);
}

void TTorvanelEngine::ClearPendingAction() {
    Controls.rActionIndicator.Visible = false;
    Controls.WindowCursor = crDefault;
    PendingAction.Action = ActionNone;
}

}  // namespace torvanel
