// Recording actions, the side's counters and yellow pellet stock.
#include "play/Engine.h"
#include "play/Messages.h"

namespace torvanel {

TTorvanelEngine::TTorvanelEngine(IEngineHost& host) : Host(host) {
    for (int k = 1; k <= 8; ++k) Controls.ORPellets[k].Tag = ((k - 1) % 4) < 2 ? 0 : 1;
    faFading.StartValue = 0;
    faFading.StopValue = 1;
    faFading.DurationMs = 600;
}

void TTorvanelEngine::UpdateActions(int32_t n) {
    const int32_t side = State.GameMode;
    TPlayer& p = State.Players[side];
    if (n == 0) {
        p.Actions.clear();
        p.Passed = 0;
        (side == sdBlue ? Controls.lNbActionsG : Controls.lNbActionsB).clear();
    } else {
        const int32_t d = PendingAction.Action == ActionYPellet ? -n : n;
        p.RemainingActions -= d;
        if (n < 0) {
            if (!p.Actions.empty()) p.Actions.pop_back();
        } else {
            p.Actions.push_back(PendingAction);
            if (p.RemainingActions == 0) SpendBudget();
        }
    }
    Controls.btnUndoEnabled = !p.Actions.empty();
    (side == sdBlue ? Controls.lNbActionsB : Controls.lNbActionsG) = std::to_string(p.RemainingActions);
}

// The side has spent its budget: no pawn selected, nothing offered, its
// orange and red pellets unusable.
void TTorvanelEngine::SpendBudget() {
    WaitBeforeComputer();
    SetCurPawn(0);
    ComputeActions();
    SetSidePelletCursors(State.GameMode, crDefault, crDefault);
}

bool TTorvanelEngine::RedHeld() const {
    if (!SidePlays(State.GameMode)) return false;
    return SideHoldsRed(State.ORPellets, State.GameMode);
}

// Neither pawn of the side to play can act while actions remain: they are
// given up as if the budget were spent, so that the game always goes on.
bool TTorvanelEngine::GiveUpIfStuck() {
    const int32_t side = State.GameMode;
    if (side != 1 && side != 2) return false;
    TPlayer& p = State.Players[side];
    if (p.RemainingActions < 1 || SideCanAct(State, RedHeld())) return false;
    p.Passed += p.RemainingActions;
    p.RemainingActions = 0;
    (side == sdBlue ? Controls.lNbActionsB : Controls.lNbActionsG) = "0";
    SpendBudget();
    Host.ShowMsg(msg::ActionsGivenUp, mtWarning);
    return true;
}

// Undo first gives back the actions given up after the entry it takes back,
// and those only.
void TTorvanelEngine::TakeBackGivenUp() {
    const int32_t side = State.GameMode;
    TPlayer& p = State.Players[side];
    const int32_t n = GivenUpAfterLastEntry(p);
    if (n == 0) return;
    p.RemainingActions += n;
    p.Passed -= n;
    (side == sdBlue ? Controls.lNbActionsB : Controls.lNbActionsG) = std::to_string(p.RemainingActions);
}

void TTorvanelEngine::SetSidePelletCursors(int32_t side, TCursor orange, TCursor red) {
    const int first = FirstPellet(side, ptOrange);
    Controls.ORPellets[first].Cursor = orange;
    Controls.ORPellets[first + 1].Cursor = orange;
    Controls.ORPellets[first + 2].Cursor = red;
    Controls.ORPellets[first + 3].Cursor = red;
}

// The action just logged goes into the record, and the host hears of it.
void TTorvanelEngine::NoteActionDone() {
    const TActionList& log = State.Players[State.GameMode].Actions;
    if (log.empty()) return;
    const TTurnAction a = ActionOfEntry(log.back(), State);
    Recorder.Act(a);
    Host.ActionDone(a);
}

void TTorvanelEngine::NoteTakenBack(const TTurnAction& a) {
    Recorder.TakeBack();
    Host.ActionTakenBack(a);
}

void TTorvanelEngine::AddYPellets(int32_t n) {
    State.Players[State.GameMode].NbYPellets += n;
    PlaceYPelletBox(State.GameMode);
}

void TTorvanelEngine::ClearPendingAction() {
    Controls.rActionIndicator.Visible = false;
    Controls.WindowCursor = crDefault;
    PendingAction.Action = ActionNone;
}

}  // namespace torvanel
