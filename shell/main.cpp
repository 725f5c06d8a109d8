#include <QApplication>

#include "shell/TorvanelMain.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Torvanel"));
    torvanel::TTorvanelMain main;
    main.show();
    return app.exec();
}
