// A board on which every edge between two board cells is a door: every
// move is offered, and the tests need not mind the walls.
#pragma once

#include "rules/Board.h"

namespace torvanel {

inline TDoorGrid OpenDoors() {
    TDoorGrid doors{};
    for (int y = 0; y <= 9; ++y)
        for (int x = 0; x <= 9; ++x) {
            uint8_t b = 0;
            if (IsBoardCell({x, y}) && IsBoardCell({x - 1, y})) b |= 1;
            if (IsBoardCell({x, y}) && IsBoardCell({x - 1, y + 1})) b |= 2;
            if (IsBoardCell({x, y}) && IsBoardCell({x, y + 1})) b |= 4;
            doors[y][x] = b;
        }
    return doors;
}

}  // namespace torvanel
