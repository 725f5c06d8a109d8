#include "ai/Evaluation.h"

#include <algorithm>

#include "rules/Turn.h"

namespace torvanel {

namespace {

struct TStep {
    int DX, DY;
    int GX, GY;         // byte holding the shared edge, relative to the cell left
    uint8_t GridBit;    // its bit there
    uint8_t EntryEdge;  // the shared edge in the mask of the cell entered
    uint8_t ExitEdge;   // the shared edge in the mask of the cell left
};

// The six neighbours; the edge as seen from both cells.
constexpr std::array<TStep, 6> Steps{{
    {0, -1, 0, -1, 4, EdgeLowerRight, EdgeUpperLeft},
    {1, -1, 1, -1, 2, EdgeBottom, EdgeTop},
    {1, 0, 1, 0, 1, EdgeLowerLeft, EdgeUpperRight},
    {0, 1, 0, 0, 4, EdgeUpperLeft, EdgeLowerRight},
    {-1, 1, 0, 0, 2, EdgeTop, EdgeBottom},
    {-1, 0, 0, 0, 1, EdgeUpperRight, EdgeLowerLeft},
}};

// Single turns, either way, that bring a door of the mask onto the edge:
// 0 when it is a door already, 9 when the mask has none.
struct TTurnsToDoor {
    std::array<std::array<uint8_t, 64>, 64> Table{};
    TTurnsToDoor() {
        for (int m = 0; m < 64; ++m)
            for (int e = 0; e < 6; ++e) {
                uint8_t best = 9;
                uint8_t left = uint8_t(m), right = uint8_t(m);
                for (uint8_t k = 0; k <= 3; ++k) {
                    if ((left >> e) & 1 || (right >> e) & 1) {
                        best = k;
                        break;
                    }
                    left = RotateCellDoors(left, true);
                    right = RotateCellDoors(right, false);
                }
                Table[m][1u << e] = best;
            }
    }
};
const TTurnsToDoor TurnsToDoor;

constexpr int Index(TPoint c) { return c.X + 10 * c.Y; }

// Reverse search from the goal over small integer costs (1 to 3): buckets by
// distance, each a short list in a fixed pool.
template <typename TCost>
void Search(const TDoorGrid& doors, TPoint goal, TDistanceMap& out, TCost cost) {
    out.fill(Unreachable);
    constexpr int MaxDist = 320, PoolSize = 1024;
    std::array<int16_t, MaxDist> head;
    head.fill(-1);
    std::array<int16_t, PoolSize> cell, next;
    int used = 0;
    auto push = [&](int c, int d) {
        if (used == PoolSize || d >= MaxDist) return;
        cell[used] = int16_t(c);
        next[used] = head[d];
        head[d] = int16_t(used++);
    };
    std::array<uint8_t, 100> masks{};
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            if (IsRotatable({x, y})) masks[x + 10 * y] = GetCellDoors(doors, {x, y});
    out[Index(goal)] = 0;
    push(Index(goal), 0);
    for (int d = 0; d < MaxDist; ++d) {
        for (int i = head[d]; i != -1; i = next[i]) {
            const int c = cell[i];
            if (out[c] != d) continue;
            const TPoint to{c % 10, c / 10};
            // Cells from which a step enters `to`.
            for (const TStep& st : Steps) {
                const TPoint from{to.X - st.DX, to.Y - st.DY};
                if (!IsBoardCell(from)) continue;
                const bool door = (doors[from.Y + st.GY][from.X + st.GX] & st.GridBit) != 0;
                const int w = cost(door, from, to, masks[Index(from)], masks[Index(to)], st);
                if (w <= 0) continue;
                const int f = Index(from);
                if (d + w < out[f]) {
                    out[f] = int16_t(d + w);
                    push(f, d + w);
                }
            }
        }
    }
}

}  // namespace

void ActionDistances(const TDoorGrid& doors, TPoint goal, TDistanceMap& out) {
    Search(doors, goal, out, [](bool door, TPoint from, TPoint to, uint8_t fromMask, uint8_t toMask, const TStep& st) {
        if (door) return 1;
        int turns = 9;
        if (IsRotatable(to) && toMask != 0) turns = TurnsToDoor.Table[toMask][st.EntryEdge];
        if (IsRotatable(from) && fromMask != 0) turns = std::min<int>(turns, TurnsToDoor.Table[fromMask][st.ExitEdge]);
        return turns == 9 ? 0 : 1 + std::min(turns, 2);
    });
}

void MoveDistances(const TDoorGrid& doors, TPoint goal, TDistanceMap& out) {
    Search(doors, goal, out, [](bool door, TPoint from, TPoint to, uint8_t, uint8_t, const TStep&) {
        return door || IsRotatable(from) || IsRotatable(to) ? 1 : 0;
    });
}

int32_t PairDistance(const TGameState& s, int32_t side, const TDistanceMap& toFirst, const TDistanceMap& toSecond) {
    const int32_t first = side == 1 ? 1 : 3;
    const int a = Index(s.PawnCoord[first]), b = Index(s.PawnCoord[first + 1]);
    return std::min(toFirst[a] + toSecond[b], toSecond[a] + toFirst[b]);
}

namespace {

// The goal cells of a side: the other side's start cells.
std::pair<TPoint, TPoint> Goals(int32_t side) {
    return side == 1 ? std::pair{PawnStartCells[3], PawnStartCells[4]}
                     : std::pair{PawnStartCells[1], PawnStartCells[2]};
}

}  // namespace

TSideDistances Distances(const TGameState& s) {
    TSideDistances out;
    TDistanceMap g1, g2;
    for (int32_t side = 1; side <= 2; ++side) {
        const auto [a, b] = Goals(side);
        ActionDistances(s.Doors, a, g1);
        ActionDistances(s.Doors, b, g2);
        out.Actions[side] = PairDistance(s, side, g1, g2);
    }
    return out;
}

int32_t MovesToWin(const TGameState& s, int32_t side) {
    TDistanceMap g1, g2;
    const auto [a, b] = Goals(side);
    MoveDistances(s.Doors, a, g1);
    MoveDistances(s.Doors, b, g2);
    return PairDistance(s, side, g1, g2);
}

int32_t EvaluateAfterTurn(const TPosition& p, int32_t side, const TEvalWeights& w) {
    const TGameState& s = p.State;
    if (HasWon(s, side)) return WinScore;
    const int32_t other = 3 - side;
    const TSideDistances d = Distances(s);
    int32_t score = w.Distance * (d.Actions[other] - d.Actions[side]);
    score += w.Yellow * (s.Players[side].NbYPellets - s.Players[other].NbYPellets);
    score += w.Orange * (PelletsHeld(p, side, 0) - PelletsHeld(p, other, 0));
    score += w.Red * (PelletsHeld(p, side, 1) - PelletsHeld(p, other, 1));
    // The other side's next budget: 3, or 4 on its first turn, and its yellow pellets.
    const int32_t budget = 3 - std::min(s.Players[other].RemainingActions, 0) + s.Players[other].NbYPellets;
    if (d.Actions[other] <= budget) score -= w.Threat * (budget + 1 - d.Actions[other]);
    return score;
}

int32_t PathDifference(const TPosition& p, int32_t side) {
    if (HasWon(p.State, side)) return WinScore;
    const TSideDistances d = Distances(p.State);
    return d.Actions[3 - side] - d.Actions[side];
}

}  // namespace torvanel
