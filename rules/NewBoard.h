// Random generation of a new door grid.
#pragma once

#include <cstdint>
#include <random>

#include "rules/Board.h"

namespace torvanel {

// The game's one random generator: Random(n) is uniform in 0..n-1.
class TRandom {
public:
    explicit TRandom(uint32_t seed = 1) : Engine(seed) {}
    void Seed(uint32_t seed) { Engine.seed(seed); }
    int32_t Random(int32_t n) { return std::uniform_int_distribution<int32_t>(0, n - 1)(Engine); }

private:
    std::mt19937 Engine;
};

// Draws every edge of a new board, in the fixed order of the game's
// generation, so that the same seed always gives the same board.
void DrawNewDoors(TDoorGrid& doors, TRandom& rng);

}  // namespace torvanel
