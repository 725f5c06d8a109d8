// The marks a picture of the board lays over the rules state: plain data
// that the engine fills and the painter reads.
#pragma once

#include <cstdint>

#include "rules/Types.h"

namespace torvanel {

struct TPictureRect {
    bool Visible = false;
    int32_t Tag = 0;
    TRectF Bounds;  // in board coordinates
    friend bool operator==(const TPictureRect&, const TPictureRect&) = default;
};

// What the board shows of a hint: a ring around the pawn to select, the
// action indicator over the cell (Tag 4, 5 or 6), the single turns still to
// make with a pellet (Badge.Tag), a ring around the pellet to click, and a
// frame around the yellow box to click.
struct THintMark {
    TPictureRect PawnRing, Indicator, Badge, PelletRing, YellowBox;
    bool Visible() const {
        return PawnRing.Visible || Indicator.Visible || Badge.Visible || PelletRing.Visible || YellowBox.Visible;
    }
    friend bool operator==(const THintMark&, const THintMark&) = default;
};

struct TRotateOverlay {
    bool Visible = false;
    TRectF Bounds;            // in board coordinates, before the turn
    float RotationAngle = 0;  // degrees, clockwise
};

}  // namespace torvanel
