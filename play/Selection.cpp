// Selecting pawns and handing the turn over.
#include "play/Engine.h"
#include "play/Messages.h"

namespace torvanel {

void TTorvanelEngine::SelectPawnBranch(float x, float y) {
    // The first selection on a fresh board, or of the other side's pawn once
    // the budget is spent, begins the side's turn.
    const int32_t mode = State.GameMode;
    BeginTurn(State, SideOfPawn(PendingAction.Pawn));
    const bool handOver = State.GameMode != mode;
    if (handOver) {
        PersonHandedOver = false;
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

void TTorvanelEngine::HoverAtPointer() {
    const TPointF p = Host.PointerPosition();
    UpdateHover(RoundEven(p.X), RoundEven(p.Y));
}

}  // namespace torvanel
