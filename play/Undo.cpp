// "Annuler": taking back the last action of the current turn.
#include "play/Engine.h"

namespace torvanel {

void TTorvanelEngine::btnUndoClick() {
    // The computer never takes back, and the person takes back only their own.
    if (Animating || PelletInUse() || ComputerBarsSide(State.GameMode)) return;
    ClearHint();
    // The computer is no longer to act: it has nothing to wait for.
    Timers.tComputerWait.Disable();
    Controls.btnUndoEnabled = false;
    if (!SidePlays(State.GameMode)) return;
    const int32_t side = State.GameMode;
    const TPlayer& p = State.Players[side];
    if (p.Actions.empty()) return;
    const TAction entry = p.Actions.back();
    PendingAction = entry;
    if (entry.Action == ActionTurnLeft || entry.Action == ActionTurnRight) {
        // The cell turns back on the board first; the rules take the turn
        // back when it has (EndUndoRotation).
        Anim.IsUndo = true;
        SetCurPawn(entry.Pawn);
        PendingAction.Action = entry.Action == ActionTurnLeft ? ActionTurnRight : ActionTurnLeft;
        StartRotation();
        return;
    }
    const int32_t selected = State.CurPawn;
    const TPoint at = State.PawnCoord[entry.Pawn];
    const TTurnAction takenBack = Session.TakeBack().Action;
    int32_t shown = selected;
    if (entry.Action == ActionMove) {
        // The pawn that moved is selected and goes back to its cell.
        Anim.IsUndo = true;
        shown = entry.Pawn;
        if (selected != entry.Pawn) {
            if (selected != 0) Host.Invalidate(PawnSquare(State.PawnCoord[selected]));
            Host.Invalidate(PawnSquare(at));
        }
        Host.Invalidate(PawnSquare(at));
        AnimateMove(entry.Pawn, at, entry.CellCoord);
        Host.Invalidate(PawnSquare(entry.CellCoord));
    }
    if (entry.Action == ActionYPellet || entry.Pellet > 0) PlaceYPelletBox(side);
    ShowTakenBack(takenBack, side, shown);
}

void TTorvanelEngine::EndUndoRotation() {
    const int32_t side = State.GameMode;
    const int32_t shown = State.CurPawn;
    ShowTakenBack(Session.TakeBack().Action, side, shown);
}

}  // namespace torvanel
