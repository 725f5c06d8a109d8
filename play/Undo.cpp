// "Annuler": taking back the last action of the current turn.
#include "play/Engine.h"
#include "play/Messages.h"

namespace torvanel {

void TTorvanelEngine::btnUndoClick() {
    // The computer never takes back, and the person takes back only their own.
    if (Animating || PelletInUse() || ComputerBarsSide(State.GameMode)) return;
    ClearHint();
    // The computer is no longer to act: it has nothing to wait for.
    tComputerWait.Disable();
    Controls.btnUndoEnabled = false;
    if (!SidePlays(State.GameMode)) return;
    TPlayer& p = State.Players[State.GameMode];
    if (p.Actions.empty()) return;
    const TTurnAction takenBack = ActionOfEntry(p.Actions.back(), State);
    TakeBackGivenUp();
    PendingAction = p.Actions.back();
    switch (PendingAction.Action) {
    case ActionYPellet:
        AddYPellets(+1);
        break;
    case ActionTurnLeft:
    case ActionTurnRight:
        IsUndo = true;
        SetCurPawn(PendingAction.Pawn);
        PendingAction.Action = PendingAction.Action == ActionTurnLeft ? ActionTurnRight : ActionTurnLeft;
        StartRotation();
        return;  // closed by EndRotation
    case ActionMove: {
        IsUndo = true;
        SetCurPawn(PendingAction.Pawn);
        if (PendingAction.Pellet > 0) {
            const TPoint here = State.PawnCoord[State.CurPawn];
            for (int i = 1; i <= 8; ++i) {
                if (State.YPelletsCoord[i] == TPoint{-here.X, here.Y}) {
                    State.YPelletsCoord[i].X = here.X;
                    AddYPellets(-1);
                    break;
                }
            }
        }
        SetCurPawn(-1);
        break;
    }
    default:
        break;
    }
    UpdateActions(-1);
    if (p.RemainingActions == 0) {
        // A yellow pellet bought after the budget ran out was taken back.
        SetCurPawn(0);
        SetSidePelletCursors(State.GameMode, crDefault, crDefault);
    }
    ComputeActions();
    // The pawn the undo selected may be the one the lock bars.
    SelectLockedPawn();
    NoteTakenBack(takenBack);
}

void TTorvanelEngine::EndUndoRotation() {
    const TTurnAction takenBack = ActionOfEntry(State.Players[State.GameMode].Actions.back(), State);
    const TAction& a = PendingAction;
    const bool ownCell = State.CurPawn != 0 && a.CellCoord == State.PawnCoord[State.CurPawn];
    if (ownCell && a.Pellet >= 1)
        GiveBackPellet(1);
    else if (!ownCell && a.Pellet > 1)
        GiveBackPellet(0);
    UpdateActions(-1);
    ComputeActions();
    // The pawn the undo selected may be the one the lock bars.
    SelectLockedPawn();
    NoteTakenBack(takenBack);
}

void TTorvanelEngine::GiveBackPellet(int32_t tag) {
    const int first = FirstPellet(State.GameMode, tag);
    State.ORPellets[State.ORPellets[first] ? first + 1 : first] = true;
}

// The pawn lock hands the last action to the other pawn: it is selected, as
// after the move or turn that brought the lock, and alone may be selected.
void TTorvanelEngine::SelectLockedPawn() {
    const auto locked = LockedPawn(State, RedHeld());
    if (!locked || State.CurPawn == *locked) return;
    SetCurPawn(*locked);
    ComputeActions();
}

}  // namespace torvanel
