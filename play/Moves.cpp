// Moving the selected pawn through a door, animated or at once.
#include "play/Engine.h"
#include "play/Messages.h"

namespace torvanel {

void TTorvanelEngine::ClickPrologue() {
    Controls.btnUndoEnabled = false;
    Controls.rActionIndicator.Visible = false;
    IsUndo = false;
}

void TTorvanelEngine::MoveBranch() {
    SavePawnCoord = State.PawnCoord[State.CurPawn];
    SetCurPawn(-1);
    if (!Controls.cbAnimationChecked) EndMove();
}

// The move mode of SetCurPawn: the pawn's cell changes at once; the
// animation only shows it.
void TTorvanelEngine::MovePawnTo(TPoint cell) {
    if (Controls.cbAnimationChecked) {
        // The moving pawn always belongs to the side to play.
        Controls.rPawnMove.Tag = State.GameMode;
        MoveFrom = State.PawnCoord[State.CurPawn];
        MoveTo = cell;
        PlaceMoveSteps();
        StepN = 0;
        tMove.Tag = State.CurPawn;
        Animating = true;
        tMove.Enable();
    }
    State.PawnCoord[State.CurPawn] = cell;
}

void TTorvanelEngine::PlaceMoveSteps() {
    StartPos = Geometry.CellToPoint(MoveFrom);
    DestPos = Geometry.CellToPoint(MoveTo);
    StepX = static_cast<float>((double(DestPos.X) - StartPos.X) / 10);
    StepY = static_cast<float>((double(DestPos.Y) - StartPos.Y) / 10);
}

void TTorvanelEngine::tMoveTimer() {
    if (!tMove.Enabled) return;
    auto& pic = Controls.rPawnMove;
    if (StepN == 10) {
        tMove.Disable();
        tMove.Tag = 0;
        Animating = false;
        pic.Visible = false;
        Host.Invalidate(pic.Bounds);
        if (!IsUndo) EndMove();
        return;
    }
    const int32_t n = ++StepN;
    // Shrinks to half size halfway and arrives at full size.
    const double ps = Geometry.PawnSize;
    const float s = static_cast<float>(n >= 5 ? n * ps / 10 : ps - n * ps / 10);
    if (pic.Visible) Host.Invalidate(pic.Bounds);
    pic.Bounds = {static_cast<float>(StartPos.X + n * double(StepX) - s / 2.0),
                  static_cast<float>(StartPos.Y + n * double(StepY) - s / 2.0), s, s};
    pic.Visible = true;
    Host.Invalidate(pic.Bounds);
}

void TTorvanelEngine::EndMove() {
    const int32_t side = State.GameMode == gmBlue ? sdBlue : sdGreen;
    if (HasWon(State, side)) {
        // The winning entry names the pawn that moved, for the record.
        PendingAction.Pawn = State.CurPawn;
        UpdateActions(+1);
        NoteActionDone();
        if (ComputerSide == 0 || ComputerIsPeer)
            Host.ShowMsg(side == 1 ? msg::BlueWins : msg::GreenWins, mtFlag);
        else if (side == ComputerSide)
            Host.ShowMsg(msg::ComputerWins, mtInformation);
        else
            Host.ShowMsg(msg::PersonWins, mtFlag);
        State.GameMode = gmNoGame;
        btnPlayClick();
        return;
    }
    PendingAction.Pellet = 0;
    for (int i = 1; i <= 8; ++i) {
        if (State.YPelletsCoord[i] == PendingAction.CellCoord) {
            PendingAction.Pellet = 1;
            State.YPelletsCoord[i].X = -State.YPelletsCoord[i].X;
            AddYPellets(+1);
            Host.Invalidate(PawnSquare(PendingAction.CellCoord));
            break;
        }
    }
    PendingAction.CellCoord = SavePawnCoord;
    EndAction();
}

}  // namespace torvanel
