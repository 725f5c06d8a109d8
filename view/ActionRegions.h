// The hit regions of the actions offered to the selected pawn: the rules'
// offers, each with the pentagons the pointer can hit in window pixels.
#pragma once

#include <array>
#include <vector>

#include "rules/Actions.h"

namespace torvanel {

// A hit region field: not offered, offered but not built yet, or a built
// convex pentagon in window pixels. The entry owns its polygon.
class TRegion {
public:
    enum TState : uint8_t { None = 0, Allowed = 1, Built = 2 };

    TRegion() = default;
    static TRegion Offered() {
        TRegion r;
        r.State = Allowed;
        return r;
    }

    bool IsOffered() const { return State != None; }
    bool IsBuilt() const { return State == Built; }
    TState GetState() const { return State; }
    void Build(const std::array<TPoint, 5>& pts) {
        Points = pts;
        State = Built;
    }
    void Release() {
        if (State == Built) State = Allowed;
    }
    void Clear() { State = None; }
    const std::array<TPoint, 5>& Polygon() const { return Points; }
    // Inside or on the boundary; a field that is not built contains nothing.
    bool Contains(TPoint p) const;

private:
    TState State = None;
    std::array<TPoint, 5> Points{};
};

struct TCellActionRegion {
    TPoint CellCoord;
    TRegion TurnLeft;   // offered: the cell may be turned both ways
    TRegion TurnRight;  // built together with TurnLeft
    TRegion Move;
};

using TActionRegionList = std::vector<TCellActionRegion>;

struct TComputedActions {
    TActionRegionList List;
    bool OrangeUsable = false;  // some entry offers a turn
    bool RedUsable = false;     // the pawn's own cell may be turned
};

// The neighbours of the selected pawn that may be entered or turned, in the
// order upper-left, top, upper-right, lower-right, bottom, lower-left
// (PawnOffer's), none built yet. Empty when no pawn is selected.
TComputedActions ComputeActionList(const TGameState& s, bool pelletInUse);

// The same for the given pawn as if it were selected.
TComputedActions ComputeActionList(const TGameState& s, int32_t pawn, bool pelletInUse);

}  // namespace torvanel
