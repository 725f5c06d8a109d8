// Yellow pellets bought from the side's box; orange and red pellets that
// turn one cell several steps for one action.
#include "play/Engine.h"

namespace torvanel {

void TTorvanelEngine::rPelletClick(int32_t k) {
    if (k < 1 || k > 8 || ComputerBarsSide(SideOfPellet(k))) return;
    // Either pellet of a pair stands for the pair: a use takes the last one
    // still held, as the record replays it and the other side's screen
    // shows it.
    if (const int32_t used = PelletToUse(State, SideOfPellet(k), Controls.ORPellets[k].Tag); used != 0) k = used;
    if (Animating) return;
    // The marked pellet of a hint plays the whole advised use.
    if (HintTarget({TGestureKind::Pellet, ActionNone, {}, 0, k})) {
        PlayHint();
        return;
    }
    if (!PelletUsable(k)) return;
    FollowHint({TGestureKind::Pellet, ActionNone, {}, 0, k});
    if (!PelletInUse())
        TakeUpPellet(k);
    else
        PutDownPellet();
}

// The first click on a pellet: it glows, the other pellets wait, and the
// cells it may turn are offered (for a red one, the pawn's own).
void TTorvanelEngine::TakeUpPellet(int32_t k) {
    const TPelletControl& pellet = Controls.ORPellets[k];
    Controls.btnUndoEnabled = false;
    PendingAction.Pellet = 0;
    Timers.faFading.Parent = k;
    Timers.faFading.Tag = pellet.Tag;
    Timers.faFading.Enabled = true;
    Timers.faFading.Start();
    for (int i = 1; i <= 8; ++i)
        if (i != k) Controls.ORPellets[i].Cursor = crDefault;
    MarkRedPellets(false);
    if (pellet.Tag == ptOrange) {
        ComputeActions();
    } else {
        TCellActionRegion own;
        own.CellCoord = State.PawnCoord[State.CurPawn];
        own.TurnLeft = TRegion::Offered();
        ActionRegionList.assign(1, own);
        BuildActionRegions();
        KeyFollow();
    }
}

// The second click: the single turns shown make one action, applied by the
// rules, or none when they come to a full turn.
void TTorvanelEngine::PutDownPellet() {
    const int32_t k = Timers.faFading.Parent;
    Timers.faFading.Enabled = false;
    Timers.faFading.Stop();
    Timers.faFading.Parent = 0;
    // A held turn's repeat ends with the use: the tick that closes it would
    // otherwise record the turns a second time once no pellet is in use.
    Timers.tRepeat.Disable();
    const int32_t steps = PendingAction.Pellet;
    const int32_t n = std::abs(steps) % 6;
    if (n == 0) {
        // A full turn or none: the cell stands as before; nothing recorded.
        ComputeActions();
        Controls.btnUndoEnabled = !State.Players[State.GameMode].Actions.empty();
        return;
    }
    const TPoint cell = PendingAction.CellCoord;
    const TTurnActionKind kind = Controls.ORPellets[k].Tag == ptRed ? TTurnActionKind::Red : TTurnActionKind::Orange;
    EndAction({kind, State.CurPawn, cell, steps > 0 ? n : -n, k});
    HoverAtPointer();
}

bool TTorvanelEngine::PelletUsable(int32_t k) const {
    if (k < 1 || k > 8 || !State.ORPellets[k]) return false;
    if (PelletInUse()) return k == Timers.faFading.Parent;
    const int32_t side = SideOfPellet(k);
    if (side != State.GameMode || State.CurPawn == 0 || SideOfPawn(State.CurPawn) != side ||
        State.Players[side].RemainingActions <= 0)
        return false;
    const TComputedActions c = ComputeActionList(State, false);
    return PelletColour(k) == ptOrange ? c.OrangeUsable : c.RedUsable;
}

bool TTorvanelEngine::YellowBoxUsable(int32_t side) const {
    return SidePlays(side) && side == State.GameMode && State.Players[side].NbYPellets > 0;
}

// Marks the red pellets the side to play still holds, or no pellet.
void TTorvanelEngine::MarkRedPellets(bool on) {
    const int first = FirstPellet(State.GameMode, ptRed);
    for (int k = 1; k <= 8; ++k) {
        TPelletControl& pellet = Controls.ORPellets[k];
        pellet.Marked = on && (k == first || k == first + 1) && State.ORPellets[k];
    }
}

bool TTorvanelEngine::PelletMarkShown(int32_t k) const {
    return k >= 1 && k <= 8 && Controls.ORPellets[k].Marked && State.ORPellets[k] && !ComputerBarsSide(SideOfPellet(k));
}

// The mark is a ring just outside the pellet, within the gap to the next.
TRectF TTorvanelEngine::PelletMarkArea(int32_t k) const {
    const TRectF& box = k <= 4 ? Controls.pbPelletB : Controls.pbPelletG;
    const TRectF& b = Controls.ORPellets[k].Bounds;
    const float m = b.Width * 0.25f;
    return {box.Left + b.Left - m, box.Top + b.Top - m, b.Width + 2 * m, b.Height + 2 * m};
}

void TTorvanelEngine::CountPelletRotation() {
    TAction& a = PendingAction;
    if (a.Pellet == 0 && Timers.faFading.Tag == ptOrange) {
        // The first step with an orange pellet fixes the cell.
        std::erase_if(ActionRegionList, [&](const TCellActionRegion& e) { return !(e.CellCoord == a.CellCoord); });
    }
    a.Pellet += TurnsLeft() ? -1 : 1;
    KeyFollow();
}

void TTorvanelEngine::pbYPelletClick(int32_t side) {
    // At the end of the computer's turn the person's box begins their turn,
    // as the selection of a pawn would.
    if (ComputerSide != 0 && side == OtherSide(ComputerSide)) HandOverToPerson();
    if (Animating || PelletInUse() || ComputerBarsSide(side)) return;
    if (HintTarget({TGestureKind::YellowBox, ActionNone, {}, 0, 0}) && Input.Hint.Side == side) {
        PlayHint();
        return;
    }
    if (!YellowBoxUsable(side)) return;
    FollowHint({TGestureKind::YellowBox, ActionNone, {}, 0, 0});
    EndAction({TTurnActionKind::Yellow});
    // The side may select its pawns again, and the other side's no longer.
    KeyFollow();
}

}  // namespace torvanel
