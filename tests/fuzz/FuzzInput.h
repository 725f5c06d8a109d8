// The start of a fuzz input: a board drawn from a seed, some of its doors
// closed (pawns get boxed in and actions are given up), the side that
// begins, yellow pellets near the start cells or on theirs, and the red
// pellets held or not. Sparse boards and no red pellet make a side whose
// pawns cannot act, whose actions are given up, a common sight.
#pragma once

#include <cstddef>
#include <array>
#include <cstdint>

#include "rules/NewBoard.h"
#include "rules/Position.h"
#include "rules/Turn.h"

namespace torvanel::fuzz {

class TBytes {
public:
    TBytes(const uint8_t* data, size_t size) : Data(data), Size(size) {}
    bool Empty() const { return Pos >= Size; }
    uint8_t Next() { return Pos < Size ? Data[Pos++] : 0; }

private:
    const uint8_t* Data;
    size_t Size;
    size_t Pos = 0;
};

// Four bytes of board seed, a byte of flags (bit 0 green begins, bit 1
// yellow pellets near the start, bits 2..5 a count of edits, bit 6 the red
// pellets used up, so that a boxed-in pawn cannot act at all; bit 7 about
// half the doors closed), then two bytes for each edit: below 100 a cell and
// the doors it keeps; below 178 a pawn and its cell; else a yellow pellet
// and its cell, or, from 200, the side that holds it already (the game
// then begins at once). A pawn or a pellet goes to a free cell only.
inline TPosition StartPosition(TBytes& in, uint32_t& seed, uint8_t& flags) {
    seed = 0;
    for (int i = 0; i < 4; ++i) seed |= uint32_t(in.Next()) << (8 * i);
    flags = in.Next();
    TDoorGrid doors{};
    TRandom rng(seed);
    DrawNewDoors(doors, rng);
    if (flags & 128) {
        for (auto& row : doors)
            for (uint8_t& cell : row) cell &= uint8_t(rng.Random(8));
    }
    struct TEdit {
        uint8_t What, Arg;
    };
    std::array<TEdit, 15> edits{};
    const int count = (flags >> 2) & 15;
    for (int i = 0; i < count; ++i) {
        edits[i].What = in.Next();
        edits[i].Arg = in.Next();
        // Closing doors keeps the board one the game can show.
        if (edits[i].What < 100) doors[edits[i].What / 10][edits[i].What % 10] &= edits[i].Arg;
    }
    TPosition p = FreshPosition(doors, 1 + (flags & 1));
    if (flags & 2) {
        static constexpr TPoint Near[9] = {{0, 0}, {1, 1}, {2, 0}, {1, 2}, {2, 1}, {8, 8}, {7, 9}, {8, 7}, {7, 8}};
        for (int i = 1; i <= 8; ++i) p.State.YPelletsCoord[i] = Near[i];
    }
    if (flags & 64) {
        for (const int k : {3, 4, 7, 8}) p.State.ORPellets[k] = false;
    }
    TGameState& st = p.State;
    auto taken = [&](TPoint c) {
        for (int i = 1; i <= 4; ++i)
            if (st.PawnCoord[i] == c) return true;
        for (int i = 1; i <= 8; ++i)
            if (st.YPelletsCoord[i] == c) return true;
        return false;
    };
    for (int i = 0; i < count; ++i) {
        const TEdit e = edits[i];
        const TPoint c{e.Arg % 100 % 10, e.Arg % 100 / 10};
        if (e.What >= 178 && e.Arg >= 200) {
            // The pellet is held already: the side to begin has begun.
            TPoint& pellet = st.YPelletsCoord[1 + (e.What - 178) % 8];
            if (pellet.X <= 0) continue;
            const TPosition was = p;
            if (st.GameMode == 3) p = PositionToPlay(p);
            pellet.X = -pellet.X;
            ++st.Players[1 + (e.Arg & 1)].NbYPellets;
            if (!CheckPosition(p)) p = was;
            continue;
        }
        if (e.What < 100 || !IsBoardCell(c) || taken(c)) continue;
        TPoint& slot = e.What < 178 ? st.PawnCoord[1 + (e.What - 100) % 4] : st.YPelletsCoord[1 + (e.What - 178) % 8];
        const TPoint was = slot;
        slot = c;
        if (!CheckPosition(p)) slot = was;
    }
    return p;
}

// The side whose budget is spent, or given up, may still spend a yellow
// pellet until the other side begins: its box stays clickable.
inline bool LateYellowOffered(const TPosition& p) {
    const int32_t mode = p.State.GameMode;
    return (mode == 1 || mode == 2) && p.Side != mode && p.State.Players[mode].NbYPellets > 0;
}

// The position as the player sees it just before the action: the turn of
// the side begun, and the acting pawn selected (the window selects it
// first). A late yellow pellet changes nothing before it. toPlay is
// PositionToPlay(p), which a caller may have at hand.
inline TPosition SeenBefore(const TPosition& p, TPosition toPlay, const TTurnAction& a, bool late) {
    if (late) return p;
    if (a.Kind != TTurnActionKind::Yellow) toPlay.State.CurPawn = a.Pawn;
    return toPlay;
}

// The same written over out, whose storage is reused.
inline void SeenBefore(const TPosition& p, const TPosition& toPlay, const TTurnAction& a, bool late, TPosition& out) {
    out = late ? p : toPlay;
    if (!late && a.Kind != TTurnActionKind::Yellow) out.State.CurPawn = a.Pawn;
}

// The same, working out PositionToPlay(p) itself.
inline TPosition SeenBefore(const TPosition& p, const TTurnAction& a, bool late) {
    return late ? p : SeenBefore(p, PositionToPlay(p), a, late);
}

// Applies the action to the position seen before it; a late yellow pellet
// is spent by the side whose turn it was.
inline TAppliedTurnAction ApplySeen(TPosition& p, const TTurnAction& a, bool late) {
    if (late) p.Side = p.State.GameMode;
    return ApplyTurnAction(p, a);
}

// "Annuler" gives a used-up pellet back as the engine does, the first of its
// pair when that one is gone: which of the two is held is no part of what a
// player gets back, only how many.
inline TPosition PelletsByCount(TPosition p) {
    for (int first = 1; first <= 7; first += 2) {
        const int held = int(p.State.ORPellets[first]) + int(p.State.ORPellets[first + 1]);
        p.State.ORPellets[first] = held >= 1;
        p.State.ORPellets[first + 1] = held == 2;
    }
    return p;
}

}  // namespace torvanel::fuzz
