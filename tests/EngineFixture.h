// An engine on a 1280 x 720 board, driven the way the window drives it:
// pointer moves and presses at pixel positions, button clicks, and the timer
// and animation handlers fired in the window's order.
#pragma once

#include <gtest/gtest.h>

#include <ostream>

#include "FakeHost.h"
#include "play/Clock.h"
#include "play/Engine.h"

namespace torvanel {

// Readable failure output for the records of the game.
inline void PrintTo(const TPoint& p, std::ostream* os) { *os << "(" << p.X << "," << p.Y << ")"; }

inline void PrintTo(const TAction& a, std::ostream* os) {
    static const char* const names[] = {"None", "SelectPawn", "TurnLeft", "TurnRight", "Move", "YPellet"};
    *os << "{" << (a.Action <= ActionYPellet ? names[a.Action] : "?") << " ";
    PrintTo(a.CellCoord, os);
    *os << " pawn " << a.Pawn << " pellet " << a.Pellet << "}";
}

inline void PrintTo(const TPlayer& p, std::ostream* os) {
    *os << "{remaining " << p.RemainingActions << ", yellow " << p.NbYPellets << ", log [";
    for (const auto& a : p.Actions) PrintTo(a, os);
    *os << "]}";
}

inline void PrintTo(const TRectF& r, std::ostream* os) {
    *os << "{" << r.Left << ", " << r.Top << ", " << r.Width << " x " << r.Height << "}";
}

// The edge between two neighbouring cells is stored in the byte of the cell
// for which it is a lower edge.
inline uint8_t LowerEdgeBit(TPoint a, TPoint b) {
    const int dx = b.X - a.X, dy = b.Y - a.Y;
    if (dx == -1 && dy == 0) return 1;
    if (dx == -1 && dy == 1) return 2;
    if (dx == 0 && dy == 1) return 4;
    return 0;
}

inline uint8_t* EdgeByte(TDoorGrid& doors, TPoint a, TPoint b, uint8_t& bit) {
    if ((bit = LowerEdgeBit(a, b)) != 0) return &doors[a.Y][a.X];
    if ((bit = LowerEdgeBit(b, a)) != 0) return &doors[b.Y][b.X];
    ADD_FAILURE() << "cells (" << a.X << "," << a.Y << ") and (" << b.X << "," << b.Y << ") are not neighbours";
    static uint8_t scratch;
    return &scratch;
}

inline void SetEdge(TDoorGrid& doors, TPoint a, TPoint b, bool door) {
    uint8_t bit = 0;
    uint8_t* byte = EdgeByte(doors, a, b, bit);
    *byte = door ? (*byte | bit) : (*byte & ~bit);
}

inline bool IsDoor(TDoorGrid doors, TPoint a, TPoint b) {
    uint8_t bit = 0;
    return (*EdgeByte(doors, a, b, bit) & bit) != 0;
}

class EngineTest : public ::testing::Test {
protected:
    FakeHost Host;
    TTorvanelEngine Engine{Host};
    TGameState& S = Engine.Session.SetUp();

    // Shows the window (first layout) and draws a fresh board.
    // A table of cases may start a game over one already under way: the
    // players agree to abandon it.
    void StartGame(uint32_t seed = 1) {
        EXPECT_FALSE(Engine.Animating || Engine.PelletInUse()) << "a new game cannot start now";
        Engine.FormShow(seed);
        if (S.GameMode == 1 || S.GameMode == 2) Host.Answers.push_front(mrYes);
        Engine.btnPlayClick();
        EXPECT_EQ(S.GameMode, 3);
        Host.Messages.clear();
        Host.Invalidated.clear();
    }

    // A fresh board whose every edge is a wall, to be opened edge by edge.
    void StartWalledGame(uint32_t seed = 1) {
        StartGame(seed);
        S.Doors = {};
    }

    void SetAnimations(bool on) { Engine.Controls.cbAnimationChecked = on; }

    void SetEdge(TPoint a, TPoint b, bool door) { torvanel::SetEdge(S.Doors, a, b, door); }
    void OpenEdge(TPoint a, TPoint b) { torvanel::SetEdge(S.Doors, a, b, true); }
    bool IsDoor(TPoint a, TPoint b) { return torvanel::IsDoor(S.Doors, a, b); }

    // Points on the 1280 x 720 board (SideSize 40): the centre of a cell lies
    // in its Move region, its upper left in TurnLeft, its upper right in TurnRight.
    TPointF MovePoint(TPoint cell) const {
        const TPoint c = Engine.Geometry.CellToPixel(cell);
        return {float(c.X), float(c.Y)};
    }
    TPointF TurnLeftPoint(TPoint cell) const {
        const TPointF c = MovePoint(cell);
        return {c.X - 10, c.Y - 25};
    }
    TPointF TurnRightPoint(TPoint cell) const {
        const TPointF c = MovePoint(cell);
        return {c.X + 10, c.Y - 25};
    }
    TPointF TurnPoint(TPoint cell, bool right) const { return right ? TurnRightPoint(cell) : TurnLeftPoint(cell); }
    TPointF PawnPoint(int pawn) const { return MovePoint(S.PawnCoord[pawn]); }

    void Hover(TPointF p) {
        Host.Pointer = p;
        Engine.FormMouseMove(0, p.X, p.Y);
    }
    void Press(TPointF p) { Engine.FormMouseDown(mbLeft, ssLeft, p.X, p.Y); }
    void Release() { Engine.FormMouseUp(); }
    void Click(TPointF p) {
        Hover(p);
        Press(p);
        Release();
    }

    // Runs the steps of the action under way as the window would, until
    // nothing runs any more.
    void RunAnimations() {
        TEngineClock clock(Engine);
        for (int guard = 0; guard < 10000; ++guard)
            if (!clock.Step()) return;
        FAIL() << "the animations never came to rest";
    }

    void SelectPawn(int pawn) { Click(PawnPoint(pawn)); }
    void MoveTo(TPoint cell) {
        Click(MovePoint(cell));
        RunAnimations();
    }
    void TurnLeft(TPoint cell) {
        Click(TurnLeftPoint(cell));
        RunAnimations();
    }
    void TurnRight(TPoint cell) {
        Click(TurnRightPoint(cell));
        RunAnimations();
    }
    void Undo() {
        Engine.btnUndoClick();
        RunAnimations();
    }

    const TCellActionRegion* EntryFor(TPoint cell) const {
        for (const auto& e : Engine.ActionRegionList)
            if (e.CellCoord == cell) return &e;
        return nullptr;
    }

    TPlayer& Side(int side) { return S.Players[side]; }
    const TActionList& Log(int side) { return S.Players[side].Actions; }
};

}  // namespace torvanel
