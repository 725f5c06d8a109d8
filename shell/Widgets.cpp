#include "shell/Widgets.h"

#include <QFontInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include "shell/TorvanelMain.h"
#include "shell/Tooltips.h"

namespace torvanel {

namespace {

TShiftState ShiftOf(const QMouseEvent* ev, bool doubleClick = false) {
    TShiftState s = 0;
    const Qt::KeyboardModifiers m = ev->modifiers();
    if (m & Qt::ShiftModifier) s |= ssShift;
    if (m & Qt::AltModifier) s |= ssAlt;
    if (m & Qt::ControlModifier) s |= ssCtrl;
    const Qt::MouseButtons b = ev->buttons();
    if (b & Qt::LeftButton) s |= ssLeft;
    if (b & Qt::RightButton) s |= ssRight;
    if (b & Qt::MiddleButton) s |= ssMiddle;
    if (doubleClick) s |= ssDouble;
    return s;
}

TMouseButton ButtonOf(const QMouseEvent* ev) {
    switch (ev->button()) {
    case Qt::LeftButton:
        return mbLeft;
    case Qt::RightButton:
        return mbRight;
    default:
        return mbMiddle;
    }
}

bool PlainLeftClick(const QMouseEvent* ev, const QWidget* w) {
    return ev->button() == Qt::LeftButton && w->rect().contains(ev->position().toPoint());
}

}  // namespace

TBoardWidget::TBoardWidget(TTorvanelMain& main, QWidget* parent) : QWidget(parent), Main(main) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

TBoardView::TBoardView(TTorvanelMain& main, QWidget* parent) : QWidget(parent), Main(main) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TBoardView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    Main.Painter().Paint(p, Main.Engine(), devicePixelRatioF());
}

bool TBoardWidget::event(QEvent* ev) {
    if (ev->type() != QEvent::ToolTip) return QWidget::event(ev);
    const auto* help = static_cast<QHelpEvent*>(ev);
    const QString tip = BoardTooltipAt(Main, help->pos());
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), tip, this);
    return true;
}

void TBoardWidget::mousePressEvent(QMouseEvent* ev) {
    const QPointF pos = ev->position();
    if (ev->button() == Qt::LeftButton && Main.BoardPress(pos.toPoint())) return;
    Main.Run([&] { Main.Engine().FormMouseDown(ButtonOf(ev), ShiftOf(ev), float(pos.x()), float(pos.y())); });
}

void TBoardWidget::mouseDoubleClickEvent(QMouseEvent* ev) {
    // The second press of a double click carries the double-click mark and
    // is ignored by the game.
    const QPointF pos = ev->position();
    Main.Run([&] { Main.Engine().FormMouseDown(ButtonOf(ev), ShiftOf(ev, true), float(pos.x()), float(pos.y())); });
}

void TBoardWidget::mouseMoveEvent(QMouseEvent* ev) {
    const QPointF pos = ev->position();
    if (ev->buttons() == Qt::NoButton) Main.BoardHover(pos.toPoint());
    Main.Run([&] { Main.Engine().FormMouseMove(ShiftOf(ev), float(pos.x()), float(pos.y())); });
}

void TBoardWidget::mouseReleaseEvent(QMouseEvent*) {
    Main.Run([&] { Main.Engine().FormMouseUp(); });
}

void TBoardWidget::leaveEvent(QEvent*) {
    Main.Run([&] { Main.Engine().PointerLeft(); });
}

TBoardControl::TBoardControl(TTorvanelMain& main, QWidget* parent) : QWidget(parent), Main(main) {
    setAttribute(Qt::WA_NoMousePropagation);
}

void TBoardControl::mousePressEvent(QMouseEvent* ev) { ev->accept(); }

void TBoardControl::enterEvent(QEnterEvent*) {
    Main.Run([&] { Main.Engine().PointerLeft(); });
}

TYPelletBoxWidget::TYPelletBoxWidget(TTorvanelMain& main, int side, QWidget* parent)
    : TBoardControl(main, parent), SideIndex(side) {}

void TYPelletBoxWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Main.Painter().PaintYPelletBox(p, Main.Engine(), Main.Engine().State.Players[SideIndex].NbYPellets,
                                   devicePixelRatioF());
}

void TYPelletBoxWidget::mouseReleaseEvent(QMouseEvent* ev) {
    if (PlainLeftClick(ev, this)) Main.Run([&] { Main.Engine().pbYPelletClick(SideIndex); });
}

TPelletWidget::TPelletWidget(TTorvanelMain& main, int index, QWidget* parent)
    : TBoardControl(main, parent), Index(index) {}

bool TPelletWidget::event(QEvent* ev) {
    if (ev->type() == QEvent::ToolTip) setToolTip(PelletTooltip(Main.Engine().Controls.ORPellets[Index].Tag));
    return TBoardControl::event(ev);
}

void TPelletWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setOpacity(Opacity);
    const int image = Main.Engine().Controls.ORPellets[Index].Tag == ptOrange ? imgPelletO : imgPelletR;
    p.drawPixmap(QPointF(0, 0), TArtwork::Shared().Image(image, QSizeF(size()), devicePixelRatioF()));
}

