// Turning a cell by 60 degrees, animated or at once.
#include "play/Engine.h"

namespace torvanel {

void TTorvanelEngine::TurnBranch() {
    if (!PelletInUse()) PendingAction.Pellet = 0;
    StartRotation();
}

// Single turns that an undo takes back: the pellet count, at least one.
int32_t TTorvanelEngine::UndoTurnCount() const { return IsUndo && PendingAction.Pellet > 1 ? PendingAction.Pellet : 1; }

// The way the pending turn goes, for the cell and for the pellet's count
// alike: one rule, so that the board and the count never part.
bool TTorvanelEngine::TurnsLeft() const { return PendingAction.Action == ActionTurnLeft; }

// The button (or Enter) is still held on a turn: the series goes on. A
// press or a hover since may have left the pending action on no turn at
// all; the series then ends as on a release.
bool TTorvanelEngine::HeldTurnGoesOn() const {
    return LMouseIsDown && (PendingAction.Action == ActionTurnLeft || PendingAction.Action == ActionTurnRight);
}

void TTorvanelEngine::RotateTimes(int32_t k) {
    const bool left = TurnsLeft();
    for (int32_t i = 0; i < k; ++i) SaveCellDoors = RotateCellDoors(SaveCellDoors, left);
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
    StepX = static_cast<float>(0.58 * Geometry.SideSize);
    StepY = static_cast<float>(Geometry.SideSize / 12.0);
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
    SaveCellDoors = ShownCellDoors(cell);
    auto& ov = Controls.rCellRotate;
    PlaceRotateOverlay();
    if (Controls.cbAnimationChecked) {
        // A held series turned without animation may still wait for its
        // closing tick; the animation repeats by itself now, and that tick
        // would turn the cell under it.
        tRepeat.Disable();
        Animating = true;
        StepN = 2;
        ov.RotationAngle = 0;
        ov.Visible = true;
        tRotate.Enable();
        Host.Invalidate(OverlayArea());
    } else {
        RotateTimes(UndoTurnCount());
        EndRotation();
    }
}

void TTorvanelEngine::tRotateTimer() {
    if (!tRotate.Enabled) return;
    ++StepN;
    if (StepN == 10) {
        tRotate.Disable();
        Controls.rCellRotate.Visible = false;
        Host.Invalidate(OverlayArea());
        EndRotation();
        Animating = false;
        AnimationEnded();
    } else if (StepN == 5) {
        tRotate.Disable();
        const float k = float(UndoTurnCount());
        if (PendingAction.Action == ActionTurnLeft) {
            aRotate.StartValue = -60 * k;
            aRotate.StopValue = 0;
            aRotate.Inverse = true;
        } else {
            aRotate.StartValue = 0;
            aRotate.StopValue = 60 * k;
            aRotate.Inverse = false;
        }
        Controls.rCellRotate.RotationAngle = aRotate.From();
        aRotate.Start();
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
    if (!aRotate.Running) return;
    aRotate.Stop();
    RotateTimes(UndoTurnCount());
    Controls.rCellRotate.RotationAngle = 0;
    Host.Invalidate(OverlayArea());
    if (!IsUndo && PelletInUse() && HeldTurnGoesOn()) {
        CountPelletRotation();
        Controls.rCellRotate.RotationAngle = aRotate.From();
        aRotate.Start();
        CueTurning();
    } else {
        tRotate.Enable();
    }
}

void TTorvanelEngine::EndRotation() {
    const TPoint cell = PendingAction.CellCoord;
    if (!Controls.cbAnimationChecked) {
        Host.Invalidate(OverlayArea());
        CueTurning();
    }
    if (IsUndo) {
        EndUndoRotation();
        return;
    }
    if (PelletInUse()) {
        CountPelletRotation();
        if (!Controls.cbAnimationChecked && HeldTurnGoesOn()) {
            tRepeat.Enable();
            return;
        }
    } else {
        const bool left = PendingAction.Action == ActionTurnLeft;
        EndAction({left ? TTurnActionKind::TurnLeft : TTurnActionKind::TurnRight, State.CurPawn, cell});
    }
    HoverAtPointer();
}

void TTorvanelEngine::tRepeatTimer() {
    if (!tRepeat.Enabled) return;
    if (HeldTurnGoesOn()) {
        FollowHint(PendingGesture());
        RotateTimes(1);
        EndRotation();
    } else {
        tRepeat.Disable();
        HoverAtPointer();
    }
}

}  // namespace torvanel
