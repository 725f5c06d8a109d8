// The computer opponent in the engine: its gestures go through the entry
// points a person's clicks use, so that animations, counters, messages and
// invariants follow; a person's input never acts for its side.
#include "play/Engine.h"
#include "rules/Position.h"

namespace torvanel {

bool TTorvanelEngine::ComputerBarsSide(int32_t side) const {
    return ComputerSide != 0 && !ComputerActing && side == ComputerSide;
}

bool TTorvanelEngine::ComputerBarsPawn(int32_t pawn) const {
    if (ComputerSide == 0 || ComputerActing) return false;
    if (State.GameMode == 3 && ComputerBegins) return true;
    return SideOfPawn(pawn) == ComputerSide;
}

bool TTorvanelEngine::ComputerBarsBoard() const {
    return State.CurPawn != 0 && ComputerBarsSide(SideOfPawn(State.CurPawn));
}

bool TTorvanelEngine::ComputerToAct() const {
    if (ComputerSide == 0) return false;
    if (State.GameMode == 3) return ComputerBegins;
    if (State.GameMode != 1 && State.GameMode != 2) return false;
    return NextSide(State) == ComputerSide;
}

bool TTorvanelEngine::PlayComputerStep(const TComputerStep& step) {
    if (ComputerSide == 0 || State.Animating || LMouseIsDown) return false;
    ComputerActing = true;
    bool played = true;
    const TPointF at = Host.PointerPosition();
    switch (step.Kind) {
    case TComputerStepKind::SelectPawn:
    case TComputerStepKind::Action: {
        TAction& a = State.PendingAction;
        if (step.Kind == TComputerStepKind::SelectPawn) {
            a.Action = ActionSelectPawn;
            a.Pawn = step.Pawn;
        } else {
            a.Action = step.Action;
            a.CellCoord = step.Cell;
        }
        played = PendingIsOffered();
        if (played) {
            // A press released at once: a held button would repeat the turn.
            CloseWaitingSeries();
            LMouseIsDown = true;
            PlayPending(at.X, at.Y);
            LMouseIsDown = false;
        }
        break;
    }
    case TComputerStepKind::Pellet:
        played = step.Pellet >= 1 && step.Pellet <= 8 && Controls.ORPellets[step.Pellet].Visible &&
                 Controls.ORPellets[step.Pellet].Cursor == crHandPoint;
        if (played) rPelletClick(step.Pellet);
        break;
    case TComputerStepKind::YellowBox: {
        const TBoxControl& box = ComputerSide == 1 ? Controls.pbYPelletB : Controls.pbYPelletG;
        played = box.Cursor == crHandPoint && State.Players[ComputerSide].NbYPellets > 0;
        if (played) pbYPelletClick(ComputerSide);
        break;
    }
    }
    ComputerActing = false;
    // The hover under the person's pointer follows what the computer did.
    if (played && !State.Animating) HoverAtPointer();
    return played;
}

}  // namespace torvanel
