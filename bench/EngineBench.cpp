// Speed of the engine paths that run on every board, click and pointer move.
#include <benchmark/benchmark.h>

#include "play/Engine.h"

using namespace torvanel;

namespace {

class TNullHost : public IEngineHost {
public:
    int ShowMsg(const std::string&, TMsgType) override { return mrYes; }
    TPointF PointerPosition() override { return {-1, -1}; }
    void Invalidate(const TRectF&) override {}
    void InvalidateBoard() override {}
    TWindowSize GetWindowSize() override { return {1296, 759, 1280, 720}; }
    void SetWindowSize(int32_t, int32_t) override {}
};

struct TEngineFixture {
    TNullHost Host;
    TTorvanelEngine Engine{Host};
    TEngineFixture() {
        Engine.FormShow(12345);
        Engine.btnPlayClick();
        const TPoint p = Engine.Geometry.CellToPixel(Engine.State.PawnCoord[1]);
        Engine.FormMouseMove(0, float(p.X), float(p.Y));
        Engine.FormMouseDown(mbLeft, ssLeft, float(p.X), float(p.Y));
        Engine.FormMouseUp();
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

void BM_ComputeActions(benchmark::State& st) {
    TEngineFixture f;
    for (auto _ : st) {
        f.Engine.ComputeActions();
        benchmark::DoNotOptimize(f.Engine.ActionRegionList.data());
    }
}
BENCHMARK(BM_ComputeActions);

// A sweep of pointer moves over the whole board.
void BM_PointerSweep(benchmark::State& st) {
    TEngineFixture f;
    for (auto _ : st) {
        for (int y = 0; y < 720; y += 9)
            for (int x = 0; x < 1280; x += 9) f.Engine.FormMouseMove(0, float(x), float(y));
    }
    st.SetItemsProcessed(st.iterations() * (720 / 9 + 1) * (1280 / 9 + 1));
}
BENCHMARK(BM_PointerSweep);

void BM_Layout(benchmark::State& st) {
    TEngineFixture f;
    for (auto _ : st) f.Engine.tResizeTimer();
}
BENCHMARK(BM_Layout);

}  // namespace
