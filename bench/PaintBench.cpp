// Speed of the board's painting, offscreen into a QImage with the raster
// engine, in the format of the window's backing store.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <memory>

#include <sys/resource.h>

#include "SelfPlay.h"
#include "play/Clock.h"
#include "play/Scene.h"
#include "shell/TorvanelMain.h"
#include "view/BoardPainter.h"

// The pictures live in the resources of a static library: register them.
static void InitResources() { Q_INIT_RESOURCE(resources); }

using namespace torvanel;
using namespace torvanel::bench;

namespace {

constexpr QImage::Format BackingFormat = QImage::Format_RGB32;

// The rectangle the window repaints for an engine request.
QRect Covering(const TRectF& r) {
    return QRectF(r.Left, r.Top, r.Width, r.Height).toAlignedRect().adjusted(-1, -1, 1, 1);
}

// A layout drops the cached pictures, as the window does when the cells'
// size changes.
class TPaintHost : public TBenchHost {
public:
    TArtwork* Art = nullptr;
    TBoardPainter* Painter = nullptr;
    void InvalidateBoard() override {
        if (Art) Art->Clear();
        if (Painter) Painter->Invalidate();
    }
};

// A game under way on a board of the given size: doors turned, a yellow
// pellet or more taken, four pawns, one selected mid-turn. The pictures are
// rendered once, as after the first frame.
struct TScene {
    TPaintHost Host;
    TArtwork Art;
    TBoardPainter Painter{Art};
    std::unique_ptr<TSelfPlay> Play;
    QImage Image;

    TScene(int w, int h) : Image(w, h, BackingFormat) {
        Host.Size = {w, h, float(w), float(h)};
        Host.Art = &Art;
        Host.Painter = &Painter;
        Play = std::make_unique<TSelfPlay>(Host, 2024);
        for (int i = 0; i < 600 || !Typical(); ++i) Play->Step();
        Image.fill(Qt::white);
        PaintAll();
    }

    TTorvanelEngine& Engine() { return Play->Engine; }

    bool Typical() {
        const TGameState& s = Engine().State;
        int taken = 0;
        for (int i = 1; i <= 8; ++i) taken += s.YPelletsCoord[i].X < 0;
        return SidePlays(s.GameMode) && s.CurPawn != 0 && s.Players[s.GameMode].RemainingActions > 0 && taken >= 1 &&
               taken <= 4 && Engine().ActionRegionList.size() >= 3;
    }

    void PaintAll() {
        QPainter p(&Image);
        Painter.Paint(p, SceneOf(Engine()), 1.0);
    }

    void PaintClipped(const QRect& clip) {
        QPainter p(&Image);
        p.setClipRect(clip);
        Painter.Paint(p, SceneOf(Engine()), 1.0);
    }

    // Starts an animated turn of an offered cell and stops halfway through
    // its rotation.
    void StartTurning() {
        TTorvanelEngine& e = Engine();
        e.Controls.cbAnimationChecked = true;
        for (const auto& entry : e.ActionRegionList) {
            if (!entry.TurnRight.IsBuilt()) continue;
            TPoint c{0, 0};
            for (const TPoint& q : entry.TurnRight.Polygon()) c = {c.X + q.X / 5, c.Y + q.Y / 5};
            Host.Pointer = {float(c.X), float(c.Y)};
            e.FormMouseMove(0, float(c.X), float(c.Y));
            e.FormMouseDown(mbLeft, ssLeft, float(c.X), float(c.Y));
            e.FormMouseUp();
            break;
        }
        TEngineClock clock(e);
        while (e.Timers.tRotate.Enabled) clock.Step();
        if (e.Timers.aRotate.Running) e.SetRotationAngle((e.Timers.aRotate.From() + e.Timers.aRotate.To()) / 2);
    }
};

void BM_PaintBoard(benchmark::State& st) {
    TScene s(int(st.range(0)), int(st.range(1)));
    for (auto _ : st) s.PaintAll();
}
BENCHMARK(BM_PaintBoard)->Args({960, 672})->Args({1920, 1080})->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// The square the window repaints when a pawn is selected or deselected.
void BM_PaintPawnSquare(benchmark::State& st) {
    TScene s(int(st.range(0)), int(st.range(1)));
    const TTorvanelEngine& e = s.Engine();
    const QRect clip = Covering(e.PawnSquare(e.State.PawnCoord[e.State.CurPawn]));
    for (auto _ : st) s.PaintClipped(clip);
}
BENCHMARK(BM_PaintPawnSquare)
    ->Args({960, 672})
    ->Args({1920, 1080})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

// One frame of a turning cell: the area its overlay covers at any angle.
void BM_PaintTurningFrame(benchmark::State& st) {
    TScene s(int(st.range(0)), int(st.range(1)));
    s.StartTurning();
    if (!s.Engine().Controls.rCellRotate.Visible) {
        st.SkipWithError("no turn under way");
        return;
    }
    const QRect clip = Covering(s.Engine().OverlayArea());
    s.PaintClipped(clip);
    for (auto _ : st) s.PaintClipped(clip);
}
BENCHMARK(BM_PaintTurningFrame)
    ->Args({960, 672})
    ->Args({1920, 1080})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

// The board's layout after a resize: the engine's layout, the cached
// pictures dropped, and the first full repaint that renders them again
// (board picture, doors, pellets, pawns) with the pellet controls' pictures.
void BM_BoardLayout(benchmark::State& st) {
    const int w = int(st.range(0)), h = int(st.range(1));
    TScene s(w, h);
    for (auto _ : st) {
        s.Host.Size = {w, h, float(w), float(h)};
        s.Engine().tResizeTimer();
        s.PaintAll();
        const QSizeF pellet(s.Engine().Geometry.PelletSize, s.Engine().Geometry.PelletSize);
        benchmark::DoNotOptimize(s.Art.Image(imgPelletO, pellet));
        benchmark::DoNotOptimize(s.Art.Image(imgPelletR, pellet));
    }
}
BENCHMARK(BM_BoardLayout)->Args({960, 672})->Args({1920, 1080})->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

long MinorFaults() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return use.ru_minflt;
}

// The whole window resized by a few pixels, as when dragging an edge: the
// resize event (scaled controls, a repaint), the engine's layout run at once
// instead of after its countdown, and the repaint of the window into its
// backing store with every picture rendered again.
void BM_WindowLayout(benchmark::State& st) {
    const int w = int(st.range(0)), h = int(st.range(1));
    TTorvanelMain main;
    main.resize(w, h);
    main.show();
    QApplication::processEvents();
    main.Run([&] { main.Engine().btnPlayClick(); });
    QApplication::processEvents();
    bool small = false;
    const long faultsBefore = MinorFaults();
    for (auto _ : st) {
        // Alternately a few pixels smaller and back: the cells' size changes
        // every time.
        small = !small;
        main.resize(small ? w - 4 : w, small ? h - 4 : h);
        QApplication::processEvents();
        main.Run([&] { main.Engine().tResizeTimer(); });
        QApplication::processEvents();
    }
    // Pages touched for the first time: each costs a trap into the kernel,
    // dearer than the drawing on some virtual machines.
    st.counters["faults"] =
        benchmark::Counter(double(MinorFaults() - faultsBefore), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WindowLayout)
    ->Args({960, 672})
    ->Args({1920, 1080})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InitResources();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
