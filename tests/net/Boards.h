// Starting positions and messages for the online tests.
#pragma once

#include <cstdint>

#include <string>

#include "net/Protocol.h"
#include "rules/NewBoard.h"
#include "rules/Position.h"

namespace torvanel {

// A fresh board; on even seeds about half its doors are closed, so that
// pawns get boxed in and actions are given up. The yellow pellets lie next
// to the pawns, so that they are picked up and spent early.
inline TPosition TestStart(uint32_t seed) {
    TDoorGrid doors{};
    TRandom rng(seed);
    DrawNewDoors(doors, rng);
    if (seed % 2 == 0)
        for (auto& row : doors)
            for (uint8_t& cell : row) cell &= uint8_t(rng.Random(8));
    TPosition start = FreshPosition(doors, 1 + int32_t(seed % 3 == 0));
    static constexpr TPoint Near[9] = {{0, 0}, {1, 1}, {2, 0}, {1, 2}, {2, 1}, {8, 8}, {7, 9}, {8, 7}, {7, 8}};
    for (int i = 1; i <= 8; ++i) start.State.YPelletsCoord[i] = Near[i];
    return start;
}

// A message of the game `game` with the sender's sequence number.
inline TGameMessage GameMessage(const std::string& game, TGameMessageKind kind, uint32_t seq, std::string text = {}) {
    TGameMessage m;
    m.Kind = kind;
    m.Game = game;
    m.Seq = seq;
    m.Text = std::move(text);
    return m;
}

}  // namespace torvanel
