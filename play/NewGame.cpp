// "Jouer": a new board, drawn from its number.
#include "play/Engine.h"
#include "play/Messages.h"

namespace torvanel {

void TTorvanelEngine::btnPlayClick() { NewBoard(NoBoardNumber); }

void TTorvanelEngine::PlayBoard(TBoardNumber number) {
    if (number != NoBoardNumber && number <= MaxBoardNumber) NewBoard(number);
}

// The board of the number; without one, of a number drawn once the players
// have agreed to leave the game, so that a refusal draws nothing.
void TTorvanelEngine::NewBoard(TBoardNumber number) {
    if (PelletInUse() || Animating) return;
    if (SidePlays(State.GameMode)) {
        if (ShowMessage(msg::AbandonGame, mtQuestion) != mrYes) return;
        Host.GameFinished(Session.Record(), TGameEnd::Abandoned, 0);
    }
    Board = number == NoBoardNumber ? DrawBoardNumber(Rng) : number;
    ++GameCount;
    Winner = 0;
    Input.QueuedKeys.clear();
    ClearHint();
    Timers.tComputerWait.Disable();
    DropOpponentAction();
    const int32_t mode = State.GameMode;
    Session.NewBoard(BoardDoors(Board));
    Controls.btnUndoEnabled = false;
    Controls.lNbActionsB.clear();
    Controls.lNbActionsG.clear();
    Controls.pbYPelletB.Bounds.Width = 0;
    Controls.pbYPelletG.Bounds.Width = 0;
    PlaceYPelletBox(1);
    PlaceYPelletBox(2);
    for (int k = 1; k <= 8; ++k) Controls.ORPellets[k].Cursor = crDefault;
    ComputeActions();
    // The keyboard focus goes to the pawns of the side that would have
    // played next on the previous board.
    KeyFollowNewBoard(mode);
    // Whatever the pointer offered on the previous board is gone: a click
    // before the next pointer movement does nothing.
    ClearPendingAction();
    KeyFollow();
    Host.InvalidateBoard();
    Host.GameEnded();
}

}  // namespace torvanel
