#include "shell/ScaledLayout.h"

#include <algorithm>
#include <cmath>

namespace torvanel {

void TScaledLayout::Add(QWidget* w, QRectF rect, qreal fontPx, QFont font) { Items.push_back({w, rect, fontPx, font}); }

QRect TScaledLayout::ScaleRect(QRectF d, qreal sx, qreal sy) {
    const int l = int(std::nearbyint(d.left() * sx)), t = int(std::nearbyint(d.top() * sy));
    const int r = int(std::nearbyint(d.right() * sx)), b = int(std::nearbyint(d.bottom() * sy));
    return QRect(l, t, std::max(1, r - l), std::max(1, b - t));
}

QFont TScaledLayout::ScaleFont(QFont font, qreal px, qreal sx, qreal sy) {
    // The height follows the vertical factor; the stretch makes the width
    // follow the horizontal one.
    font.setPixelSize(std::max(1, int(std::nearbyint(px * sy))));
    font.setStretch(std::clamp(int(std::nearbyint(100 * sx / sy)), 1, 4000));
    return font;
}

void TScaledLayout::Apply(QSizeF size) {
    const qreal sx = size.width() / DesignSize.width(), sy = size.height() / DesignSize.height();
    for (const TItem& it : Items) {
        it.Widget->setGeometry(ScaleRect(it.Rect, sx, sy));
        if (it.FontPx > 0) it.Widget->setFont(ScaleFont(it.Font, it.FontPx, sx, sy));
    }
}

}  // namespace torvanel
