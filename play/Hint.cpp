// The hint: an action advised to the side to play, marked on the board with
// the game's own indicators, and played whole by Enter or a click on its
// target. The computer's pause before it takes the turn over.
#include <array>

#include "play/Engine.h"

namespace torvanel {

bool TTorvanelEngine::ShowHint(const TTurnAction& a, int32_t side) {
    ClearHint();
    if (Animating || PelletInUse() || (side != 1 && side != 2)) return false;
    std::vector<TGesture> steps = ComputerSteps(a, side);
    if (a.Kind == TTurnActionKind::Yellow && State.GameMode != side) {
        // A turn not begun yet begins with the selection of one of its pawns.
        const int32_t first = FirstPawnOf(side);
        const int32_t pawn = PawnSelectable(first) ? first : first + 1;
        steps.insert(steps.begin(), {TGestureKind::SelectPawn, ActionNone, {}, pawn, 0});
    }
    if (steps.empty() || !GestureOffered(steps.front(), side)) return false;
    Input.Hint = {a, side, GameNumber(), std::move(steps), false};
    // Enter plays the hint, not a focus left from before.
    Input.KeyFocus = {};
    return true;
}

void TTorvanelEngine::ClearHint() {
    Input.Hint = {};
    Timers.tHintStep.Disable();
    // What is left of the advised action is not played on a game changed
    // meanwhile ("Annuler", a yellow pellet, a new board).
    if (Scripted.Active && Scripted.ForHint) Scripted.Active = false;
}

bool TTorvanelEngine::HintShown() const {
    return !Input.Hint.Steps.empty() && Input.Hint.Game == GameNumber() && State.GameMode != gmNoGame;
}

void TTorvanelEngine::FollowHint(const TGesture& gesture) {
    // A gesture of the person's own stops the advised action being played.
    if (Scripted.Active && Scripted.ForHint) {
        Scripted.Active = false;
        Timers.tHintStep.Disable();
    }
    if (Input.Hint.Steps.empty()) return;
    if (!HintShown() || !(gesture == Input.Hint.Steps.front())) {
        ClearHint();
        return;
    }
    Input.Hint.Steps.erase(Input.Hint.Steps.begin());
    if (Input.Hint.Steps.empty()) ClearHint();
}

// The target of the hint: the pellet to use, the yellow box, or the move
// or turn of its cell. Its gesture, a person's, plays the whole action.
bool TTorvanelEngine::HintTarget(const TGesture& gesture) const {
    if (!HintShown() || Input.Hint.Playing) return false;
    for (const TGesture& s : Input.Hint.Steps)
        if (s.Kind != TGestureKind::SelectPawn && s == gesture) return true;
    return false;
}

bool TTorvanelEngine::HintTargetAt(float x, float y) const {
    const THintMark mark = HintMark();
    if (!mark.Indicator.Visible) return false;
    const TActionType action = mark.Indicator.Tag == 6   ? ActionMove
                               : mark.Indicator.Tag == 4 ? ActionTurnLeft
                                                         : ActionTurnRight;
    const TActionRegion& t = Geometry.ActionRegion;
    const auto& tpl = action == ActionMove ? t.Move : action == ActionTurnLeft ? t.TurnLeft : t.TurnRight;
    const TPoint c = Geometry.CellToPixel(Input.Hint.Action.Cell);
    std::array<TPoint, 5> polygon;
    for (size_t i = 0; i < polygon.size(); ++i) polygon[i] = {tpl[i].X + c.X, tpl[i].Y + c.Y};
    TRegion region;
    region.Build(polygon);
    return region.Contains({RoundEven(x), RoundEven(y)});
}

THintMark TTorvanelEngine::HintMark() const {
    THintMark mark;
    if (!HintShown() || Animating || Geometry.SideSize <= 0) return mark;
    const TTurnAction& a = Input.Hint.Action;
    int32_t turns = 0, pellet = 0;
    TActionType action = ActionNone;
    for (const TGesture& s : Input.Hint.Steps) {
        switch (s.Kind) {
        case TGestureKind::None:
            break;
        case TGestureKind::SelectPawn:
            mark.PawnRing = {true, 0, PawnRing(s.Pawn)};
            break;
        case TGestureKind::Action:
            action = s.Action;
            ++turns;
            break;
        case TGestureKind::Pellet:
            pellet = s.Pellet;
            break;
        case TGestureKind::YellowBox: {
            const TBoxControl& box = Input.Hint.Side == 1 ? Controls.pbYPelletB : Controls.pbYPelletG;
            // A frame a little wider than the box and its stock.
            const TRectF& b = box.Bounds;
            const float m = Geometry.PelletSize * 0.2f;
            mark.YellowBox = {true, 0, {b.Left - m, b.Top - m, b.Width + 2 * m, b.Height + 2 * m}};
            break;
        }
        }
    }
    const bool pelletUse = a.Kind == TTurnActionKind::Orange || a.Kind == TTurnActionKind::Red;
    if (action != ActionNone) {
        mark.Indicator = IndicatorAt(action, a.Cell);
        if (pelletUse) {
            // The count of single turns, at the indicator's lower corner
            // away from the arrowhead: a left turn's arrow points down to
            // the left, a right turn's down to the right.
            const TRectF& r = mark.Indicator.Bounds;
            const float d = Geometry.PelletSize * 0.7f;
            const float left = mark.Indicator.Tag == 5 ? r.Left - d * 0.4f : r.Left + r.Width - d * 0.6f;
            mark.Badge = {true, turns, {left, r.Top + r.Height - d * 0.6f, d, d}};
        }
    }
    if (pellet != 0) {
        const TRectF& box = pellet <= 4 ? Controls.pbPelletB : Controls.pbPelletG;
        const TRectF& p = Controls.ORPellets[pellet].Bounds;
        const float m = p.Width * 0.18f + 2;
        mark.PelletRing = {true, 0, {box.Left + p.Left - m, box.Top + p.Top - m, p.Width + 2 * m, p.Height + 2 * m}};
    }
    return mark;
}

TRectF TTorvanelEngine::PawnRing(int32_t pawn) const {
    // A ring a little wider than the pawn.
    const TRectF sq = PawnSquare(State.PawnCoord[pawn]);
    const float m = sq.Width * 0.12f + 2;
    return {sq.Left - m, sq.Top - m, sq.Width + 2 * m, sq.Height + 2 * m};
}

TPictureRect TTorvanelEngine::IndicatorAt(TActionType action, TPoint cell) const {
    TPictureRect mark;
    const TActionRegion& t = Geometry.ActionRegion;
    const auto& polygon = action == ActionMove ? t.Move : action == ActionTurnLeft ? t.TurnLeft : t.TurnRight;
    mark.Visible = true;
    mark.Tag = action == ActionMove ? 6 : action == ActionTurnLeft ? 4 : 5;
    // The indicator stands where the pointer would show it at the middle
    // of the action's region.
    const TPoint c = Geometry.CellToPixel(cell);
    float x = 0, y = 0;
    for (const TPoint& p : polygon) {
        x += float(p.X);
        y += float(p.Y);
    }
    x = float(c.X) + x / 5;
    y = float(c.Y) + y / 5;
    const float w = Geometry.PelletSize;
    const float dx = mark.Tag == 5 ? w / 4 : w / 2;
    const float dy = mark.Tag == 6 ? w / 2 : w / 4;
    mark.Bounds = {x - dx, y - dy, w, w};
    return mark;
}

// --- the computer's pause ---

void TTorvanelEngine::WaitBeforeComputer() {
    if (ComputerActing || ComputerSide == 0 || State.GameMode == ComputerSide) return;
    // A new countdown from this action.
    Timers.tComputerWait.Disable();
    Timers.tComputerWait.Enable();
}

void TTorvanelEngine::tComputerWaitTimer() { Timers.tComputerWait.Disable(); }

}  // namespace torvanel
