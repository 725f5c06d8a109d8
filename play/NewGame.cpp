// "Jouer": a new random board.
#include "play/Engine.h"
#include "play/Messages.h"

namespace torvanel {

void TTorvanelEngine::btnPlayClick() {
    if (PelletInUse() || Animating) return;
    if (SidePlays(State.GameMode)) {
        if (Host.ShowMsg(msg::AbandonGame, mtQuestion) != mrYes) return;
    }
    ++GameNumber;
    Winner = 0;
    ClearHint();
    tComputerWait.Disable();
    DrawNewDoors(State.Doors, Rng);
    Recorder.StartFresh(State.Doors);
    for (int i = 1; i <= 8; ++i) State.YPelletsCoord[i] = YPelletStartCells[i];
    for (int i = 1; i <= 4; ++i) State.PawnCoord[i] = PawnStartCells[i];
    for (int s = 1; s <= 2; ++s) State.Players[s] = TPlayer{};
    Controls.btnUndoEnabled = false;
    Controls.lNbActionsB.clear();
    Controls.lNbActionsG.clear();
    Controls.pbYPelletB.Bounds.Width = 0;
    Controls.pbYPelletG.Bounds.Width = 0;
    PlaceYPelletBox(1);
    PlaceYPelletBox(2);
    State.ORPellets.fill(true);
    State.ORPellets[0] = false;
    for (int k = 1; k <= 8; ++k) Controls.ORPellets[k].Cursor = crDefault;
    State.CurPawn = 0;
    ComputeActions();
    State.GameMode = gmFreshBoard;
    // Whatever the pointer offered on the previous board is gone: a click
    // before the next pointer movement does nothing.
    ClearPendingAction();
    KeyFollow();
    Host.InvalidateBoard();
    Host.GameEnded();
}

}  // namespace torvanel
