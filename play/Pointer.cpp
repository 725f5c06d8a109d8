// Hit regions of the offered actions, hover feedback and click dispatch.
#include "play/Engine.h"

namespace torvanel {

namespace {

std::array<TPoint, 5> Offset(const std::array<TPoint, 5>& tpl, TPoint c) {
    std::array<TPoint, 5> pts;
    for (size_t i = 0; i < pts.size(); ++i) pts[i] = {tpl[i].X + c.X, tpl[i].Y + c.Y};
    return pts;
}

bool LeftAlone(TShiftState shift) { return shift == ssLeft; }

}  // namespace

void TTorvanelEngine::ComputeActions() {
    RebuildActions();
    KeyFollow();
}

void TTorvanelEngine::RebuildActions() {
    TComputedActions c = ComputeActionList(State, PelletInUse());
    ActionRegionList = std::move(c.List);
    MarkRedPellets(false);
    if (State.CurPawn == 0) return;
    BuildActionRegions();
    if (PelletInUse()) return;
    SetSidePelletCursors(State.GameMode, c.OrangeUsable ? crHandPoint : crDefault,
                         c.RedUsable ? crHandPoint : crDefault);
    // The board shows nothing to do: the red pellets say what is left.
    MarkRedPellets(ActionRegionList.empty() && c.RedUsable);
}

void TTorvanelEngine::BuildActionRegions() {
    const TActionRegion& t = Geometry.ActionRegion;
    for (auto& e : ActionRegionList) {
        const TPoint c = Geometry.CellToPixel(e.CellCoord);
        if (e.TurnLeft.IsOffered()) {
            e.TurnLeft.Build(Offset(t.TurnLeft, c));
            e.TurnRight.Build(Offset(t.TurnRight, c));
        }
        if (e.Move.IsOffered()) e.Move.Build(Offset(t.Move, c));
    }
}

// While the keyboard holds the focus the pointer's hover is still worked
// out, for a click that comes without a move, but not shown.
void TTorvanelEngine::UpdateHover(int32_t x, int32_t y) {
    HoverAt(x, y);
    if (HasKeyFocus()) HidePointerHover();
}

void TTorvanelEngine::HoverAt(int32_t x, int32_t y) {
    if (!PelletInUse()) {
        const int32_t side = CandidateSide();
        // Side 0: a fresh board, where either side may begin.
        const int first = side == 0 ? 1 : FirstPawnOf(side);
        const int last = side == 0 ? 4 : FirstPawnOf(side) + 1;
        if (const int32_t i = PawnAt(x, y, first, last)) {
            if (MustSwitchPawn(State, RedHeld()) || ComputerBarsPawn(i)) {
                ClearPendingAction();
                return;
            }
            Controls.WindowCursor = crHandPoint;
            PendingAction.Action = ActionSelectPawn;
            PendingAction.Pawn = i;
            return;
        }
    }
    if (State.GameMode == gmNoGame || ComputerBarsBoard()) {
        ClearPendingAction();
        return;
    }
    const TPoint p{x, y};
    for (const auto& e : ActionRegionList) {
        PendingAction.CellCoord = e.CellCoord;
        if (e.TurnLeft.Contains(p)) {
            ShowActionIndicator(4, x, y);
            PendingAction.Action = ActionTurnLeft;
            return;
        }
        if (e.TurnRight.Contains(p)) {
            ShowActionIndicator(5, x, y);
            PendingAction.Action = ActionTurnRight;
            return;
        }
        if (e.Move.Contains(p)) {
            ShowActionIndicator(6, x, y);
            PendingAction.Action = ActionMove;
            return;
        }
    }
    ClearPendingAction();
}

// The pawn among first..last, other than the selected one, whose square
// holds the pixel; 0 when none does.
int32_t TTorvanelEngine::PawnAt(int32_t x, int32_t y, int32_t first, int32_t last) const {
    const int32_t s = RoundEven(Geometry.PawnSize);
    const int32_t half = (s + 1) / 2;
    for (int32_t i = first; i <= last; ++i) {
        if (i == State.CurPawn) continue;
        const TPoint c = Geometry.CellToPixel(State.PawnCoord[i]);
        if (x >= c.X - half && x <= c.X + half && y >= c.Y - half && y <= c.Y + half) return i;
    }
    return 0;
}

void TTorvanelEngine::ShowActionIndicator(int32_t index, int32_t x, int32_t y) {
    Controls.WindowCursor = crNone;
    auto& ind = Controls.rActionIndicator;
    ind.Tag = index;  // the window takes the picture of this index
    const float w = ind.Bounds.Width;
    // The pointer's spot in each picture.
    const float dx = index == 5 ? w / 4 : w / 2;
    const float dy = index == 6 ? w / 2 : w / 4;
    ind.Bounds.Left = float(x) - dx;
    ind.Bounds.Top = float(y) - dy;
    ind.Visible = true;
}

void TTorvanelEngine::FormMouseMove(TShiftState shift, float x, float y) {
    // A held Enter or Space holds its action as the button does.
    if (shift != 0 || State.GameMode == gmNoGame || Animating || Input.KeyHeld) return;
    const int32_t px = RoundEven(x), py = RoundEven(y);
    if (HasKeyFocus()) {
        // The pointer takes over once it really moves.
        if (px == Input.KeyPointerAt.X && py == Input.KeyPointerAt.Y) return;
        Input.KeyFocus = {};
    }
    UpdateHover(px, py);
}

// A pointer that leaves while the button is held keeps the action it holds:
// a held turn repeats in the direction it was pressed for, and its count
// must follow the same direction.
void TTorvanelEngine::PointerLeft() {
    if (Input.LMouseIsDown) return;
    if (HasKeyFocus()) {
        // The keyboard keeps its focus; the pointer offers nothing any more.
        if (State.GameMode != gmNoGame && !Animating && !Input.KeyHeld) ClearPendingAction();
        return;
    }
    FormMouseMove(0, -1, -1);
}

void TTorvanelEngine::FormMouseDown(TMouseButton button, TShiftState shift, float x, float y) {
    if (button != mbLeft || !LeftAlone(shift)) return;
    // The answer of the last key or click goes with the next.
    ClearAnswer();
    // A person's button held during the computer's turn must not repeat its
    // pellet turns as if the computer held it.
    if (ComputerTurnUnderway()) {
        AnswerBarredPawn(x, y);
        return;
    }
    CloseWaitingSeries();
    if (HintShown() && !Input.Hint.Playing && !Animating && HintTargetAt(x, y)) {
        PlayHint();
        return;
    }
    // A click acts where the pointer is, not on the keyboard's focus.
    if (HasKeyFocus() && !Input.KeyHeld && !Animating) {
        Input.KeyFocus = {};
        UpdateHover(RoundEven(x), RoundEven(y));
    }
    Input.LMouseIsDown = true;
    const bool offered = PendingAction.Action != ActionNone && PendingIsOffered();
    PlayPending(x, y);
    if (!offered) AnswerBarredPawn(x, y);
}

// Without animation a held series of pellet turns waits for the repeat tick
// after its release to close. A new press closes it now: the tick must not
// take this press for the old one still held, and turn the old cell with
// whatever the pointer points at since.
void TTorvanelEngine::CloseWaitingSeries() {
    if (Timers.tRepeat.Enabled && !Input.LMouseIsDown) tRepeatTimer();
}

// Carries out the pending action of a press, with the press position.
void TTorvanelEngine::PlayPending(float x, float y) {
    if (PendingAction.Action == ActionNone || Animating || !PendingIsOffered()) return;
    FollowHint(PendingGesture());
    switch (PendingAction.Action) {
    case ActionSelectPawn:
        SelectPawnBranch(x, y);
        break;
    case ActionMove:
        ClickPrologue();
        MoveBranch();
        break;
    case ActionTurnLeft:
    case ActionTurnRight:
        ClickPrologue();
        TurnBranch();
        break;
    default:
        break;
    }
}

// The pending action is offered by the present state. The hover keeps it
// current; this guards clicks that come before the hover could follow a
// change made by a button or a dialog.
bool TTorvanelEngine::PendingIsOffered() const { return GestureOffered(PendingGesture(), CandidateSide()); }

bool TTorvanelEngine::PawnSelectable(int32_t pawn) const {
    if (PelletInUse() || State.GameMode == gmNoGame || pawn < 1 || pawn > 4 || pawn == State.CurPawn) return false;
    const int32_t side = CandidateSide();
    if (side != 0 && SideOfPawn(pawn) != side) return false;
    if (ComputerBarsPawn(pawn)) return false;
    return !MustSwitchPawn(State, RedHeld());
}

// The side whose pawns may be offered: the side to play while it has
// actions, the other side once its budget is spent, 0 for any on a new board.
int32_t TTorvanelEngine::CandidateSide() const {
    if (!SidePlays(State.GameMode)) return 0;
    const bool playing = State.Players[State.GameMode].RemainingActions > 0;
    return playing ? State.GameMode : OtherSide(State.GameMode);
}

void TTorvanelEngine::FormMouseUp() { Input.LMouseIsDown = false; }

void TTorvanelEngine::PointerReleased() {
    Input.LMouseIsDown = false;
    Input.KeyHeld = false;
}

}  // namespace torvanel
