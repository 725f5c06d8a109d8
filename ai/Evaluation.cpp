#include "ai/Evaluation.h"

#include <algorithm>
#include <memory>

#include "rules/Actions.h"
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

using TMasks = std::array<uint8_t, 100>;

// The six-door masks of the rotatable cells, 0 elsewhere.
void ReadMasks(const TDoorGrid& doors, TMasks& masks) {
    masks.fill(0);
    for (int y = 1; y <= 8; ++y)
        for (int x = 1; x <= 8; ++x) masks[size_t(x + 10 * y)] = GetCellDoors(doors, {x, y});
}

// The cost of each step of the board, cell by cell and direction by
// direction (the order of Steps): 0 where it cannot be taken.
using TStepCosts = std::array<std::array<uint8_t, 6>, 100>;

// The cell entered by each step, or -1 off the board.
struct TStepTargets {
    std::array<std::array<int8_t, 6>, 100> To{};
    TStepTargets() {
        for (int c = 0; c < 100; ++c)
            for (size_t k = 0; k < 6; ++k) {
                const TPoint from{c % 10, c / 10}, to{from.X + Steps[k].DX, from.Y + Steps[k].DY};
                To[size_t(c)][k] = IsBoardCell(from) && IsBoardCell(to) ? int8_t(Index(to)) : int8_t(-1);
            }
    }
};
const TStepTargets StepTargets;

template <typename TCost>
void StepCosts(const TDoorGrid& doors, const TMasks& masks, TStepCosts& out, TCost cost) {
    for (int c = 0; c < 100; ++c)
        for (size_t k = 0; k < 6; ++k) {
            const int t = StepTargets.To[size_t(c)][k];
            if (t < 0) {
                out[size_t(c)][k] = 0;
                continue;
            }
            const TStep& st = Steps[k];
            const TPoint from{c % 10, c / 10}, to{t % 10, t / 10};
            const bool door = (doors[size_t(from.Y + st.GY)][size_t(from.X + st.GX)] & st.GridBit) != 0;
            out[size_t(c)][k] = uint8_t(cost(door, from, to, masks[size_t(c)], masks[size_t(t)], st));
        }
}

// Reverse search from the goal over small integer costs (1 to 3): buckets by
// distance, each a short list in a fixed pool. Distances beyond MaxDist
// count as unreachable.
void Search(const TStepCosts& costs, TPoint goal, TDistanceMap& out) {
    out.fill(Unreachable);
    constexpr int MaxDist = 240, PoolSize = 1024;
    std::array<int16_t, MaxDist> head;
    head.fill(-1);
    std::array<int16_t, PoolSize> cell, next;
    int used = 0;
    auto push = [&](int c, int d) {
        if (used == PoolSize) return;
        cell[size_t(used)] = int16_t(c);
        next[size_t(used)] = head[size_t(d)];
        head[size_t(d)] = int16_t(used++);
    };
    out[size_t(Index(goal))] = 0;
    push(Index(goal), 0);
    for (int d = 0; d < MaxDist; ++d) {
        for (int i = head[size_t(d)]; i != -1; i = next[size_t(i)]) {
            const int c = cell[size_t(i)];
            if (out[size_t(c)] != d) continue;
            // The step in direction k enters c from the cell the opposite step reaches.
            for (size_t k = 0; k < 6; ++k) {
                const int f = StepTargets.To[size_t(c)][(k + 3) % 6];
                if (f < 0) continue;
                const int w = costs[size_t(f)][k];
                if (w == 0) continue;
                if (d + w < out[size_t(f)] && d + w < MaxDist) {
                    out[size_t(f)] = int16_t(d + w);
                    push(f, d + w);
                }
            }
        }
    }
}

struct TActionCost {
    int operator()(bool door, TPoint from, TPoint to, uint8_t fromMask, uint8_t toMask, const TStep& st) const {
        if (door) return 1;
        int turns = 9;
        if (IsRotatable(to) && toMask != 0) turns = TurnsToDoor.Table[toMask][st.EntryEdge];
        if (IsRotatable(from) && fromMask != 0) turns = std::min<int>(turns, TurnsToDoor.Table[fromMask][st.ExitEdge]);
        if (turns != 9) return 1 + std::min(turns, 2);
        // A cell of six walls gets a door again when a neighbour turns one
        // onto their shared edge: a long way round, not a dead end.
        return IsRotatable(from) || IsRotatable(to) ? 4 : 0;
    }
};

struct TMoveCost {
    int operator()(bool door, TPoint from, TPoint to, uint8_t, uint8_t, const TStep&) const {
        return door || IsRotatable(from) || IsRotatable(to) ? 1 : 0;
    }
};

