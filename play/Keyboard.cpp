// Playing from the keyboard: a focus that the keys move over the pawns that
// may be selected and the offered actions, and a key that plays it as a
// click would.
#include <algorithm>

#include "play/Engine.h"
#include "play/Messages.h"

namespace torvanel {

std::vector<TGesture> TTorvanelEngine::KeyTargets() const {
    std::vector<TGesture> targets;
    for (int32_t pawn = 1; pawn <= 4; ++pawn)
        if (PawnSelectable(pawn)) targets.push_back({TGestureKind::SelectPawn, ActionNone, {}, pawn, 0});
    if (ComputerBarsBoard()) return targets;
    for (const auto& e : ActionRegionList) {
        if (e.Move.IsOffered()) targets.push_back({TGestureKind::Action, ActionMove, e.CellCoord, 0, 0});
        if (e.TurnLeft.IsOffered()) {
            targets.push_back({TGestureKind::Action, ActionTurnLeft, e.CellCoord, 0, 0});
            targets.push_back({TGestureKind::Action, ActionTurnRight, e.CellCoord, 0, 0});
        }
    }
    return targets;
}

void TTorvanelEngine::KeyFocusNext() { KeyStep(+1); }

void TTorvanelEngine::KeyFocusPrev() { KeyStep(-1); }

// The focus does not move while an action runs or is held, as the pointer's
// hover does not.
void TTorvanelEngine::KeyStep(int32_t dir) {
    if (Animating || Input.KeyHeld) return;
    KeyTakeOver();
    const std::vector<TGesture> targets = KeyTargets();
    const auto at = std::find(targets.begin(), targets.end(), Input.KeyFocus);
    if (targets.empty()) {
        Input.KeyFocus = {};
    } else if (!HasKeyFocus() || at == targets.end()) {
        Input.KeyFocus = targets.front();
    } else {
        const auto n = int32_t(targets.size());
        Input.KeyFocus = targets[size_t((int32_t(at - targets.begin()) + dir + n) % n)];
    }
}

void TTorvanelEngine::KeyActivate() {
    if (Input.KeyHeld || ComputerTurnUnderway()) return;
    if (!HasKeyFocus() && HintShown()) {
        PlayHint();
        return;
    }
    if (!HasKeyFocus()) {
        // The first key press only shows where the focus starts.
        KeyStep(+1);
        return;
    }
    KeyTakeOver();
    CloseWaitingSeries();
    Input.KeyHeld = true;
    Input.LMouseIsDown = true;
    if (Animating || !HasKeyFocus()) return;
    SetPending(Input.KeyFocus);
    const TPointF p = Host.PointerPosition();
    PlayPending(p.X, p.Y);
}

void TTorvanelEngine::KeyRelease() {
    if (!Input.KeyHeld) return;
    Input.KeyHeld = false;
    Input.LMouseIsDown = false;
}

void TTorvanelEngine::KeyPellet(int32_t tag) {
    KeyTakeOver();
    if (KeysWait()) {
        QueueKey(tag == ptOrange ? TQueuedKey::Orange : TQueuedKey::Red);
        return;
    }
    HandOverToPerson();
    const bool inUse = PelletInUse();
    if (inUse) {
        if (Timers.faFading.Tag == tag) rPelletClick(Timers.faFading.Parent);
    } else if (SidePlays(State.GameMode)) {
        // The first pellet of that colour of the side to play that can be used now.
        const int first = FirstPellet(State.GameMode, ptOrange);
        for (int k = first; k < first + 4; ++k) {
            const TPelletControl& p = Controls.ORPellets[k];
            if (p.Tag == tag && State.ORPellets[k] && p.Cursor == crHandPoint) {
                rPelletClick(k);
                break;
            }
        }
    }
    if (!HasKeyFocus()) KeyStep(+1);
    if (PelletInUse() != inUse) return;
    const int32_t first = SidePlays(State.GameMode) ? FirstPellet(State.GameMode, tag) : 0;
    const bool held = first != 0 && (State.ORPellets[first] || State.ORPellets[first + 1]);
    if (held && State.CurPawn == 0 && State.Players[State.GameMode].RemainingActions > 0)
        AnswerNothingDone(msg::ChoosePawnFirst);
    else
        AnswerNothingDone(tag == ptOrange ? msg::NoOrangeToUse : msg::NoRedToUse);
}

void TTorvanelEngine::KeyYPellet() {
    KeyTakeOver();
    if (KeysWait()) {
        QueueKey(TQueuedKey::Yellow);
        return;
    }
    HandOverToPerson();
    const bool side = SidePlays(State.GameMode);
    const int32_t before = side ? State.Players[State.GameMode].NbYPellets : 0;
    if (side) pbYPelletClick(State.GameMode);
    if (!HasKeyFocus()) KeyStep(+1);
    if (!side || State.Players[State.GameMode].NbYPellets == before) AnswerNothingDone(msg::NoYellowToSpend);
}

void TTorvanelEngine::KeyUndo() {
    ClearAnswer();
    if (KeysWait()) {
        QueueKey(TQueuedKey::Undo);
        return;
    }
    // Exactly as a click on the button: a disabled "Annuler" does nothing.
    if (UndoOfferedToPerson()) btnUndoClick();
}

// An animation runs, or an advised action plays gesture by gesture: the
// player sees one action under way.
bool TTorvanelEngine::KeysWait() const {
    return Animating || (HintShown() && Input.Hint.Playing) || (Scripted.Active && Scripted.ForHint);
}

// A few keys at most: a key held down does not pile up.
void TTorvanelEngine::QueueKey(TQueuedKey key) {
    if (Input.QueuedKeys.size() < 4) Input.QueuedKeys.push_back(key);
}

// Each waiting key plays once the action before it is over; one that starts
// an animation leaves the next waiting for its end.
void TTorvanelEngine::PlayQueuedKeys() {
    while (!Input.QueuedKeys.empty() && !KeysWait()) {
        const TQueuedKey key = Input.QueuedKeys.front();
        Input.QueuedKeys.erase(Input.QueuedKeys.begin());
        switch (key) {
        case TQueuedKey::Undo:
            KeyUndo();
            break;
        case TQueuedKey::Orange:
            KeyPellet(ptOrange);
            break;
        case TQueuedKey::Red:
            KeyPellet(ptRed);
            break;
        case TQueuedKey::Yellow:
            KeyYPellet();
            break;
        }
    }
}

// An animation is over: the moment left for "Annuler" before the computer
// takes over counts from here, and the keys pressed meanwhile play.
void TTorvanelEngine::AnimationEnded() {
    if (Timers.tComputerWait.Enabled) {
        Timers.tComputerWait.Disable();
        Timers.tComputerWait.Enable();
    }
    PlayQueuedKeys();
}

bool TTorvanelEngine::OpponentActs() const {
    if (ComputerSide == 0 || ComputerActing) return false;
    if (State.GameMode == gmFreshBoard) return ComputerBegins;
    return State.GameMode == ComputerSide && !ComputerTurnOver();
}

// A key that found nothing to act on says so: whose turn it is when the
// computer or the friend is to act, else the key's own answer.
void TTorvanelEngine::AnswerNothingDone(const char* text) {
    if (Animating) return;
    Answer(!OpponentActs() ? text : ComputerIsPeer() ? msg::PeerPlaying : msg::ComputerPlaying);
}

void TTorvanelEngine::AnswerBarredPawn(float x, float y) {
    if (Animating || PelletInUse() || (!SidePlays(State.GameMode) && State.GameMode != gmFreshBoard)) return;
    const int32_t pawn = PawnAt(RoundEven(x), RoundEven(y), 1, 4);
    if (pawn == 0) return;
    if (OpponentActs())
        Answer(ComputerIsPeer() ? msg::PeerPlaying : msg::ComputerPlaying);
    else if (ComputerSide != 0 && SideOfPawn(pawn) == ComputerSide)
        Answer(ComputerIsPeer() ? msg::PeersPawn : msg::ComputersPawn);
    else if (SideOfPawn(pawn) == CandidateSide() && MustSwitchPawn(State, RedHeld()))
        Answer(msg::PawnLocked);
}

void TTorvanelEngine::KeyClearFocus() { Input.KeyFocus = {}; }

void TTorvanelEngine::KeyTakeOver() {
    ClearAnswer();
    const TPointF p = Host.PointerPosition();
    Input.KeyPointerAt = {RoundEven(p.X), RoundEven(p.Y)};
    HidePointerHover();
}

// The indicator and the hidden cursor follow the pointer; the keyboard shows
// its own mark.
void TTorvanelEngine::HidePointerHover() {
    Controls.rActionIndicator.Visible = false;
    if (Controls.WindowCursor == crNone) Controls.WindowCursor = crDefault;
}

// After a change of the offered actions the focus stays where it is when
// that is still offered, so a cell is turned again with one more press.
// Otherwise it goes to the first action of the selected pawn: after a
// selection, that pawn's actions are what comes next, not its partner.
void TTorvanelEngine::KeyFollow() {
    if (!HasKeyFocus()) return;
    const std::vector<TGesture> targets = KeyTargets();
    if (std::find(targets.begin(), targets.end(), Input.KeyFocus) != targets.end()) return;
    const auto action = std::find_if(targets.begin(), targets.end(),
                                     [](const TGesture& t) { return t.Kind != TGestureKind::SelectPawn; });
    if (action != targets.end())
        Input.KeyFocus = *action;
    else
        Input.KeyFocus = targets.empty() ? TGesture{} : targets.front();
}

void TTorvanelEngine::KeyFollowNewBoard(int32_t mode) {
    if (!HasKeyFocus()) return;
    const int32_t side = SidePlays(mode) ? OtherSide(mode) : 0;
    const std::vector<TGesture> targets = KeyTargets();
    auto ofSide = [&](const TGesture& t) {
        return t.Kind == TGestureKind::SelectPawn && (side == 0 || SideOfPawn(t.Pawn) == side);
    };
    if (ofSide(Input.KeyFocus) && std::find(targets.begin(), targets.end(), Input.KeyFocus) != targets.end()) return;
    const auto first = std::find_if(targets.begin(), targets.end(), ofSide);
    if (first != targets.end())
        Input.KeyFocus = *first;
    else
        KeyFollow();
}

TPictureRect TTorvanelEngine::KeyFocusMark() const {
    if (!HasKeyFocus() || Animating || Geometry.SideSize <= 0) return {};
    if (Input.KeyFocus.Kind == TGestureKind::SelectPawn) return {true, 0, PawnRing(Input.KeyFocus.Pawn)};
    return IndicatorAt(Input.KeyFocus.Action, Input.KeyFocus.Cell);
}

}  // namespace torvanel
