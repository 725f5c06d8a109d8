// The longest pause of the window's event loop while the computer thinks at
// its strongest level. A precise 2 ms timer ticks while the computer plays
// the first turn of several new boards (it begins each one); the gaps
// between ticks are what a person would feel as a stall.
//
// With --busy N, N child processes spin on the CPU for the whole
// measurement, each in a session of its own as another program would be
// (--same-session keeps them in the benchmark's session); they are ended
// before the figures are printed. The same positions are then thought out
// again on a thread of the computer's priority, still under that load, to
// tell how long a turn takes, and once more once the load is ended: the
// turns must be the same (the search counts nodes and reads no clock).
//
//   QT_QPA_PLATFORM=offscreen torvanel_thinkgap_bench [BOARDS] [--busy N] [--same-session]
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "ai/Ai.h"
#include "play/PositionIo.h"
#include "shell/ComputerPlayer.h"
#include "shell/ThreadPriority.h"
#include "shell/TorvanelMain.h"

using namespace torvanel;

namespace {

// Processes that keep the cores busy until ended.
class TBusyLoad {
public:
    TBusyLoad(int count, bool ownSession) {
        for (int i = 0; i < count; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                if (ownSession) setsid();
                volatile unsigned long spin = 0;
                for (;;) spin = spin + 1;
            }
            if (pid > 0) Children.push_back(pid);
        }
    }
    ~TBusyLoad() { End(); }
    void End() {
        for (const pid_t pid : Children) kill(pid, SIGKILL);
        for (const pid_t pid : Children) waitpid(pid, nullptr, 0);
        Children.clear();
    }

private:
    std::vector<pid_t> Children;
};

double Percentile(std::vector<double> v, int percent) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, v.size() * size_t(percent) / 100)];
}

}  // namespace

int main(int argc, char** argv) {
    QStandardPaths::setTestModeEnabled(true);
    int boards = 5, busy = 0;
    bool sameSession = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--busy") == 0 && i + 1 < argc)
            busy = std::max(0, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--same-session") == 0)
            sameSession = true;
        else
            boards = std::max(1, std::atoi(argv[i]));
    }
    // Forked before any thread starts.
    TBusyLoad load(busy, !sameSession);
    QApplication app(argc, argv);
    TTorvanelMain main;
    main.resize(960, 672);
    main.show();
    main.cbAnimation->setChecked(false);
    main.SetOpponent({TOpponent::Fort, 2, true});

    // The messages the game shows are answered "Oui": the next board
    // abandons the game under way.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->done(mrYes);
    });
    answer.start(50);
    std::vector<double> gaps, thinks;
    std::vector<TPosition> asked;
    QElapsedTimer clock;
    double last = -1, thinkStart = -1;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const double now = double(clock.nsecsElapsed()) / 1e6;
        const bool thinking = main.Computer().Thinking();
        if (last >= 0 && thinking) gaps.push_back(now - last);
        last = now;
        // Each search from its first tick to the first tick after it.
        if (thinking && thinkStart < 0) {
            thinkStart = now;
            if (const auto p = ReadPosition(main.Engine(), main.Engine().OpponentSide())) asked.push_back(*p);
        } else if (!thinking && thinkStart >= 0) {
            thinks.push_back(now - thinkStart);
            thinkStart = -1;
        }
    });
    clock.start();
    tick.start(2);
    double turns = 0;
    for (int b = 0; b < boards; ++b) {
        main.Run([&] { main.Engine().btnPlayClick(); });
        QElapsedTimer t;
        t.start();
        // Its first turn is thought out, then played with pauses.
        while (main.Engine().ComputerToAct() || main.Computer().Playing() || main.Computer().Thinking())
            app.processEvents(QEventLoop::WaitForMoreEvents, 50);
        turns += double(t.elapsed());
    }
    tick.stop();

    // The same positions, thought out again at the computer's priority.
    auto think = [](const TPosition& p, double& ms) {
        TTurn turn;
        std::thread worker([&] {
            LowerThisThreadPriority();
            QElapsedTimer t;
            t.start();
            turn = ChooseTurn({p, TAiLevel::Fort, 1});
            ms = double(t.nsecsElapsed()) / 1e6;
        });
        worker.join();
        return turn;
    };
    std::vector<double> again, quiet;
    std::vector<TTurn> loadedTurns;
    for (const TPosition& p : asked) loadedTurns.push_back(think(p, again.emplace_back()));
    load.End();
    int same = 0;
    for (size_t i = 0; i < asked.size(); ++i) same += think(asked[i], quiet.emplace_back()) == loadedTurns[i];

    std::printf("%d boards, %d busy processes%s\n", boards, busy,
                busy && sameSession ? " in the benchmark's session"
                : busy              ? " in sessions of their own"
                                    : "");
    std::printf("%zu ticks while thinking: median gap %.2f ms, 99th percentile %.2f ms, longest %.2f ms\n", gaps.size(),
                Percentile(gaps, 50), Percentile(gaps, 99), Percentile(gaps, 100));
    std::printf("think time in the window: median %.0f ms, longest %.0f ms (%.0f ms per turn, pauses included)\n",
                Percentile(thinks, 50), Percentile(thinks, 100), turns / boards);
    std::printf("the same %zu positions again at the computer's priority: median %.0f ms, longest %.0f ms\n",
                asked.size(), Percentile(again, 50), Percentile(again, 100));
    std::printf(
        "and once the load ended: median %.0f ms, longest %.0f ms; %d of %zu turns the same as under the load\n",
        Percentile(quiet, 50), Percentile(quiet, 100), same, asked.size());
    return 0;
}
