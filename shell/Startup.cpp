#include "shell/Startup.h"

#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

// The style lives in the resources of a static library: register them.
static void InitResources() { Q_INIT_RESOURCE(resources); }

namespace torvanel {

bool ApplyVisualStyle(QApplication& app, const QString& resource) {
    InitResources();
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    const QString sheet = QString::fromUtf8(file.readAll());
    if (sheet.trimmed().isEmpty()) return false;
    app.setStyleSheet(sheet);
    return true;
}

bool InstallFrenchTranslations(QApplication& app) {
    const QLocale french(QLocale::French, QLocale::France);
    QLocale::setDefault(french);
    auto qtTranslator = std::make_unique<QTranslator>();
    if (!qtTranslator->load(french, QStringLiteral("qtbase"), QStringLiteral("_"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    // The application keeps it for the whole run.
    qtTranslator->setParent(&app);
    return QCoreApplication::installTranslator(qtTranslator.release());
}

}  // namespace torvanel
