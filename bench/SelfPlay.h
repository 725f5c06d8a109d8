// A seeded random player for the benchmarks: it drives the engine through
// the window's entry points (pointer moves, presses and releases at pixel
// positions, the yellow boxes, "Annuler", "Jouer"), animations off, and
// counts every call as one engine event.
#pragma once

#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "play/Engine.h"

namespace torvanel::bench {

// A window stand-in: a board of a given size, every question answered yes.
class TBenchHost : public IEngineHost {
public:
    TWindowSize Size{960, 672, 960, 672};
    TPointF Pointer{-1, -1};
    int Wins = 0;

    int ShowMsg(const std::string&, TMsgType type) override {
        if (type == mtFlag) ++Wins;
        return mrYes;
    }
    TPointF PointerPosition() override { return Pointer; }
    void Invalidate(const TRectF&) override {}
    void InvalidateBoard() override {}
    TWindowSize GetWindowSize() override { return Size; }
    void SetWindowSize(int32_t w, int32_t h) override { Size = {w, h, float(w), float(h)}; }
};

class TSelfPlay {
public:
    explicit TSelfPlay(TBenchHost& host, uint32_t seed, bool animations = false) : Engine(host), Rng(seed), Host(host) {
        Engine.FormShow(seed);
        Engine.Controls.cbAnimationChecked = animations;
        NewBoard();
    }

    TTorvanelEngine Engine;
    uint64_t Events = 0;

    void NewBoard() {
        Engine.btnPlayClick();
        ++Events;
    }

    // One choice of the player: a click, a yellow pellet or an undo.
    void Step() {
        const TGameState& s = Engine.State;
        if (s.GameMode == gmNoGame) {
            NewBoard();
            return;
        }
        const bool playing = SidePlays(s.GameMode) && s.Players[s.GameMode].RemainingActions > 0;
        if (!playing || s.CurPawn == 0) {
            SelectPawn(s.GameMode == gmFreshBoard ? 1 + int(Rng() % 2)
                                                  : (playing ? s.GameMode : OtherSide(s.GameMode)));
            return;
        }
        const uint32_t roll = Rng() % 100;
        if (roll < 3 && Engine.Controls.btnUndoEnabled) {
            Engine.btnUndoClick();
            ++Events;
            return;
        }
        const TBoxControl& box = s.GameMode == gmBlue ? Engine.Controls.pbYPelletB : Engine.Controls.pbYPelletG;
        if (roll < 10 && box.Cursor == crHandPoint && s.Players[s.GameMode].NbYPellets > 0) {
            Engine.pbYPelletClick(s.GameMode);
            ++Events;
            return;
        }
        if (roll < 15 && !MustSwitchPawn(s, Engine.RedHeld())) {
            SelectPawn(s.GameMode);
            return;
        }
        if (!ClickOffered()) {
            // Nothing offered: the other pawn, an undo, or a new board.
            const int stuck = ++Stuck;
            if (!MustSwitchPawn(s, Engine.RedHeld()) && stuck < 4) {
                SelectPawn(s.GameMode);
            } else if (Engine.Controls.btnUndoEnabled && stuck < 8) {
                Engine.btnUndoClick();
                ++Events;
            } else {
                Stuck = 0;
                NewBoard();
            }
            return;
        }
        Stuck = 0;
    }

    // Plays until one side wins; gives up after maxEvents.
    void PlayGame(uint64_t maxEvents = 2'000'000) {
        const int before = Host.Wins;
        const uint64_t start = Events;
        while (Host.Wins == before && Events - start < maxEvents) Step();
    }

private:
    void Click(TPoint p) {
        Host.Pointer = {float(p.X), float(p.Y)};
        Engine.FormMouseMove(0, float(p.X), float(p.Y));
        Engine.FormMouseDown(mbLeft, ssLeft, float(p.X), float(p.Y));
        Engine.FormMouseUp();
        Events += 3;
    }

    // A pawn of the side, preferring one that has not reached its goal.
    void SelectPawn(int side) {
        const int first = FirstPawnOf(side);
        int pawn = first + int(Rng() % 2);
        if (pawn == Engine.State.CurPawn || (OnGoal(pawn) && Rng() % 4 != 0)) pawn = OtherPawn(pawn);
        Click(Engine.Geometry.CellToPixel(Engine.State.PawnCoord[pawn]));
    }

    static int Distance(TPoint a, TPoint b) {
        const int dx = a.X - b.X, dy = a.Y - b.Y;
        return (std::abs(dx) + std::abs(dy) + std::abs(dx + dy)) / 2;
    }

    // Distance to the nearer goal cell the other pawn of the side leaves free.
    int GoalDistance(int pawn, TPoint c) const {
        const int goal = SideOfPawn(pawn) == 1 ? 3 : 1;
        const TPoint other = Engine.State.PawnCoord[OtherPawn(pawn)];
        int best = 1000;
        for (int g = goal; g <= goal + 1; ++g)
            if (!(PawnStartCells[g] == other)) best = std::min(best, Distance(c, PawnStartCells[g]));
        return best;
    }

    bool OnGoal(int pawn) const { return GoalDistance(pawn, Engine.State.PawnCoord[pawn]) == 0; }

    static TPoint Centre(const TRegion& r) {
        TPoint c;
        for (const TPoint& p : r.Polygon()) c = {c.X + p.X, c.Y + p.Y};
        return {c.X / 5, c.Y / 5};
    }

    // Clicks one of the offered moves and turns; moves toward the goal are
    // preferred, so that games come to an end.
    bool ClickOffered() {
        const TActionRegionList& list = Engine.ActionRegionList;
        Choices.clear();
        const int pawn = Engine.State.CurPawn;
        const int here = GoalDistance(pawn, Engine.State.PawnCoord[pawn]);
        TPoint forward{-1, -1};
        for (const auto& e : list) {
            if (e.Move.IsBuilt()) {
                Choices.push_back(Centre(e.Move));
                if (GoalDistance(pawn, e.CellCoord) < here) forward = Choices.back();
            }
            if (e.TurnLeft.IsBuilt()) Choices.push_back(Centre(e.TurnLeft));
            if (e.TurnRight.IsBuilt()) Choices.push_back(Centre(e.TurnRight));
        }
        if (Choices.empty()) return false;
        Click(forward.X >= 0 && Rng() % 100 < 60 ? forward : Choices[Rng() % Choices.size()]);
        return true;
    }

    std::mt19937 Rng;
    TBenchHost& Host;
    std::vector<TPoint> Choices;
    int Stuck = 0;
};

}  // namespace torvanel::bench
