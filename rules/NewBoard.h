// Random generation of a new door grid.
#pragma once

#include <cstdint>
#include <random>

#include "rules/Board.h"

namespace torvanel {

// The game's one random generator: Random(n) is uniform in 0..n-1, n >= 1.
// The standard pins mt19937's outputs but not a distribution's, so the
// reduction to 0..n-1 is our own: the 32-bit output times n, its high half,
// with the low half's rejection that makes it exact (Lemire's method). It is
// the reduction GNU libstdc++'s uniform_int_distribution makes with a 32-bit
// generator, so a seed draws the boards it drew in earlier builds, and it
// draws them with every C++ library.
class TRandom {
public:
    explicit TRandom(uint32_t seed = 1) : Engine(seed) {}
    void Seed(uint32_t seed) { Engine.seed(seed); }
    int32_t Random(int32_t n) {
        const auto range = uint32_t(n);
        uint64_t product = Next() * range;
        if (uint32_t(product) < range) {
            const uint32_t threshold = uint32_t(-range) % range;
            while (uint32_t(product) < threshold) product = Next() * range;
        }
        return int32_t(product >> 32);
    }

private:
    uint64_t Next() { return uint32_t(Engine()); }

    std::mt19937 Engine;
};

// Draws every edge of a new board, in the fixed order of the game's
// generation, so that the same seed always gives the same board.
void DrawNewDoors(TDoorGrid& doors, TRandom& rng);

}  // namespace torvanel
