// Selecting pawns, handing the turn over, and the common close of actions.
#include "play/Engine.h"
#include "play/Messages.h"

namespace torvanel {

void TTorvanelEngine::SelectPawnBranch(float x, float y) {
    if (State.GameMode == gmFreshBoard) {
        // The side of the first selected pawn begins; the other side will
        // have 3 - (-1) = 4 actions on its first turn.
        State.GameMode = PendingAction.Pawn >= 3 ? 1 : 2;
        State.Players[State.GameMode].RemainingActions = -1;
    }
    const bool handOver = State.Players[State.GameMode].RemainingActions < 1;
    if (handOver) {
        State.GameMode = OtherSide(State.GameMode);
        TPlayer& p = State.Players[State.GameMode];
        p.RemainingActions = 3 - p.RemainingActions;
        UpdateActions(0);
        Controls.pbYPelletB.Cursor = State.GameMode == gmBlue ? crHandPoint : crDefault;
        Controls.pbYPelletG.Cursor = State.GameMode == gmGreen ? crHandPoint : crDefault;
        Recorder.BeginTurn(State.GameMode);
    }
    SetCurPawn(PendingAction.Pawn);
    ComputeActions();
    if (ActionRegionList.empty() && !GiveUpIfStuck()) Host.ShowMsg(msg::NoAction, mtWarning);
    // Kept once a side that cannot act has given its actions up.
    if (handOver) Host.TurnHandedOver();
    UpdateHover(RoundEven(x), RoundEven(y));
}

void TTorvanelEngine::SetCurPawn(int32_t pawn) {
    if (pawn == State.CurPawn) return;
    if (State.CurPawn != 0) InvalidatePawn();
    if (pawn >= 0)
        State.CurPawn = pawn;
    else
        MovePawnTo(PendingAction.CellCoord);
    if (State.CurPawn != 0) InvalidatePawn();
}

TRectF TTorvanelEngine::PawnSquare(TPoint cell) const {
    const TPointF c = Geometry.CellToPoint(cell);
    const float s = Geometry.PawnSize;
    return {c.X - s / 2, c.Y - s / 2, s, s};
}

void TTorvanelEngine::InvalidatePawn() { Host.Invalidate(PawnSquare(State.PawnCoord[State.CurPawn])); }

void TTorvanelEngine::EndAction() {
    if (!PelletInUse()) {
        PendingAction.Pawn = State.CurPawn;
        UpdateActions(+1);
        NoteActionDone();
        if (MustSwitchPawn(State, RedHeld())) {
            SetCurPawn(OtherPawn(State.CurPawn));
            ComputeActions();
        } else {
            ComputeActions();
            GiveUpIfStuck();
        }
    }
    HoverAtPointer();
}

void TTorvanelEngine::HoverAtPointer() {
    const TPointF p = Host.PointerPosition();
    UpdateHover(RoundEven(p.X), RoundEven(p.Y));
}

}  // namespace torvanel
