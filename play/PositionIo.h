// Positions read from and loaded into the engine.
#pragma once

#include <optional>

#include "play/Engine.h"
#include "rules/Position.h"

namespace torvanel {

// The position the engine stands in, or nothing while no game is on or a
// move, a turn or a pellet use is under way. On a fresh board no side has
// begun yet: the position names freshBoardSide as the side that acts next.
std::optional<TPosition> ReadPosition(const TTorvanelEngine& e, int32_t freshBoardSide = 1);

// Sets the engine to the position as if the game had been played up to it:
// the state, the pellets, the counters, the yellow boxes, the undo button and
// the offered actions, and the board's number when known. Returns false, and
// changes nothing, when the position is not valid or a move, a turn or a
// pellet use is under way.
bool LoadPosition(TTorvanelEngine& e, const TPosition& p, TBoardNumber board = NoBoardNumber);

}  // namespace torvanel
