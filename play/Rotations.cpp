// Turning a cell by 60 degrees, animated or at once.
#include "play/Engine.h"

namespace torvanel {

void TTorvanelEngine::TurnBranch() {
    if (!PelletInUse()) PendingAction.Pellet = 0;
    StartRotation();
}

// Single turns that an undo takes back: the pellet count, at least one.
int32_t TTorvanelEngine::UndoTurnCount() const {
    return Anim.IsUndo && PendingAction.Pellet > 1 ? PendingAction.Pellet : 1;
}

// The way the pending turn goes, for the cell and for the pellet's count
// alike: one rule, so that the board and the count never part.
bool TTorvanelEngine::TurnsLeft() const { return PendingAction.Action == ActionTurnLeft; }

// The button (or Enter) is still held on a turn: the series goes on. A
// press or a hover since may have left the pending action on no turn at
// all; the series then ends as on a release.
bool TTorvanelEngine::HeldTurnGoesOn() const {
    return Input.LMouseIsDown && (PendingAction.Action == ActionTurnLeft || PendingAction.Action == ActionTurnRight);
}

void TTorvanelEngine::RotateTimes(int32_t k) {
    const bool left = TurnsLeft();
    for (int32_t i = 0; i < k; ++i) Anim.SaveCellDoors = RotateCellDoors(Anim.SaveCellDoors, left);
}

TRectF TTorvanelEngine::OverlayArea() const {
    const TRectF& b = Controls.rCellRotate.Bounds;
    // The turning rectangle stays inside the circle through its corners.
    const float r = std::sqrt(b.Width * b.Width + b.Height * b.Height) / 2 + 2;
    const float cx = b.Left + b.Width / 2, cy = b.Top + b.Height / 2;
    return {cx - r, cy - r, 2 * r, 2 * r};
}

// Centres the overlay on the turning cell and sizes the walls' movement.
void TTorvanelEngine::PlaceRotateOverlay() {
    auto& ov = Controls.rCellRotate;
    const TPointF c = Geometry.CellToPoint(PendingAction.CellCoord);
    ov.Bounds.Left = c.X - ov.Bounds.Width / 2;
    ov.Bounds.Top = c.Y - ov.Bounds.Height / 2;
    Anim.StepX = static_cast<float>(0.58 * Geometry.SideSize);
    Anim.StepY = static_cast<float>(Geometry.SideSize / 12.0);
}

uint8_t TTorvanelEngine::ShownCellDoors(TPoint cell) const {
    const uint8_t doors = GetCellDoors(State.Doors, cell);
    // The single turns of a pellet in use show before the rules apply them.
    if (PelletInUse() && PendingAction.Pellet != 0 && cell == PendingAction.CellCoord)
        return TurnedMask(doors, PendingAction.Pellet);
    return doors;
}

TDoorGrid TTorvanelEngine::ShownDoors() const {
    TDoorGrid doors = State.Doors;
    if (PelletInUse() && PendingAction.Pellet != 0)
        StoreCellDoors(doors, PendingAction.CellCoord, ShownCellDoors(PendingAction.CellCoord));
    // The only walls of the cell on the screen are the overlay's.
    if (Controls.rCellRotate.Visible) OpenCellDoors(doors, PendingAction.CellCoord);
    return doors;
}

void TTorvanelEngine::StartRotation() {
    const TPoint cell = PendingAction.CellCoord;
    Anim.SaveCellDoors = ShownCellDoors(cell);
    auto& ov = Controls.rCellRotate;
    PlaceRotateOverlay();
    if (Controls.cbAnimationChecked) {
        // A held series turned without animation may still wait for its
        // closing tick; the animation repeats by itself now, and that tick
        // would turn the cell under it.
        Timers.tRepeat.Disable();
        Animating = true;
        Anim.StepN = 2;
        ov.RotationAngle = 0;
        ov.Visible = true;
        Timers.tRotate.Enable();
        Host.Invalidate(OverlayArea());
    } else {
        RotateTimes(UndoTurnCount());
        EndRotation();
    }
}

void TTorvanelEngine::tRotateTimer() {
    if (!Timers.tRotate.Enabled) return;
    ++Anim.StepN;
    if (Anim.StepN == 10) {
        Timers.tRotate.Disable();
        Controls.rCellRotate.Visible = false;
        Host.Invalidate(OverlayArea());
        EndRotation();
        Animating = false;
        AnimationEnded();
    } else if (Anim.StepN == 5) {
        Timers.tRotate.Disable();
        const float k = float(UndoTurnCount());
        if (PendingAction.Action == ActionTurnLeft) {
            Timers.aRotate.StartValue = -60 * k;
            Timers.aRotate.StopValue = 0;
            Timers.aRotate.Inverse = true;
        } else {
            Timers.aRotate.StartValue = 0;
            Timers.aRotate.StopValue = 60 * k;
            Timers.aRotate.Inverse = false;
        }
        Controls.rCellRotate.RotationAngle = Timers.aRotate.From();
        Timers.aRotate.Start();
        CueTurning();
    } else {
        Host.Invalidate(OverlayArea());
    }
}

void TTorvanelEngine::SetRotationAngle(float angle) {
    Controls.rCellRotate.RotationAngle = angle;
    Host.Invalidate(OverlayArea());
}

void TTorvanelEngine::aRotateFinish() {
    if (!Timers.aRotate.Running) return;
    Timers.aRotate.Stop();
    RotateTimes(UndoTurnCount());
    Controls.rCellRotate.RotationAngle = 0;
    Host.Invalidate(OverlayArea());
    if (!Anim.IsUndo && PelletInUse() && HeldTurnGoesOn()) {
        CountPelletRotation();
        Controls.rCellRotate.RotationAngle = Timers.aRotate.From();
        Timers.aRotate.Start();
        CueTurning();
    } else {
        Timers.tRotate.Enable();
    }
}

void TTorvanelEngine::EndRotation() {
    const TPoint cell = PendingAction.CellCoord;
    if (!Controls.cbAnimationChecked) {
        Host.Invalidate(OverlayArea());
        CueTurning();
    }
    if (Anim.IsUndo) {
        EndUndoRotation();
        return;
    }
    if (PelletInUse()) {
        CountPelletRotation();
        if (!Controls.cbAnimationChecked && HeldTurnGoesOn()) {
            Timers.tRepeat.Enable();
            return;
        }
    } else {
        const bool left = PendingAction.Action == ActionTurnLeft;
        EndAction({left ? TTurnActionKind::TurnLeft : TTurnActionKind::TurnRight, State.CurPawn, cell});
    }
    HoverAtPointer();
}

void TTorvanelEngine::tRepeatTimer() {
    if (!Timers.tRepeat.Enabled) return;
    if (HeldTurnGoesOn()) {
        FollowHint(PendingGesture());
        RotateTimes(1);
        EndRotation();
    } else {
        Timers.tRepeat.Disable();
        HoverAtPointer();
    }
}

}  // namespace torvanel
