// The prompt line: what to do while it is news, and the short answer of a
// key that found nothing to act on.
#include "play/Engine.h"
#include "play/Messages.h"

namespace torvanel {

std::string TTorvanelEngine::Prompt() const {
    if (!Input.KeyAnswer.empty()) return Input.KeyAnswer;
    // The won game stays on show while its end is told.
    if (Winner != 0) return {};
    if (State.GameMode == gmNoGame) return msg::PromptNoBoard;
    if (State.GameMode != gmFreshBoard) return PersonTurnIsNews() ? msg::PromptYourTurn : "";
    // A new board before its first selection.
    if (ComputerSide == 0) return msg::PromptEitherBegins;
    // The computer's first selection is news enough: "L'ordinateur
    // réfléchit…" says it.
    if (ComputerBegins) return {};
    return ComputerSide == 2 ? msg::PromptBlueToPlay : msg::PromptGreenToPlay;
}

// The person's turn has come after the computer's or the friend's, and
// they have not chosen a pawn yet.
bool TTorvanelEngine::PersonTurnIsNews() const {
    if (ComputerSide == 0 || !SidePlays(State.GameMode)) return false;
    if (ComputerTurnOver()) return true;
    const TPlayer& p = State.Players[State.GameMode];
    return State.GameMode != ComputerSide && State.CurPawn == 0 && p.Actions.empty() && p.RemainingActions > 0;
}

void TTorvanelEngine::Answer(const char* text) {
    Input.KeyAnswer = text;
    // Each answer is shown for the whole delay, a repeated one too.
    Timers.tAnswer.Disable();
    Timers.tAnswer.Enable();
}

void TTorvanelEngine::ClearAnswer() {
    Input.KeyAnswer.clear();
    Timers.tAnswer.Disable();
}

void TTorvanelEngine::tAnswerTimer() { ClearAnswer(); }

}  // namespace torvanel
