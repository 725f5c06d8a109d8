// Selecting pawns and handing the turn over.
#include "play/Engine.h"
#include "play/Messages.h"

namespace torvanel {

void TTorvanelEngine::SelectPawnBranch(float x, float y) {
    // The first selection on a fresh board, or of the other side's pawn once
    // the budget is spent, begins the side's turn.
    const bool handOver = HandTurnTo(SideOfPawn(PendingAction.Pawn));
    const int32_t before = State.CurPawn;
    const int32_t pawn = PendingAction.Pawn;
    SetCurPawn(pawn);
    ComputeActions();
    if (ActionRegionList.empty() && !GiveUpIfStuck()) {
        ShowMessage(msg::NoAction, mtWarning);
        DropUselessSelection(pawn, before);
    }
    // Kept once a side that cannot act has given its actions up.
    if (handOver) Host.TurnHandedOver();
    UpdateHover(RoundEven(x), RoundEven(y));
}

// The side's turn begins if it is due: its budget shows, the other side's
// counter goes blank, its yellow box takes clicks, and the record hears of
// it. False when the turn was already under way.
bool TTorvanelEngine::HandTurnTo(int32_t side) {
    if (!Session.BeginTurn(side)) return false;
    PersonHandedOver = false;
    UpdateActions(0);
    Controls.pbYPelletB.Cursor = State.GameMode == gmBlue ? crHandPoint : crDefault;
    Controls.pbYPelletG.Cursor = State.GameMode == gmGreen ? crHandPoint : crDefault;
    return true;
}

// A pawn that can do nothing, not even with a red pellet, does not stay
// selected once the player is told: the pawn of the side selected before
// comes back with its offers (its red pellets' ring too), or none is.
void TTorvanelEngine::DropUselessSelection(int32_t pawn, int32_t before) {
    if (State.CurPawn != pawn || PelletInUse() || !ActionRegionList.empty()) return;
    for (int32_t k = 1; k <= 8; ++k)
        if (Controls.ORPellets[k].Marked) return;
    const bool sameSide = before >= 1 && before <= 4 && SideOfPawn(before) == State.GameMode;
    SetCurPawn(sameSide ? before : 0);
    ComputeActions();
}

void TTorvanelEngine::SetCurPawn(int32_t pawn) {
    if (pawn == State.CurPawn) return;
    if (State.CurPawn != 0) InvalidatePawn();
    if (pawn >= 0)
        Session.Select(pawn);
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
