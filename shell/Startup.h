// What the program sets up before its window shows: the visual style and
// the French locale with Qt's own translations.
#pragma once

#include <QApplication>

namespace torvanel {

// Where the visual style "TorvanelStyle" lies in the resources.
inline constexpr char StyleResource[] = ":/style/TorvanelStyle.qss";

// Applies the visual style; false, leaving the default style, when the
// resource cannot be read.
bool ApplyVisualStyle(QApplication& app, const QString& resource = QString::fromLatin1(StyleResource));

// French as the default locale, and Qt's own texts in French. False when
// Qt's French translations are not installed (Qt then speaks English).
bool InstallFrenchTranslations(QApplication& app);

}  // namespace torvanel
