// Places widgets at their design rectangles (in a 700 x 480 design) scaled
// by independent horizontal and vertical factors, fonts included.
#pragma once

#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QWidget>
#include <vector>

namespace torvanel {

class TScaledLayout {
public:
    explicit TScaledLayout(QSizeF designSize) : DesignSize(designSize) {}

    // rect is relative to the widget's parent, in design units; fontPx is the
    // design pixel size of its font (0 keeps the font).
    void Add(QWidget* w, QRectF rect, qreal fontPx = 0, QFont font = QFont());
    // Lays every widget out for a client area of the given size.
    void Apply(QSizeF size);
    QSizeF Design() const { return DesignSize; }
    void SetDesign(QSizeF designSize) { DesignSize = designSize; }
    // Moves a widget to another design rectangle.
    void SetRect(QWidget* w, QRectF rect);

    static QRect ScaleRect(QRectF design, qreal sx, qreal sy);
    static QFont ScaleFont(QFont font, qreal px, qreal sx, qreal sy);

private:
    struct TItem {
        QWidget* Widget;
        QRectF Rect;
        qreal FontPx;
        QFont Font;
    };
    QSizeF DesignSize;
    std::vector<TItem> Items;
};

}  // namespace torvanel
