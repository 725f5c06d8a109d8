// What a picture of the board shows: the rules state, the layout, and the
// marks laid over them (the pawn on its way, the turning cell, the action
// under the pointer, the keyboard's focus, the hint, the red pellets' rings).
// Plain data the painter reads; no Qt.
#pragma once

#include <array>
#include <cstdint>

#include "rules/GameState.h"
#include "view/Geometry.h"
#include "view/Marks.h"

namespace torvanel {

// The rings laid over the board, each in a colour of its own so that it says
// one thing: the keyboard's focus, the hint, a red pellet that is the
// selected pawn's only action.
enum TRingKind : int32_t { rkFocus, rkHint, rkPellet };
// 0xRRGGBB: the ring, and the darker edge that keeps it visible on the
// beige cells and on the window's light background.
struct TRingColour {
    uint32_t Ink, Edge;
    friend bool operator==(const TRingColour&, const TRingColour&) = default;
};
inline constexpr std::array<TRingColour, 3> RingColours{{
    {0xFFFFFF, 0x1E2A44},  // focus: white on slate, as a focus usually is
    {0xFFD23C, 0x5A3A10},  // hint: gold, as its badge and the indicators
    {0xE040FB, 0x4A1060},  // a usable red pellet: magenta, found nowhere else
}};

// The picture of a move's ring (Tag 6) that lies over a yellow pellet: the
// yellow ring would vanish on it.
inline constexpr int32_t MoveOverPelletTag = 13;

struct TBoardScene {
    const TGameState& State;
    const TGeometry& Geometry;

    // The pawn on its way (1..4), shown by PawnMove rather than on its cell;
    // 0 when none moves.
    int32_t MovingPawn = 0;
    // The moving pawn's picture: Tag is its side.
    TPictureRect PawnMove{};

    // The turning cell's walls, shown in their overlay while it turns: the
    // cell's doors are open on the board meanwhile.
    TRotateOverlay Turning{};
    TPoint TurningCell{};
    // The cell's doors before the turn: a wall where a bit is clear.
    uint8_t TurningDoors = 0;
    // How far the walls have come in (the turn's first and last steps) and
    // the width of the top and bottom walls.
    double WallInset = 0;
    float WallWidth = 0;

    // The action under the pointer (Tag imgTurnL..imgMove, or
    // MoveOverPelletTag).
    TPictureRect ActionIndicator{};
    // The keyboard's focus: an action's picture (as the indicator's) or a
    // ring (Tag 0).
    TPictureRect KeyFocus{};
    THintMark Hint{};
    // [1..8]: the ring around a red pellet that is the selected pawn's only
    // action, its area in board coordinates.
    std::array<TPictureRect, 9> PelletMarks{};
    // A won game (GameMode 0) whose board stays on show while the win is
    // told.
    bool WonGameShown = false;
    // The rings' colours, by TRingKind.
    std::array<TRingColour, 3> Rings = RingColours;

    // A pellet in use shows its single turns before the rules apply the
    // whole use: that cell's doors as shown.
    bool PelletTurns = false;
    TPoint PelletCell{};
    uint8_t PelletCellDoors = 0;
};

// Gives a move's ring that lies over a yellow pellet on the board, the
// pointer's, the keyboard's or the hint's, the picture MoveOverPelletTag.
void MarkMoveRingsOverPellets(TBoardScene& s);

}  // namespace torvanel
