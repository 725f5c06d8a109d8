#include "rules/NewBoard.h"

namespace torvanel {

namespace {

// Random(8): 0 no door; 1-2 lower-left; 3-4 bottom; 5-6 lower-right;
// 7 leaves d unchanged and returns false.
bool RandomDoor(TRandom& rng, uint8_t& d) {
    static constexpr uint8_t Sets[7] = {0, 1, 1, 2, 2, 4, 4};
    const int32_t r = rng.Random(8);
    if (r == 7) return false;
    d = Sets[r];
    return true;
}

void SetBit(uint8_t& b, uint8_t bit, bool on) { b = on ? (b | bit) : (b & ~bit); }

// The left half (X >= 1, X + Y <= 8) and its mirror image right of the
// centre column.
void DrawHalves(TDoorGrid& doors, TRandom& rng) {
    static constexpr uint8_t DoubleSets[3] = {3, 5, 6};
    for (int y = 0; y <= 7; ++y)
        for (int x = 1; x <= 8 - y; ++x) {
            uint8_t d = 0;
            if (!RandomDoor(rng, d)) d = DoubleSets[rng.Random(3)];
            doors[y][x] = d;
            if (!RandomDoor(rng, d) || d == 0) {
                if ((d & 1) && !(d & 4))
                    d |= 4;
                else if ((d & 4) && !(d & 1))
                    d |= 1;
            }
            doors[9 - x][9 - y] = d;
        }
}

// Left rim (0, Y)-(0, Y+1) and its mirror on the bottom-right rim.
void DrawRims(TDoorGrid& doors, TRandom& rng) {
    for (int y = 2; y <= 8; ++y) {
        const bool door = rng.Random(2) == 0;
        doors[y][0] = door ? 4 : 0;
        doors[9][9 - y] = door ? 1 : 0;
    }
}

// Bottom edges of the centre column (9,0) .. (1,8).
void DrawCentreColumn(TDoorGrid& doors, TRandom& rng) {
    for (int y = 0; y <= 8; ++y) SetBit(doors[y][9 - y], 2, rng.Random(3) == 0);
}

void FixStartEdges(TDoorGrid& doors) {
    doors[0][1] = 4;
    doors[8][8] = 4;
    doors[9][8] = (doors[0][2] & 1) ? 1 : 0;
}

void DrawStartExits(TDoorGrid& doors, TRandom& rng) {
    const int32_t r = rng.Random(3);
    const bool toBelow = r != 1;  // (0,1)-(0,2) and its image (9,7)-(9,8)
    const bool toRight = r != 0;  // (1,1)-(0,1) and its image (9,8)-(8,8)
    doors[1][0] = toBelow ? 4 : 0;
    SetBit(doors[7][9], 4, toBelow);
    SetBit(doors[1][1], 1, toRight);
    doors[8][9] = toRight ? 1 : 0;

    if (rng.Random(2) == 0) {
        doors[1][1] |= 4;
        doors[7][8] |= 4;
    } else {
        doors[1][2] |= 1;
        doors[8][8] |= 1;
    }
}

// The lower-left and lower-right edges of the nine centre-column cells are
// not part of the drawn halves; each is a door one time in three, so no
// board inherits edges from the previous game.
void DrawCentreSides(TDoorGrid& doors, TRandom& rng) {
    for (int y = 0; y <= 8; ++y) {
        uint8_t& b = doors[y][9 - y];
        SetBit(b, 1, rng.Random(3) == 0);
        SetBit(b, 4, rng.Random(3) == 0);
    }
}

}  // namespace

void DrawNewDoors(TDoorGrid& doors, TRandom& rng) {
    DrawHalves(doors, rng);
    DrawRims(doors, rng);
    DrawCentreColumn(doors, rng);
    FixStartEdges(doors);
    DrawStartExits(doors, rng);
    DrawCentreSides(doors, rng);
}

}  // namespace torvanel
