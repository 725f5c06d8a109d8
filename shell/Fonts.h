// The game's two typefaces. Each names the intended face first and, behind
// it, the closest free face Debian packages (fonts-dejavu-core), so the text
// keeps its look where the first one is not installed.
// The game's texts are Latin script, which needs no shaping: without it the
// layout takes the glyphs and the kerning pairs straight from the font, and
// HarfBuzz never copies the fonts' layout tables into memory.
#pragma once

#include <QFont>
#include <QStringList>

namespace torvanel {

// The title: a monospaced face, as "Cascadia Code".
inline QFont TitleFont(bool bold = true, bool italic = false) {
    QFont f;
    f.setFamilies({QStringLiteral("Cascadia Code"), QStringLiteral("DejaVu Sans Mono")});
    f.setStyleHint(QFont::Monospace);
    f.setStyleStrategy(QFont::PreferNoShaping);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

// Counters, buttons and texts: a wide humanist sans with a large x-height,
// as "Verdana"; DejaVu Sans is the free face closest to it.
inline QFont TextFont(bool bold = false) {
    QFont f;
    f.setFamilies({QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")});
    f.setStyleHint(QFont::SansSerif);
    f.setStyleStrategy(QFont::PreferNoShaping);
    f.setBold(bold);
    return f;
}

}  // namespace torvanel