// The grid bits of the edges between two rim cells: the only ones that never
// change in a game, and all that MoveDistances reads.
struct TRimEdges {
    TDoorGrid Bits{};
    TRimEdges() {
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                const TPoint c{x, y};
                if (!IsBoardCell(c) || IsRotatable(c)) continue;
                // The lower edges stored in the cell's byte: lower-left, bottom, lower-right.
                const TPoint lower[3] = {{x - 1, y}, {x - 1, y + 1}, {x, y + 1}};
                for (int k = 0; k < 3; ++k)
                    if (IsBoardCell(lower[k]) && !IsRotatable(lower[k])) Bits[size_t(y)][size_t(x)] |= uint8_t(1 << k);
            }
    }
};
const TRimEdges RimEdges;

}  // namespace

void ActionDistances(const TDoorGrid& doors, TPoint goal, TDistanceMap& out) {
    TMasks masks;
    ReadMasks(doors, masks);
    TStepCosts costs;
    StepCosts(doors, masks, costs, TActionCost{});
    Search(costs, goal, out);
}

void MoveDistances(const TDoorGrid& doors, TPoint goal, TDistanceMap& out) {
    const TMasks masks{};
    TStepCosts costs;
    StepCosts(doors, masks, costs, TMoveCost{});
    Search(costs, goal, out);
}

