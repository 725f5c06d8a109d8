// The sound cues of the game's events: actions as the rules apply them,
// cells as they are seen turning, the win, and the moment the person's turn
// comes after the computer's or the friend's.
#include "play/Engine.h"

namespace torvanel {

namespace {

// The cue of an applied action, by its kind. A plain turn has none here: it
// was heard as the cell began to turn.
struct TKindCue {
    TTurnActionKind Kind;
    TSoundCue Cue;
};
constexpr TKindCue KindCues[] = {
    {TTurnActionKind::Move, TSoundCue::Move},
    {TTurnActionKind::Orange, TSoundCue::Pellet},
    {TTurnActionKind::Red, TSoundCue::Pellet},
    {TTurnActionKind::Yellow, TSoundCue::Pellet},
};

}  // namespace

void TTorvanelEngine::CueApplied(const TTransition& t) {
    for (const TKindCue& k : KindCues)
        if (k.Kind == t.Action.Kind) SoundCues.Add(k.Cue);
    if (t.YPellet != 0) SoundCues.Add(TSoundCue::Pellet);
    if (t.ModeAfter == gmNoGame) SoundCues.Add(TSoundCue::Win);
}

void TTorvanelEngine::CueTurning() {
    if (!Anim.IsUndo) SoundCues.Add(TSoundCue::Turn);
}

bool TTorvanelEngine::PersonsTurnComes() const {
    return ComputerSide != 0 && State.GameMode == ComputerSide && NextSide(State) == OtherSide(ComputerSide) &&
           !ComputerHoldsTurn;
}

std::vector<TSoundCue> TTorvanelEngine::TakeSoundCues() {
    // The person's turn is news when it comes during a game, not when a new
    // or loaded board already stands so.
    const bool comes = PersonsTurnComes();
    if (comes && !TurnCueHeard && TurnCueGame == GameNumber()) SoundCues.Add(TSoundCue::YourTurn);
    TurnCueHeard = comes;
    TurnCueGame = GameNumber();
    return SoundCues.Take();
}

}  // namespace torvanel
