// Moving the selected pawn through a door, animated or at once.
#include "play/Engine.h"
#include "play/Messages.h"

namespace torvanel {

void TTorvanelEngine::ClickPrologue() {
    Controls.btnUndoEnabled = false;
    Controls.rActionIndicator.Visible = false;
    Anim.IsUndo = false;
}

void TTorvanelEngine::MoveBranch() {
    SetCurPawn(-1);
    if (!Controls.cbAnimationChecked) EndMove();
}

// The move mode of SetCurPawn: the pawn sets out for the cell, shown on its
// way when animations are on; the rules move it when it arrives (EndMove).
void TTorvanelEngine::MovePawnTo(TPoint cell) {
    Anim.MoveFrom = State.PawnCoord[State.CurPawn];
    Anim.MoveTo = cell;
    AnimateMove(State.CurPawn, Anim.MoveFrom, Anim.MoveTo);
    Host.Invalidate(PawnSquare(cell));
}

// Shows the pawn on its way, when animations are on.
void TTorvanelEngine::AnimateMove(int32_t pawn, TPoint from, TPoint to) {
    if (!Controls.cbAnimationChecked) return;
    // The moving pawn always belongs to the side to play.
    Controls.rPawnMove.Tag = State.GameMode;
    Anim.MoveFrom = from;
    Anim.MoveTo = to;
    PlaceMoveSteps();
    Anim.StepN = 0;
    Timers.tMove.Tag = pawn;
    Animating = true;
    Timers.tMove.Enable();
}

void TTorvanelEngine::PlaceMoveSteps() {
    Anim.StartPos = Geometry.CellToPoint(Anim.MoveFrom);
    Anim.DestPos = Geometry.CellToPoint(Anim.MoveTo);
    Anim.StepX = static_cast<float>((double(Anim.DestPos.X) - Anim.StartPos.X) / 10);
    Anim.StepY = static_cast<float>((double(Anim.DestPos.Y) - Anim.StartPos.Y) / 10);
}

void TTorvanelEngine::tMoveTimer() {
    if (!Timers.tMove.Enabled) return;
    auto& pic = Controls.rPawnMove;
    if (Anim.StepN == 10) {
        Timers.tMove.Disable();
        Timers.tMove.Tag = 0;
        Animating = false;
        pic.Visible = false;
        Host.Invalidate(pic.Bounds);
        if (!Anim.IsUndo) EndMove();
        AnimationEnded();
        return;
    }
    const int32_t n = ++Anim.StepN;
    // Shrinks to half size halfway and arrives at full size.
    const double ps = Geometry.PawnSize;
    const float s = static_cast<float>(n >= 5 ? n * ps / 10 : ps - n * ps / 10);
    if (pic.Visible) Host.Invalidate(pic.Bounds);
    pic.Bounds = {static_cast<float>(Anim.StartPos.X + n * double(Anim.StepX) - s / 2.0),
                  static_cast<float>(Anim.StartPos.Y + n * double(Anim.StepY) - s / 2.0), s, s};
    pic.Visible = true;
    Host.Invalidate(pic.Bounds);
}

void TTorvanelEngine::EndMove() {
    const int32_t side = State.GameMode;
    const int32_t pawn = State.CurPawn;
    EndAction({TTurnActionKind::Move, pawn, Anim.MoveTo});
    if (State.GameMode != gmNoGame) {
        HoverAtPointer();
        return;
    }
    Host.GameFinished(Session.Record(), TGameEnd::Won, side);
    if (ComputerSide == 0)
        ShowMessage(side == 1 ? msg::BlueWins : msg::GreenWins, mtFlag);
    else if (side == ComputerSide)
        ShowMessage(ComputerIsPeer() ? msg::PeerWins : msg::ComputerWins, mtInformation);
    else
        ShowMessage(msg::PersonWins, mtFlag);
    btnPlayClick();
}

}  // namespace torvanel
