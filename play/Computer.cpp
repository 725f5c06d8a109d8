// The computer opponent in the engine: its gestures go through the entry
// points a person's clicks use, so that animations, counters, messages and
// invariants follow; a person's input never acts for its side.
#include <algorithm>
#include <cstdlib>

#include "play/Engine.h"
#include "rules/Position.h"

namespace torvanel {

// A switch, so that a kind added to TGestureKind without its name is a
// warning (an error with -Werror).
const char* GestureKindName(TGestureKind kind) {
    switch (kind) {
    case TGestureKind::None:
        return "none";
    case TGestureKind::SelectPawn:
        return "select pawn";
    case TGestureKind::Action:
        return "action";
    case TGestureKind::Pellet:
        return "pellet";
    case TGestureKind::YellowBox:
        return "yellow box";
    }
    return "?";
}

void TTorvanelEngine::SetSeats(int32_t opponentSide, TSeat opponent, bool opponentBegins) {
    DropOpponentAction();
    const bool person = opponent == TSeat::Person || (opponentSide != sdBlue && opponentSide != sdGreen);
    ComputerSide = person ? 0 : opponentSide;
    OpponentSeat = person ? TSeat::Person : opponent;
    // Kept when both sides are people: it counts only with an opponent.
    ComputerBegins = opponentBegins;
    if (OpponentSeat != TSeat::Peer) {
        ComputerHoldsTurn = false;
        PersonHandedOver = false;
    }
}

TSeat TTorvanelEngine::SeatOf(int32_t side) const {
    return side == ComputerSide && ComputerSide != 0 ? OpponentSeat : TSeat::Person;
}

bool TTorvanelEngine::ComputerBarsSide(int32_t side) const {
    if (ComputerSide == 0 || ComputerActing) return false;
    return side == ComputerSide || (PersonHandedOver && side == State.GameMode);
}

bool TTorvanelEngine::ComputerBarsPawn(int32_t pawn) const {
    if (ComputerSide == 0 || ComputerActing) return false;
    if (State.GameMode == gmFreshBoard && ComputerBegins) return true;
    if (ComputerHoldsTurn && State.GameMode == ComputerSide) return true;
    return SideOfPawn(pawn) == ComputerSide;
}

bool TTorvanelEngine::ComputerBarsBoard() const {
    return State.CurPawn != 0 && ComputerBarsSide(SideOfPawn(State.CurPawn));
}

bool TTorvanelEngine::ComputerTurnUnderway() const {
    return ComputerSide != 0 && !ComputerActing && State.GameMode == ComputerSide &&
           State.Players[ComputerSide].RemainingActions > 0;
}

bool TTorvanelEngine::ComputerToAct() const {
    if (ComputerSide == 0) return false;
    if (State.GameMode == gmFreshBoard) return ComputerBegins;
    if (!SidePlays(State.GameMode)) return false;
    return NextSide(State) == ComputerSide;
}

bool TTorvanelEngine::ComputerTurnOver() const {
    return ComputerSide != 0 && State.GameMode == ComputerSide && !ComputerHoldsTurn && NextSide(State) != ComputerSide;
}

void TTorvanelEngine::HandOverToPerson() {
    if (!ComputerTurnOver() || ComputerActing || Animating || PelletInUse()) return;
    HandTurnTo(OtherSide(ComputerSide));
    ComputeActions();
    // Kept once a side that cannot act has given its actions up.
    GiveUpIfStuck();
    Host.TurnHandedOver();
    HoverAtPointer();
}

std::vector<TGesture> TTorvanelEngine::ComputerSteps(const TTurnAction& a, int32_t side) const {
    std::vector<TGesture> steps;
    auto select = [&] {
        if (a.Pawn != 0 && State.CurPawn != a.Pawn)
            steps.push_back({TGestureKind::SelectPawn, ActionNone, {}, a.Pawn, 0});
    };
    auto click = [&](TActionType action) { steps.push_back({TGestureKind::Action, action, a.Cell, 0, 0}); };
    switch (a.Kind) {
    case TTurnActionKind::Move:
        select();
        click(ActionMove);
        break;
    case TTurnActionKind::TurnLeft:
        select();
        click(ActionTurnLeft);
        break;
    case TTurnActionKind::TurnRight:
        select();
        click(ActionTurnRight);
        break;
    case TTurnActionKind::Orange:
    case TTurnActionKind::Red: {
        select();
        int32_t k = a.Pellet;
        if (k == 0) {
            // The last pellet of the pair still held, as the rules take it.
            const int32_t first = FirstPellet(side, a.Kind == TTurnActionKind::Red ? ptRed : ptOrange);
            k = State.ORPellets[first + 1] ? first + 1 : first;
        }
        const TGesture pellet{TGestureKind::Pellet, ActionNone, {}, 0, k};
        steps.push_back(pellet);
        for (int32_t i = 0; i < std::abs(a.Steps); ++i) click(a.Steps > 0 ? ActionTurnRight : ActionTurnLeft);
        steps.push_back(pellet);
        break;
    }
    case TTurnActionKind::Yellow:
        steps.push_back({TGestureKind::YellowBox, ActionNone, {}, 0, 0});
        break;
    }
    return steps;
}

bool TTorvanelEngine::PlayComputerStep(const TGesture& step) {
    if (ComputerSide == 0 || Animating || Input.LMouseIsDown) return false;
    ComputerActing = true;
    const bool played = PlayGesture(step, ComputerSide);
    ComputerActing = false;
    // The hover under the person's pointer follows what the computer did.
    if (played && !Animating) HoverAtPointer();
    return played;
}

bool TTorvanelEngine::PlayComputerUndo() {
    if (ComputerSide == 0 || Animating || Input.LMouseIsDown || PelletInUse() || State.GameMode != ComputerSide ||
        State.Players[ComputerSide].Actions.empty())
        return false;
    ComputerActing = true;
    btnUndoClick();
    ComputerActing = false;
    if (!Animating) HoverAtPointer();
    return true;
}

void TTorvanelEngine::SetPending(const TGesture& g) {
    TAction& a = PendingAction;
    if (g.Kind == TGestureKind::SelectPawn) {
        a.Action = ActionSelectPawn;
        a.Pawn = g.Pawn;
    } else {
        a.Action = g.Action;
        a.CellCoord = g.Cell;
    }
}

TGesture TTorvanelEngine::PendingGesture() const {
    const TAction& a = PendingAction;
    if (a.Action == ActionSelectPawn) return {TGestureKind::SelectPawn, ActionNone, {}, a.Pawn, 0};
    if (a.Action == ActionMove || a.Action == ActionTurnLeft || a.Action == ActionTurnRight)
        return {TGestureKind::Action, a.Action, a.CellCoord, 0, 0};
    return {};
}

// One gesture played as a click would play it, for the side given.
bool TTorvanelEngine::PlayGesture(const TGesture& step, int32_t side) {
    bool played = true;
    const TPointF at = Host.PointerPosition();
    // A series of pellet turns waiting for its closing tick closes first, as
    // a person's next press closes it; it refreshes the hover, so the
    // gesture's own action is set after.
    CloseWaitingSeries();
    switch (step.Kind) {
    case TGestureKind::None:
        played = false;
        break;
    case TGestureKind::SelectPawn:
    case TGestureKind::Action:
        SetPending(step);
        played = PendingIsOffered();
        if (played) {
            // A press released at once: a held button would repeat the turn.
            Input.LMouseIsDown = true;
            PlayPending(at.X, at.Y);
            Input.LMouseIsDown = false;
        }
        break;
    case TGestureKind::Pellet:
    case TGestureKind::YellowBox:
        played = GestureOffered(step, side);
        if (played && step.Kind == TGestureKind::Pellet) rPelletClick(step.Pellet);
        if (played && step.Kind == TGestureKind::YellowBox) pbYPelletClick(side);
        break;
    }
    return played;
}

bool TTorvanelEngine::GestureOffered(const TGesture& step, int32_t side) const {
    switch (step.Kind) {
    case TGestureKind::None:
        return false;
    case TGestureKind::SelectPawn:
        return PawnSelectable(step.Pawn);
    case TGestureKind::Action:
        if (ComputerBarsBoard()) return false;
        for (const auto& e : ActionRegionList)
            if (e.CellCoord == step.Cell)
                return step.Action == ActionMove ? e.Move.IsOffered() : e.TurnLeft.IsOffered();
        return false;
    case TGestureKind::Pellet:
        return PelletUsable(step.Pellet) && !ComputerBarsSide(SideOfPellet(step.Pellet));
    case TGestureKind::YellowBox:
        return YellowBoxUsable(side) && !ComputerBarsSide(side);
    }
    return false;
}

}  // namespace torvanel
