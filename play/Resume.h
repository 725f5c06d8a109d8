// What the window keeps of a game to resume it in the next run, and the
// way to a consistent state when the window closes in the middle of an
// action.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "play/Engine.h"
#include "rules/Position.h"
#include "rules/SaveFile.h"

namespace torvanel {

// Finishes whatever runs as the player's hand would: the button comes up, a
// move or a turn runs to its end (stepped, without waiting), a held series
// closes, and a pellet in use is clicked again so that its turns count as
// one action (or as none when they come to a full turn). The engine's own
// flows do every step, so the result is a state the game reaches in play.
// False if the engine did not come to rest, which its flows never allow.
bool BringToRest(TTorvanelEngine& e);

// The game in progress at rest, or nothing when there is none to keep: no
// board, a fresh board that nobody has played, a side that has won, or a
// move, a turn or a pellet use under way.
std::optional<TPosition> GameInProgress(const TTorvanelEngine& e);

// True when a game can go on from the position: it loads into an engine
// with every invariant holding, and "Annuler" takes back the whole log of
// the side to play with the invariants holding after each click. A damaged
// file may pass the format's checks with a log that does not fit its board;
// this tells it. The reason in *why otherwise.
bool CanResume(const TPosition& p, std::string* why = nullptr);

// A save file as the program reads it: its format (rules/SaveFile.h), then
// a game that can go on.
TSaveFileRead ReadSavedGame(std::string_view bytes);

}  // namespace torvanel
