// The yardstick of the start-up figures: a Qt Widgets program that opens an
// empty 960 x 672 window. With TORVANEL_REPORT_FIRST_FRAME=1 it prints one
// line on stderr once its first frame is painted, as the game does; with 2
// it also quits then, so that any timer of whole processes can measure it.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {

class TEmptyWindow : public QWidget {
public:
    const int Mode = qEnvironmentVariableIntValue("TORVANEL_REPORT_FIRST_FRAME");
    bool Report = Mode == 1 || Mode == 2;

protected:
    void paintEvent(QPaintEvent*) override {
        if (!Report) return;
        Report = false;
        // Runs once the paint in progress is done and flushed.
        QTimer::singleShot(0, [quit = Mode == 2] {
            std::fputs("first frame\n", stderr);
            std::fflush(stderr);
            if (quit) QCoreApplication::quit();
        });
    }
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    TEmptyWindow w;
    w.setWindowTitle(QStringLiteral("Minimal"));
    w.resize(960, 672);
    w.show();
    return app.exec();
}
