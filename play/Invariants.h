// What must hold of the engine between any two events, whatever the players
// did: the board, the pawns, the offered actions, the pellets and the
// bookkeeping. Tests, the self-play driver and the fuzzer call it after every
// event; debug and test builds of the window call it too.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "play/Engine.h"

namespace torvanel {

// Number of doors on the board (set bits between two board cells).
int32_t CountDoors(const TDoorGrid& doors);

class TInvariantChecker {
public:
    // The violations found, one readable line each; empty when all hold.
    // Remembers the door count of each new board to check that turns keep it.
    std::vector<std::string> Check(const TTorvanelEngine& e);
    // A position was loaded: its door count is the new baseline.
    void BoardLoaded() { DoorBaseline = -1; }

    // Number of Check calls so far.
    uint64_t Checks = 0;

private:
    int32_t DoorBaseline = -1;
    std::array<TPoint, 9> PelletCells{};
};

// Nothing runs: no move, no turn, no held repeat, no pellet in use.
bool EngineAtRest(const TTorvanelEngine& e);

}  // namespace torvanel
