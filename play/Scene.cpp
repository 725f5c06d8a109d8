/*
 * Gathers into one TBoardScene what a picture of the board takes from the engine, with the state
 * and geometry first. The details of a turning cell are filled in only while its overlay is
 * visible, those of a pellet's turns only while some are pending.
 */
#include "play/Scene.h"

#include "play/Engine.h"

namespace torvanel {

// Every read of the engine that a picture needs is here.
TBoardScene SceneOf(const TTorvanelEngine& e) {
    TBoardScene s{e.State, e.Geometry};
    s.WonGameShown = e.WinnerShown() != 0;
    const TControls& c = e.Controls;
    s.MovingPawn = e.Timers.tMove.Tag;
    s.PawnMove = c.rPawnMove;
    s.Turning = c.rCellRotate;
    if (s.Turning.Visible) {
        s.TurningCell = e.PendingAction.CellCoord;
        s.TurningDoors = e.Anim.SaveCellDoors;
        // The inset grows up to step 5 and shrinks after it: steps 3 and 7 both give 3 * StepY.
        s.WallInset = (e.Anim.StepN <= 5 ? e.Anim.StepN : 10 - e.Anim.StepN) * double(e.Anim.StepY);
        s.WallWidth = e.Anim.StepX;
    }
    if (e.PelletInUse() && e.PendingAction.Pellet != 0) {
        s.PelletTurns = true;
        s.PelletCell = e.PendingAction.CellCoord;
        s.PelletCellDoors = e.ShownCellDoors(s.PelletCell);
    }
    s.ActionIndicator = c.rActionIndicator;
    s.KeyFocus = e.KeyFocusMark();
    s.Hint = e.HintMark();
    for (int32_t k = 1; k <= 8; ++k)
        if (e.PelletMarkShown(k)) s.PelletMarks[size_t(k)] = {true, 0, e.PelletMarkArea(k)};
    MarkMoveRingsOverPellets(s);
    return s;
}

}  // namespace torvanel
