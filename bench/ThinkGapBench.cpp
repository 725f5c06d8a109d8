// The longest pause of the window's event loop while the computer thinks at
// its strongest level. A precise 2 ms timer ticks while the computer plays
// the first turn of several new boards (it begins each one); the gaps
// between ticks are what a person would feel as a stall.
//
//   QT_QPA_PLATFORM=offscreen torvanel_thinkgap_bench [BOARDS]
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "shell/ComputerPlayer.h"
#include "shell/TorvanelMain.h"

using namespace torvanel;

int main(int argc, char** argv) {
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    const int boards = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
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
    std::vector<double> gaps;
    QElapsedTimer clock;
    double last = -1;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const double now = double(clock.nsecsElapsed()) / 1e6;
        if (last >= 0 && main.Computer().Thinking()) gaps.push_back(now - last);
        last = now;
    });
    clock.start();
    tick.start(2);
    double thinking = 0;
    for (int b = 0; b < boards; ++b) {
        main.Run([&] { main.Engine().btnPlayClick(); });
        QElapsedTimer t;
        t.start();
        // Its first turn is thought out, then played with pauses.
        while (main.Engine().ComputerToAct() || main.Computer().Playing() || main.Computer().Thinking())
            app.processEvents(QEventLoop::WaitForMoreEvents, 50);
        thinking += double(t.elapsed());
    }
    std::sort(gaps.begin(), gaps.end());
    const double worst = gaps.empty() ? 0 : gaps.back();
    const double median = gaps.empty() ? 0 : gaps[gaps.size() / 2];
    const double p99 = gaps.empty() ? 0 : gaps[gaps.size() * 99 / 100];
    std::printf(
        "%d boards, %zu ticks while thinking: median gap %.2f ms, 99th percentile %.2f ms, longest %.2f ms "
        "(%.0f ms per turn, pauses included)\n",
        boards, gaps.size(), median, p99, worst, thinking / boards);
    return 0;
}
