#include <QApplication>
#include <QIcon>
#include <QStandardPaths>
#include <QTimer>
#include <cstdio>

#include "shell/BuildInfo.h"
#include "shell/CommandLine.h"
#include "shell/Fonts.h"
#include "shell/SingleInstance.h"
#include "shell/Startup.h"
#include "shell/TorvanelMain.h"

namespace {

// With TORVANEL_REPORT_FIRST_FRAME=1, one line on stderr once the window's
// first frame is painted and flushed: the start-up benchmark waits for it.
// With 2 the program also quits then, for timers of whole processes.
class TFirstFrameReport : public QObject {
public:
    bool Quit = false;
    bool eventFilter(QObject* watched, QEvent* ev) override {
        if (ev->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // Runs once the paint in progress, children included, is done.
            QTimer::singleShot(0, [quit = Quit] {
                std::fputs("first frame\n", stderr);
                std::fflush(stderr);
                if (quit) QCoreApplication::quit();
            });
        }
        return false;
    }
};

}  // namespace

int main(int argc, char* argv[]) {
    // Before QApplication, which needs the window system.
    torvanel::TCommandLine line;
    if (const std::optional<int> exitCode = torvanel::HandleCommandLine(argc, argv, &line)) return *exitCode;
    const QString recordFile = line.RecordFile;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Torvanel"));
    // Settings and the kept game go to the usual per-user places under this name.
    QApplication::setOrganizationName(QStringLiteral("Torvanel"));
    QApplication::setApplicationVersion(QString::fromUtf8(torvanel::build::Version));
    // One program per data folder: a second start brings the first forward.
    torvanel::TSingleInstance instance;
    if (!instance.Claim(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), recordFile)) {
        std::fputs("torvanel\u00A0: le jeu est déjà ouvert avec ces données\u00A0; sa fenêtre passe au premier plan.\n",
                   stderr);
        return 0;
    }
    QGuiApplication::setDesktopFileName(QString::fromUtf8(torvanel::build::AppId));
    // Texts that no layout sizes (tooltips, Qt's own) take the game's face.
    QApplication::setFont(torvanel::TextFont());
    torvanel::InstallFrenchTranslations(app);
    // Without its style the game keeps the platform's look.
    torvanel::ApplyVisualStyle(app);
    torvanel::TTorvanelMain main;
    main.KeepAcrossRuns();
    main.StartWithBoard(line.Board);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/Png/Icon.svg")));
    TFirstFrameReport report;
    const int reportMode = qEnvironmentVariableIntValue("TORVANEL_REPORT_FIRST_FRAME");
    report.Quit = reportMode == 2;
    if (reportMode == 1 || reportMode == 2) main.installEventFilter(&report);
    main.show();
    // "torvanel partie.torvanel": the record opens once the window shows.
    if (!recordFile.isEmpty()) QTimer::singleShot(0, &main, [&main, recordFile] { main.OpenRecordFile(recordFile); });
    instance.OnAsked([&main](const QString& file) {
        if (main.isMinimized()) main.showNormal();
        main.raise();
        main.activateWindow();
        if (!file.isEmpty()) main.OpenRecordFile(file);
    });
    return app.exec();
}
