#include <QApplication>
#include <QIcon>

#include "shell/BuildInfo.h"
#include "shell/Fonts.h"
#include "shell/Startup.h"
#include "shell/TorvanelMain.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Torvanel"));
    QApplication::setApplicationVersion(QString::fromUtf8(torvanel::build::Version));
    QGuiApplication::setDesktopFileName(QString::fromUtf8(torvanel::build::AppId));
    // Texts that no layout sizes (tooltips, Qt's own) take the game's face.
    QApplication::setFont(torvanel::TextFont());
    torvanel::InstallFrenchTranslations(app);
    // Without its style the game keeps the platform's look.
    torvanel::ApplyVisualStyle(app);
    torvanel::TTorvanelMain main;
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/Png/Icon.svg")));
    main.show();
    return app.exec();
}
