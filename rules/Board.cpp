/*
 * Reads, turns and writes the six doors of a cell. Each edge is stored once, in one of the two
 * cells it separates, so a change made here shows in the neighbour too. GetCellDoors gathers a
 * mask, RotateCellDoors turns it, StoreCellDoors puts it back.
 */
#include "rules/Board.h"

namespace torvanel {

namespace {

// Where each of the six edges is stored: byte offset from the cell and bit.
struct TEdgeStore {
    uint8_t MaskBit;
    int DX, DY;
    uint8_t GridBit;
};

constexpr std::array<TEdgeStore, 6> EdgeStores{{
    {EdgeLowerLeft, 0, 0, 1},
    {EdgeBottom, 0, 0, 2},
    {EdgeLowerRight, 0, 0, 4},
    {EdgeUpperRight, 1, 0, 1},
    {EdgeTop, 1, -1, 2},
    {EdgeUpperLeft, 0, -1, 4},
}};

}  // namespace

uint8_t GetCellDoors(const TDoorGrid& doors, TPoint cell) {
    uint8_t mask = 0;
    for (const auto& e : EdgeStores)
        if (doors[cell.Y + e.DY][cell.X + e.DX] & e.GridBit) mask |= e.MaskBit;
    return mask;
}

uint8_t RotateCellDoors(uint8_t mask, bool left) {
    mask &= 63;
    const unsigned m = mask;
    // A left turn shifts up: 32 (upper-left) becomes 64 | 1, and the final & 63 leaves 1,
    // lower-left.
    const unsigned turned = left ? ((m << 1) | (m >> 5)) : ((m >> 1) | ((m & 1) << 5));
    return static_cast<uint8_t>(turned & 63);
}

void StoreCellDoors(TDoorGrid& doors, TPoint cell, uint8_t mask) {
    for (const auto& e : EdgeStores) {
        uint8_t& b = doors[cell.Y + e.DY][cell.X + e.DX];
        b = (mask & e.MaskBit) ? (b | e.GridBit) : (b & ~e.GridBit);
    }
}

void OpenCellDoors(TDoorGrid& doors, TPoint cell) { StoreCellDoors(doors, cell, 63); }

}  // namespace torvanel