void TPelletWidget::mouseReleaseEvent(QMouseEvent* ev) {
    if (PlainLeftClick(ev, this)) Main.Run([&] { Main.Engine().rPelletClick(Index); });
}

void TScaledCheckBox::changeEvent(QEvent* ev) {
    QCheckBox::changeEvent(ev);
    if (ev->type() != QEvent::FontChange) return;
    // The box is nine tenths of the text's size, as at the design size. The
    // text is narrowed in a tall window (its stretch follows the horizontal
    // scale); the box and its gap narrow with it, or the label is cut off.
    const int stretch = font().stretch();
    const double narrow = stretch > 0 ? std::min(1.0, stretch / 100.0) : 1.0;
    const int px = std::max(9, int(std::nearbyint(0.9 * QFontInfo(font()).pixelSize() * narrow)));
    if (px == IndicatorPx) return;
    IndicatorPx = px;
    // A new style sheet resolves the font again: keep the layout's.
    const QFont scaled = font();
    setStyleSheet(QStringLiteral("QCheckBox { spacing: %1px; } QCheckBox::indicator { width: %2px; height: %2px; }")
                      .arg(std::max(3, int(std::nearbyint(0.35 * px))))
                      .arg(px));
    setFont(scaled);
}

TPictureWidget::TPictureWidget(QString name, QWidget* parent, bool stretch, QSizeF ownSize)
    : QWidget(parent), Name(std::move(name)), Stretch(stretch), OwnSize(ownSize) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TPictureWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The picture of a disabled button fades with its text.
    if (!isEnabled()) p.setOpacity(0.45);
    QSizeF size = Stretch ? QSizeF(this->size()) : OwnSize;
    if (!Stretch) {
        // Drawn at its own proportions, fitted into the widget.
        const qreal k = std::min(width() / size.width(), height() / size.height());
        size *= k;
    }
    const QPixmap pm = TArtwork::Shared().Picture(Name, size, devicePixelRatioF());
    p.drawPixmap(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), pm);
}

void TTitleBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Color);
}

void TTitleBar::mousePressEvent(QMouseEvent* ev) {
    // Left button alone, no modifier.
    if (ev->button() != Qt::LeftButton || ev->buttons() != Qt::LeftButton || ev->modifiers() != Qt::NoModifier) return;
    if (OnEdgePress && OnEdgePress(mapTo(window(), ev->position().toPoint()))) return;
    if (OnDrag) OnDrag();
}

TTitleButton::TTitleButton(TGlyph glyph, QWidget* parent) : QAbstractButton(parent), Glyph(glyph) {
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    SetGlyph(glyph);
}

void TTitleButton::SetGlyph(TGlyph g) {
    static const char* const tips[] = {"À propos", "Réduire", "Agrandir", "Restaurer", "Fermer"};
    Glyph = g;
    setToolTip(QString::fromUtf8(tips[g]));
    update();
}

void TTitleButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool hot = underMouse() || isDown();
    if (hot) p.fillRect(rect(), Glyph == gClose ? QColor(0xE8, 0x11, 0x23) : QColor(255, 255, 255, 110));
    const QColor ink = (Glyph == gClose && hot) ? Qt::white : QColor(0x20, 0x20, 0x30);
    const qreal u = std::min(width(), height()) / 18.0;  // one design pixel
    const QPointF c(width() / 2.0, height() / 2.0);
    QPen pen(ink, std::max<qreal>(1, 1.4 * u), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const qreal r = 4.5 * u;
    switch (Glyph) {
    case gAbout: {
        QFont f = font();
        f.setPixelSize(std::max(6, int(13 * u)));
        f.setBold(true);
        p.setFont(f);
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    case gMinimize:
        p.drawLine(QPointF(c.x() - r, c.y() + r), QPointF(c.x() + r, c.y() + r));
        break;
    case gMaximize:
        p.drawRect(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r));
        p.drawLine(QPointF(c.x() - r, c.y() - r + u), QPointF(c.x() + r, c.y() - r + u));
        break;
    case gRestore:
        p.drawRect(QRectF(c.x() - r, c.y() - r + 2.5 * u, 2 * r - 2.5 * u, 2 * r - 2.5 * u));
        p.drawPolyline(
            QPolygonF({QPointF(c.x() - r + 2.5 * u, c.y() - r + 2.5 * u), QPointF(c.x() - r + 2.5 * u, c.y() - r),
                       QPointF(c.x() + r, c.y() - r), QPointF(c.x() + r, c.y() + r - 2.5 * u),
                       QPointF(c.x() + r - 2.5 * u, c.y() + r - 2.5 * u)}));
        break;
    case gClose:
        p.drawLine(QPointF(c.x() - r, c.y() - r), QPointF(c.x() + r, c.y() + r));
        p.drawLine(QPointF(c.x() - r, c.y() + r), QPointF(c.x() + r, c.y() - r));
        break;
    }
}

}  // namespace torvanel
