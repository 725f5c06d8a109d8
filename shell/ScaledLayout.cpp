#include "shell/ScaledLayout.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <cmath>

namespace torvanel {

namespace {

// The width a control's one-line text needs, in its font as it is drawn,
// and the width of the box the control draws it in; {0, 0} for a control
// without such a text.
std::pair<int, int> TextAndRoom(QWidget& w) {
    QString text;
    QRect room;
    auto buttonRoom = [](QAbstractButton& b, QStyle::SubElement element) {
        QStyleOptionButton opt;
        opt.initFrom(&b);
        opt.text = b.text();
        return b.style()->subElementRect(element, &opt, &b);
    };
    if (auto* cb = qobject_cast<QCheckBox*>(&w)) {
        text = cb->text();
        room = buttonRoom(*cb, QStyle::SE_CheckBoxContents);
    } else if (auto* b = qobject_cast<QPushButton*>(&w)) {
        text = b->text();
        room = buttonRoom(*b, QStyle::SE_PushButtonContents);
    } else if (auto* l = qobject_cast<QLabel*>(&w); l && !l->wordWrap() && l->textFormat() != Qt::RichText) {
        text = l->text();
        room = l->contentsRect();
    }
    if (text.isEmpty()) return {0, 0};
    // A button's mnemonic mark is not drawn.
    if (!qobject_cast<QLabel*>(&w))
        text.replace(QLatin1String("&&"), QChar(1)).remove(QLatin1Char('&')).replace(QChar(1), QLatin1Char('&'));
    const QFontMetrics fm(w.font());
    // The ink may reach beyond the advance on either side.
    const QRect ink = fm.tightBoundingRect(text);
    const int need = std::max(fm.horizontalAdvance(text), ink.right() + 1) - std::min(0, ink.left());
    return {need, room.width()};
}

// Narrows a control's font until its text fits the control's width: the
// width of a stretched text does not follow its stretch exactly (hinting
// rounds every glyph), and a check box's box takes room from its label.
void NarrowToFit(QWidget& w) {
    for (int tries = 0; tries < 20; ++tries) {
        const auto [need, room] = TextAndRoom(w);
        if (need <= room || room <= 0) return;
        QFont f = w.font();
        const int stretch = f.stretch() > 0 ? f.stretch() : 100;
        if (stretch <= 1) return;
        f.setStretch(std::max(1, std::min(stretch - 1, int(stretch * double(room) / need))));
        w.setFont(f);
    }
}

}  // namespace

void TScaledLayout::Add(QWidget* w, QRectF rect, qreal fontPx, QFont font) { Items.push_back({w, rect, fontPx, font}); }

void TScaledLayout::SetRect(QWidget* w, QRectF rect) {
    for (TItem& it : Items)
        if (it.Widget == w) it.Rect = rect;
}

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
        if (it.FontPx > 0) {
            it.Widget->setFont(ScaleFont(it.Font, it.FontPx, sx, sy));
            NarrowToFit(*it.Widget);
        }
    }
}

}  // namespace torvanel
