// The computer's or the friend's actions, played part by part through the
// engine's own flows.
#include <cstdlib>

#include "play/Engine.h"
#include "rules/Position.h"

namespace torvanel {

namespace {

// The stages of an action: the selection, the action itself or its pellet
// taken up, then a pellet's single turns until it is put down.
enum : int32_t { stSelect, stAct, stPelletTurns };

bool SameAction(TTurnAction a, TTurnAction b) {
    a.Pellet = b.Pellet = 0;
    return a == b;
}

}  // namespace

int TTorvanelEngine::ShowMessage(const std::string& msg, TMsgType type) {
    ++MessagesOpen;
    const int answer = Host.ShowMsg(msg, type);
    --MessagesOpen;
    return answer;
}

bool TTorvanelEngine::OpponentMayPlay(const TTurnAction& a) const {
    const int32_t side = ComputerSide;
    if (a.Kind == TTurnActionKind::Yellow && State.GameMode == side && State.Players[side].NbYPellets > 0)
        // Spent late, once the budget is gone, until the other side begins.
        return true;
    if (State.GameMode != gmFreshBoard && NextSide(State) != side) return false;
    if (State.GameMode == gmFreshBoard && !ComputerBegins) return false;
    TPosition p;
    p.State = State;
    p.Side = side;
    for (const TTurnAction& offered : TurnActions(p))
        if (SameAction(offered, a)) return true;
    return false;
}

bool TTorvanelEngine::PlayOpponentAction(const TTurnAction& a) {
    if (ComputerSide == 0 || Scripted.Active || Animating || PelletInUse() || Input.LMouseIsDown) return false;
    if (!OpponentMayPlay(a)) return false;
    // Whatever was advised to the person is over.
    ClearHint();
    CloseWaitingSeries();
    Scripted = {true, a, stSelect, std::abs(a.Steps), false};
    PlayOpponentPart();
    return true;
}

bool TTorvanelEngine::OpponentSelects(int32_t pawn) {
    if (ComputerSide == 0 || Scripted.Active || Animating || PelletInUse() || Input.LMouseIsDown) return false;
    if (pawn < 1 || pawn > 4 || SideOfPawn(pawn) != ComputerSide) return false;
    ComputerActing = true;
    const bool selectable = PawnSelectable(pawn);
    ComputerActing = false;
    if (!selectable) return false;
    ClearHint();
    CloseWaitingSeries();
    SelectForOpponent(pawn);
    if (!Animating) HoverAtPointer();
    return true;
}

// As the first selection of a pawn does: the hand-over when due, the pawn's
// offers, and its actions given up when neither pawn can act.
void TTorvanelEngine::SelectForOpponent(int32_t pawn) {
    const TPointF at = Host.PointerPosition();
    ComputerActing = !(Scripted.Active && Scripted.ForHint);
    PendingAction.Action = ActionSelectPawn;
    PendingAction.Pawn = pawn;
    SelectPawnBranch(at.X, at.Y);
    ComputerActing = false;
}

void TTorvanelEngine::DropOpponentAction() {
    Scripted.Active = false;
    Timers.tOpponentStep.Disable();
}

// The advised action goes on from where the person left it: the pellet
// taken up already, or its single turns begun, are not played again.
void TTorvanelEngine::PlayHint() {
    if (!HintShown() || Input.Hint.Playing || Scripted.Active) return;
    const TTurnAction a = Input.Hint.Action;
    int32_t turnsLeft = 0;
    for (const TGesture& g : Input.Hint.Steps)
        if (g.Kind == TGestureKind::Action) ++turnsLeft;
    const bool inUse = PelletInUse();
    ClearHint();
    Scripted = {true, a, inUse ? int32_t(stPelletTurns) : int32_t(stSelect), inUse ? turnsLeft : std::abs(a.Steps),
                true};
    Timers.tHintStep.Enable();
    tHintStepTimer();
}

// Without animations the whole action is played at once; with them, each
// tick after an animation plays the next part.
void TTorvanelEngine::tHintStepTimer() {
    while (Scripted.Active && Scripted.ForHint && !Animating && !Input.LMouseIsDown && !Input.KeyHeld &&
           MessagesOpen == 0)
        PlayOpponentPart();
    if (Scripted.Active && Scripted.ForHint) return;
    Timers.tHintStep.Disable();
    PlayQueuedKeys();
}

void TTorvanelEngine::tOpponentStepTimer() {
    if (!Timers.tOpponentStep.Enabled) return;
    // The part before still shows, or a message waits for its answer: the
    // next part waits for the next tick.
    if (Animating || MessagesOpen > 0) return;
    Timers.tOpponentStep.Disable();
    if (Scripted.Active) PlayOpponentPart();
}

void TTorvanelEngine::PlayOpponentPart() {
    TScripted& s = Scripted;
    const TTurnAction& a = s.Action;
    auto next = [&](int32_t stage) {
        s.Stage = stage;
        // The hint's own timer ticks until it has played.
        if (!s.ForHint) Timers.tOpponentStep.Enable();
    };
    auto done = [&] {
        s.Active = false;
        if (!Animating) HoverAtPointer();
    };
    // The opponent acts for its side; a hint is the person's own action.
    ComputerActing = !s.ForHint;
    switch (s.Stage) {
    case stSelect: {
        const bool select = a.Pawn != 0 && State.CurPawn != a.Pawn;
        if (select) {
            ComputerActing = false;
            SelectForOpponent(a.Pawn);
            next(stAct);
            return;
        }
        // A yellow pellet as the first action of a turn begins it.
        if (a.Kind == TTurnActionKind::Yellow && HandTurnTo(ComputerSide)) {
            ComputeActions();
            Host.TurnHandedOver();
        }
        [[fallthrough]];
    }
    case stAct:
        // The action's pawn is the one selected, or the game changed under
        // it: nothing more is played.
        if (a.Pawn != 0 && State.CurPawn != a.Pawn) {
            ComputerActing = false;
            s.Active = false;
            return;
        }
        switch (a.Kind) {
        case TTurnActionKind::Move:
        case TTurnActionKind::TurnLeft:
        case TTurnActionKind::TurnRight:
            PendingAction.Action = a.Kind == TTurnActionKind::Move       ? ActionMove
                                   : a.Kind == TTurnActionKind::TurnLeft ? ActionTurnLeft
                                                                         : ActionTurnRight;
            PendingAction.CellCoord = a.Cell;
            ClickPrologue();
            if (a.Kind == TTurnActionKind::Move)
                MoveBranch();
            else
                TurnBranch();
            ComputerActing = false;
            done();
            return;
        case TTurnActionKind::Orange:
        case TTurnActionKind::Red: {
            const int32_t k = a.Pellet != 0
                                  ? a.Pellet
                                  : PelletToUse(State, ComputerSide, a.Kind == TTurnActionKind::Red ? ptRed : ptOrange);
            TakeUpPellet(k);
            ComputerActing = false;
            next(stPelletTurns);
            return;
        }
        case TTurnActionKind::Yellow:
            EndAction({TTurnActionKind::Yellow});
            KeyFollow();
            ComputerActing = false;
            done();
            return;
        }
        break;
    case stPelletTurns:
        if (s.StepsLeft > 0) {
            --s.StepsLeft;
            PendingAction.Action = a.Steps > 0 ? ActionTurnRight : ActionTurnLeft;
            PendingAction.CellCoord = a.Cell;
            ClickPrologue();
            TurnBranch();
            ComputerActing = false;
            next(stPelletTurns);
            return;
        }
        PutDownPellet();
        ComputerActing = false;
        done();
        return;
    }
    ComputerActing = false;
}

}  // namespace torvanel