int32_t PairDistance(const TGameState& s, int32_t side, const TDistanceMap& toFirst, const TDistanceMap& toSecond) {
    const int32_t first = FirstPawnOf(side);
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

namespace {

// The cached maps of a door grid: [side][goal].
struct TGoalMaps {
    TDistanceMap Maps[3][2];
};

void Assign(TSideDistances& out, int32_t side, const int32_t d[2][2]) {
    // d[pawn][goal]: the cheaper of the two assignments.
    const int32_t straight = d[0][0] + d[1][1], crossed = d[0][1] + d[1][0];
    if (straight <= crossed) {
        out.Pawns[side][0] = d[0][0];
        out.Pawns[side][1] = d[1][1];
    } else {
        out.Pawns[side][0] = d[0][1];
        out.Pawns[side][1] = d[1][0];
    }
    out.Actions[side] = out.Pawns[side][0] + out.Pawns[side][1];
}

// The actions a pawn on `c` needs to reach the goal of `map` when it cannot
// turn its own cell: its first step is through a door or a turn of the cell
// it enters.
int32_t WithoutOwnTurn(const TDoorGrid& doors, TPoint c, const TDistanceMap& map) {
    const int from = Index(c);
    if (map[size_t(from)] == 0 || !IsRotatable(c)) return map[size_t(from)];
    int32_t best = Unreachable;
    for (size_t k = 0; k < 6; ++k) {
        const int t = StepTargets.To[size_t(from)][k];
        if (t < 0 || map[size_t(t)] >= Unreachable) continue;
        const TStep& st = Steps[k];
        const TPoint to{t % 10, t / 10};
        int32_t cost = 0;
        if ((doors[size_t(c.Y + st.GY)][size_t(c.X + st.GX)] & st.GridBit) != 0)
            cost = 1;
        else if (IsRotatable(to)) {
            const uint8_t mask = GetCellDoors(doors, to);
            const int turns = mask != 0 ? TurnsToDoor.Table[mask][st.EntryEdge] : 9;
            if (turns != 9) cost = 1 + std::min(turns, 2);
        }
        if (cost != 0) best = std::min(best, cost + map[size_t(t)]);
    }
    return best;
}

}  // namespace

int32_t RaceTime(int32_t first, int32_t second) {
    const int32_t m = std::max(first, second);
    return std::max(first + second, m + (m + 1) / 2);
}

namespace {

const TGoalMaps& GoalMaps(const TDoorGrid& doors) {
    // Moves leave the doors as they are: the four maps of the last few door
    // grids are kept, per thread, in a small direct-mapped table. The table
    // (80 kB) is made by the first evaluation in a thread: as a thread-local
    // array it would be zeroed in every thread of the program, the window
    // system's and the painting's included, which never evaluate.
    struct TEntry {
        TDoorGrid Doors{};
        bool Valid = false;
        TGoalMaps Maps;
    };
    constexpr size_t Entries = 64;
    using TTable = std::array<TEntry, Entries>;
    thread_local std::unique_ptr<TTable> cache;
    if (!cache) cache = std::make_unique<TTable>();
    uint64_t h = 0xcbf29ce484222325ull;
    for (const auto& row : doors)
        for (const uint8_t b : row) h = (h ^ b) * 0x100000001b3ull;
    TEntry& e = (*cache)[(h ^ (h >> 29)) % Entries];
    if (!e.Valid || !(e.Doors == doors)) {
        TMasks masks;
        ReadMasks(doors, masks);
        TStepCosts costs;
        StepCosts(doors, masks, costs, TActionCost{});
        for (int32_t side = 1; side <= 2; ++side) {
            const auto [a, b] = Goals(side);
            Search(costs, a, e.Maps.Maps[side][0]);
            Search(costs, b, e.Maps.Maps[side][1]);
        }
        e.Doors = doors;
        e.Valid = true;
    }
    return e.Maps;
}

// Each side's pawns, the cheaper assignment; a side without its own-cell
// turn leaves its pawns' cells through a door or a turn of the cell entered.
TSideDistances PawnDistances(const TGameState& s, const std::array<bool, 3>& ownTurn) {
    const TGoalMaps& maps = GoalMaps(s.Doors);
    TSideDistances out;
    for (int32_t side = 1; side <= 2; ++side) {
        const int32_t first = FirstPawnOf(side);
        int32_t d[2][2];
        for (int32_t k = 0; k < 2; ++k)
            for (int32_t g = 0; g < 2; ++g) {
                const TPoint c = s.PawnCoord[first + k];
                const TDistanceMap& map = maps.Maps[side][g];
                d[k][g] = ownTurn[size_t(side)] ? map[size_t(Index(c))] : WithoutOwnTurn(s.Doors, c, map);
            }
        Assign(out, side, d);
    }
    return out;
}

}  // namespace

TSideDistances Distances(const TGameState& s) { return PawnDistances(s, {true, true, true}); }

TSideDistances Distances(const TPosition& p) {
    return PawnDistances(p.State, {false, SideHoldsRed(p.State.ORPellets, 1), SideHoldsRed(p.State.ORPellets, 2)});
}

int32_t MovesToWin(const TGameState& s, int32_t side) {
    // The rim walls stay for the whole game: the maps of the last board
    // are kept, per thread.
    struct TCache {
        TDoorGrid Rim{};
        bool Valid = false;
        TDistanceMap Maps[3][2];
    };
    thread_local TCache cache;
    TDoorGrid rim;
    for (size_t y = 0; y < 10; ++y)
        for (size_t x = 0; x < 10; ++x) rim[y][x] = s.Doors[y][x] & RimEdges.Bits[y][x];
    if (!cache.Valid || !(cache.Rim == rim)) {
        const TMasks masks{};  // the move bound reads no mask
        TStepCosts costs;
        StepCosts(rim, masks, costs, TMoveCost{});
        for (int32_t k = 1; k <= 2; ++k) {
            const auto [a, b] = Goals(k);
            Search(costs, a, cache.Maps[k][0]);
            Search(costs, b, cache.Maps[k][1]);
        }
        cache.Rim = rim;
        cache.Valid = true;
    }
    return PairDistance(s, side, cache.Maps[side][0], cache.Maps[side][1]);
}

namespace {

// What the side loses to pawns of the other side standing on its goal cells.
int32_t BlockedGoals(const TGameState& s, int32_t side, const TEvalWeights& w) {
    const auto [a, b] = Goals(side);
    const int32_t first = FirstPawnOf(OtherSide(side));
    int32_t cost = 0;
    for (int32_t pawn = first; pawn <= first + 1; ++pawn) {
        const TPoint c = s.PawnCoord[pawn];
        if (!(c == a) && !(c == b)) continue;
        cost += w.Blocked;
        const TPawnOffer offered = PawnOffer(s, pawn, false);
        bool door = false;
        for (size_t i = 0; i < offered.Count; ++i) door = door || offered.Cells[i].Move;
        if (!door) cost += w.Walled;
    }
    return cost;
}

}  // namespace

int32_t EvaluateAfterTurn(const TPosition& p, int32_t side, const TEvalWeights& w) {
    const TGameState& s = p.State;
    if (HasWon(s, side)) return WinScore;
    const int32_t other = OtherSide(side);
    const TSideDistances d = Distances(p);
    int32_t score =
        w.Distance * (RaceTime(d.Pawns[other][0], d.Pawns[other][1]) - RaceTime(d.Pawns[side][0], d.Pawns[side][1]));
    score += w.Yellow * (s.Players[side].NbYPellets - s.Players[other].NbYPellets);
    score += w.Orange * (PelletsHeld(p, side, 0) - PelletsHeld(p, other, 0));
    score += w.Red * (PelletsHeld(p, side, 1) - PelletsHeld(p, other, 1));
    // The other side's next budget: 3, or 4 on its first turn, and its yellow pellets.
    const int32_t budget = 3 - std::min(s.Players[other].RemainingActions, 0) + s.Players[other].NbYPellets;
    // No threat while a pawn of the side stands on one of the other side's
    // goal cells: it stays there for the whole of the other side's turn.
    const auto [goalA, goalB] = Goals(other);
    const int32_t mine = FirstPawnOf(side);
    bool goalHeld = false;
    for (int32_t pawn = mine; pawn <= mine + 1; ++pawn)
        goalHeld = goalHeld || s.PawnCoord[pawn] == goalA || s.PawnCoord[pawn] == goalB;
    if (!goalHeld && HomeWithin(d.Pawns[other][0], d.Pawns[other][1], budget))
        score -= w.Threat * (budget + 1 - d.Actions[other]);
    return score - BlockedGoals(s, side, w);
}

int32_t PathDifference(const TPosition& p, int32_t side) {
    if (HasWon(p.State, side)) return WinScore;
    const TSideDistances d = Distances(p.State);
    return d.Actions[OtherSide(side)] - d.Actions[side];
}

}  // namespace torvanel
