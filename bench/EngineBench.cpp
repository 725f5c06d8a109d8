// Speed of the engine paths that run on every board, click and pointer move.
#include <benchmark/benchmark.h>

#include "SelfPlay.h"

using namespace torvanel;
using namespace torvanel::bench;

namespace {

// A game under way on the 960 x 672 board of a 1920 x 1080 screen: a pawn
// selected mid-turn, with at least three neighbours offered.
struct TMidGame {
    TBenchHost Host;
    TSelfPlay Play{Host, 2024};
    TTorvanelEngine& Engine = Play.Engine;

    TMidGame() {
        for (int i = 0; i < 400 || !Typical(); ++i) Play.Step();
    }

    bool Typical() const {
        const TGameState& s = Engine.State;
        return SidePlays(s.GameMode) && s.CurPawn != 0 && s.Players[s.GameMode].RemainingActions > 0 &&
               Engine.ActionRegionList.size() >= 3;
    }
};

void BM_NewBoard(benchmark::State& st) {
    TDoorGrid doors{};
    TRandom rng(7);
    for (auto _ : st) {
        DrawNewDoors(doors, rng);
        benchmark::DoNotOptimize(doors);
    }
}
BENCHMARK(BM_NewBoard);

// "Jouer" on a fresh board: new doors, pellets and pawns, nothing offered.
void BM_NewGame(benchmark::State& st) {
    TMidGame f;
    f.Engine.Session.SetUp().GameMode = gmFreshBoard;  // a fresh board asks no question
    for (auto _ : st) {
        f.Engine.btnPlayClick();
        benchmark::DoNotOptimize(f.Engine.State.Doors.data());
    }
}
BENCHMARK(BM_NewGame);

// The offered actions of the selected pawn and their hit regions.
void BM_ComputeActions(benchmark::State& st) {
    TMidGame f;
    for (auto _ : st) {
        f.Engine.ComputeActions();
        benchmark::DoNotOptimize(f.Engine.ActionRegionList.data());
    }
    st.counters["offered"] = double(f.Engine.ActionRegionList.size());
}
BENCHMARK(BM_ComputeActions);

// One pointer position per call, taken in turn from a grid over the board
// and around the selected pawn, where the regions are.
void BM_UpdateHover(benchmark::State& st) {
    TMidGame f;
    std::vector<TPoint> points;
    const TPoint pawn = f.Engine.Geometry.CellToPixel(f.Engine.State.PawnCoord[f.Engine.State.CurPawn]);
    for (int y = 0; y < 672; y += 21)
        for (int x = 0; x < 960; x += 30) points.push_back({x, y});
    for (int dy = -80; dy <= 80; dy += 5)
        for (int dx = -80; dx <= 80; dx += 5) points.push_back({pawn.X + dx, pawn.Y + dy});
    size_t i = 0;
    for (auto _ : st) {
        const TPoint p = points[i];
        f.Engine.UpdateHover(p.X, p.Y);
        benchmark::DoNotOptimize(f.Engine.PendingAction);
        if (++i == points.size()) i = 0;
    }
}
BENCHMARK(BM_UpdateHover);

// A sweep of pointer moves over the whole board, through the window's entry.
void BM_PointerSweep(benchmark::State& st) {
    TMidGame f;
    for (auto _ : st) {
        for (int y = 0; y < 672; y += 8)
            for (int x = 0; x < 960; x += 8) f.Engine.FormMouseMove(0, float(x), float(y));
    }
    st.SetItemsProcessed(st.iterations() * (672 / 8) * (960 / 8));
}
BENCHMARK(BM_PointerSweep);

void BM_EngineLayout(benchmark::State& st) {
    TMidGame f;
    for (auto _ : st) f.Engine.tResizeTimer();
}
BENCHMARK(BM_EngineLayout);

// Complete games of the random player, animations off, from a new board to a
// win: items per second are engine events per second.
void BM_SelfPlayGame(benchmark::State& st) {
    TBenchHost host;
    TSelfPlay play(host, 99);
    uint64_t events = 0;
    const int winsBefore = host.Wins;
    for (auto _ : st) {
        const uint64_t before = play.Events;
        play.PlayGame();
        events += play.Events - before;
    }
    st.SetItemsProcessed(int64_t(events));
    st.counters["events/game"] = double(events) / double(st.iterations());
    st.counters["won"] = double(host.Wins - winsBefore) / double(st.iterations());
}
BENCHMARK(BM_SelfPlayGame)->Unit(benchmark::kMillisecond);

}  // namespace
