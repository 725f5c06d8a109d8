// Recording actions, the side's counters and yellow pellet stock.
#include "play/Engine.h"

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
        (side == 1 ? Controls.lNbActionsG : Controls.lNbActionsB).clear();
    } else {
        const int32_t d = State.PendingAction.Action == ActionYPellet ? -n : n;
        p.RemainingActions -= d;
        if (n < 0) {
            if (!p.Actions.empty()) p.Actions.pop_back();
        } else {
            p.Actions.push_back(State.PendingAction);
            if (p.RemainingActions == 0) SpendBudget();
        }
    }
    Controls.btnUndoEnabled = !p.Actions.empty();
    (side == 1 ? Controls.lNbActionsB : Controls.lNbActionsG) = std::to_string(p.RemainingActions);
}

// The side has spent its budget: no pawn selected, nothing offered, its
// orange and red pellets unusable.
void TTorvanelEngine::SpendBudget() {
    SetCurPawn(0);
    ComputeActions();
    SetSidePelletCursors(State.GameMode, crDefault, crDefault);
}

void TTorvanelEngine::SetSidePelletCursors(int32_t side, TCursor orange, TCursor red) {
    const int first = side == 2 ? 5 : 1;
    Controls.ORPellets[first].Cursor = orange;
    Controls.ORPellets[first + 1].Cursor = orange;
    Controls.ORPellets[first + 2].Cursor = red;
    Controls.ORPellets[first + 3].Cursor = red;
}

void TTorvanelEngine::AddYPellets(int32_t n) {
    State.Players[State.GameMode].NbYPellets += n;
    PlaceYPelletBox(State.GameMode);
}

void TTorvanelEngine::ClearPendingAction() {
    Controls.rActionIndicator.Visible = false;
    Controls.WindowCursor = crDefault;
    State.PendingAction.Action = ActionNone;
}

}  // namespace torvanel
