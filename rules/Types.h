// Basic records shared by the rules, the engine and the view.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace torvanel {

struct TPoint {
    int32_t X = 0;
    int32_t Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TPointF {
    float X = 0;
    float Y = 0;
    friend bool operator==(const TPointF&, const TPointF&) = default;
};

struct TSizeF {
    float Width = 0;
    float Height = 0;
};

struct TRectF {
    float Left = 0;
    float Top = 0;
    float Width = 0;
    float Height = 0;
    float Right() const { return Left + Width; }
    float Bottom() const { return Top + Height; }
    friend bool operator==(const TRectF&, const TRectF&) = default;
};

enum TActionType : uint8_t {
    ActionNone = 0,
    ActionSelectPawn = 1,
    ActionTurnLeft = 2,
    ActionTurnRight = 3,
    ActionMove = 4,
    ActionYPellet = 5,
};

struct TAction {
    TActionType Action = ActionNone;
    TPoint CellCoord;
    int32_t Pawn = 0;
    int32_t Pellet = 0;
    friend bool operator==(const TAction&, const TAction&) = default;
};

using TActionList = std::vector<TAction>;

struct TPlayer {
    int32_t RemainingActions = 0;
    TActionList Actions;
    int32_t NbYPellets = 0;
    // Actions given up in the current turn because neither pawn could act.
    int32_t Passed = 0;
    friend bool operator==(const TPlayer&, const TPlayer&) = default;
};

// Rounds to the nearest integer, halves to the even integer (the default
// floating-point rounding mode), as every pixel conversion of the game does.
inline int32_t RoundEven(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

}  // namespace torvanel
