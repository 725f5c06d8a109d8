// The board: 98 hexagonal cells, the door grid and the six-door mask of a cell.
#pragma once

#include <array>
#include <cstdint>

#include "rules/Types.h"

namespace torvanel {

// Doors[Y][X] holds the three lower edges of cell (X, Y): 1 lower-left,
// 2 bottom, 4 lower-right. A set bit is a door.
using TDoorGrid = std::array<std::array<uint8_t, 10>, 10>;

// Six-door mask bits, counterclockwise on the screen.
enum TEdgeBit : uint8_t {
    EdgeLowerLeft = 1,
    EdgeBottom = 2,
    EdgeLowerRight = 4,
    EdgeUpperRight = 8,
    EdgeTop = 16,
    EdgeUpperLeft = 32,
};

struct TRect {
    int32_t Left, Top, Right, Bottom;
    constexpr bool Contains(TPoint p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
};

inline constexpr std::array<TPoint, 5> PawnStartCells{{{0, 0}, {1, 0}, {0, 1}, {9, 8}, {8, 9}}};  // [1..4]
inline constexpr std::array<TPoint, 9> YPelletStartCells{
    {{0, 0}, {8, 1}, {1, 8}, {4, 4}, {5, 5}, {5, 1}, {8, 4}, {1, 5}, {4, 8}}};  // [1..8]
inline constexpr TRect RotatableRect{1, 1, 9, 9};
inline constexpr TRect DoorSourceRect{0, 0, 44, 44};

// The 98 cells: X and Y in 0..9, less the cut-off corners (0,0) and (9,9).
constexpr bool IsBoardCell(TPoint c) {
    return c.X >= 0 && c.X <= 9 && c.Y >= 0 && c.Y <= 9 && !(c.X == 0 && c.Y == 0) && !(c.X == 9 && c.Y == 9);
}

constexpr bool IsRotatable(TPoint c) { return RotatableRect.Contains(c); }

// Mask of a cell of the rotatable area, read from its own byte and from the
// bytes of its upper-right, top and upper-left neighbours.
uint8_t GetCellDoors(const TDoorGrid& doors, TPoint cell);

// One 60-degree step: counterclockwise when left, clockwise otherwise.
// Kept to the low six bits.
uint8_t RotateCellDoors(uint8_t mask, bool left);

// Writes the six edges of the cell from the mask; the other edges stay.
void StoreCellDoors(TDoorGrid& doors, TPoint cell, uint8_t mask);

// Opens all six edges of the cell (the grid during a turn animation).
void OpenCellDoors(TDoorGrid& doors, TPoint cell);

}  // namespace torvanel
