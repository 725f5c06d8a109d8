/*
 * Passes the pointer events of the board area on to the game engine, and paints the board, the
 * controls lying on it, pictures and the title strip. Engine calls made in answer to the pointer
 * go through Main.Run, while painting reads the engine's current state directly. A control on the
 * board keeps its own presses and acts when the button is released over it. The title strip only
 * recognises gestures and calls the functions its owner has set; the dialog helpers at the end
 * build such a strip and wire it to a dialog.
 */
#include "shell/Widgets.h"

#include <QHBoxLayout>
#include <QApplication>
#include <QFontInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QWindow>
#include <array>
#include <cmath>
#include <optional>

#include "play/Scene.h"
#include "shell/TorvanelMain.h"
#include "shell/Tooltips.h"

namespace torvanel {

namespace {

// The about button's question mark: the outline of the bold "?" of the
// game's text face (DejaVu Sans Bold), in font units (2048 to the em, y
// upwards), filled as a path. As text it would load the whole bold face
// for this one character at start-up.
struct TOutlinePoint {
    int16_t X, Y;
    bool OnCurve;
};
constexpr TOutlinePoint QuestionHook[] = {
    {709, 504, true},   {348, 504, true},    {348, 553, true},   {348, 635, false},   {414, 762, false},
    {520, 860, true},   {584, 918, true},    {641, 970, false},  {694, 1062, false},  {694, 1108, true},
    {694, 1178, false}, {598, 1257, false},  {512, 1257, true},  {431, 1257, false},  {243, 1190, false},
    {141, 1124, true},  {141, 1438, true},   {262, 1480, false}, {462, 1520, false},  {555, 1520, true},
    {799, 1520, false}, {1055, 1321, false}, {1055, 1130, true}, {1055, 1032, false}, {977, 877, false},
    {883, 788, true},   {819, 731, true},    {751, 669, false},  {709, 594, false},   {709, 549, true}};
constexpr TOutlinePoint QuestionDot[] = {{348, 356, true}, {709, 356, true}, {709, 0, true}, {348, 0, true}};
constexpr double QuestionEm = 2048, QuestionAscent = 1901, QuestionDescent = 483, QuestionAdvance = 1188;

// The heights where the mark's horizontal edges lie (the baseline, the
// dot's top, the hook's foot, the top): placed on whole pixels, as the
// font's hinting would, so that those edges stay sharp.
constexpr std::array<int16_t, 4> QuestionEdges{0, 356, 504, 1520};

// A height in font units to pixels above the baseline, with the edges on
// whole pixels and linear between them.
double QuestionHeight(double y, double k) {
    // Finds the band between two neighbouring edges that holds y; the last band also takes any
    // height above the top edge. With k = 13/2048 the edges round to 0, 2, 3 and 10 pixels, so y =
    // 1108 lies in the last band and gives 3 + 604 * 7 / 1016, about 7.16.
    for (size_t i = 1; i < QuestionEdges.size(); ++i) {
        if (y > QuestionEdges[i] && i + 1 < QuestionEdges.size()) continue;
        const double y0 = QuestionEdges[i - 1], y1 = QuestionEdges[i];
        const double p0 = std::round(y0 * k), p1 = std::round(y1 * k);
        return p0 + (y - y0) * (p1 - p0) / (y1 - y0);
    }
    return y * k;
}

// One closed contour of quadratic pieces: two off-curve points in a row
// have an on-curve point halfway between them.
template <size_t N>
void AddContour(QPainterPath& path, const TOutlinePoint (&pts)[N], double k, QPointF origin) {
    // Wraps the index, so that point N is the first point again, and turns the font's upward y
    // into the downward y of the widget.
    auto at = [&](size_t i) {
        const TOutlinePoint& pt = pts[i % N];
        return QPointF(origin.x() + pt.X * k, origin.y() - QuestionHeight(pt.Y, k));
    };
    // The walk has to begin at a point on the curve, so each table starts with one.
    path.moveTo(at(0));
    std::optional<QPointF> control;
    // Runs to N inclusive: the last step leads back to the first point and uses up a control point
    // still pending there.
    for (size_t i = 1; i <= N; ++i) {
        const QPointF p = at(i);
        if (pts[i % N].OnCurve) {
            if (control)
                path.quadTo(*control, p);
            else
                path.lineTo(p);
            control.reset();
        } else {
            // For the neighbours (348, 635) and (414, 762), both off the curve, the implied point
            // lies at x = 381, y = 698.5. The newer one then becomes the control of the next
            // piece.
            if (control) path.quadTo(*control, (*control + p) / 2);
            control = p;
        }
    }
    path.closeSubpath();
}

// The question mark of a face `px` pixels high, centred in `box` as a
// centred line of text would be.
QPainterPath QuestionMark(int px, const QRectF& box) {
    const double k = px / QuestionEm;
    // Ascent and descent are rounded up apart, as whole line heights. A 13 pixel mark in an 18 by
    // 18 box gets 13 and 4, its left at round(5.23) = 5 and its baseline at round(0.5) + 13 = 14.
    // The baseline has to be whole, or the edges that QuestionHeight rounds would fall between
    // pixels again.
    const double ascent = std::ceil(QuestionAscent * k), descent = std::ceil(QuestionDescent * k);
    const double left = std::round(box.left() + (box.width() - QuestionAdvance * k) / 2);
    const double baseline = std::round(box.top() + (box.height() - ascent - descent) / 2) + ascent;
    QPainterPath path;
    AddContour(path, QuestionHook, k, QPointF(left, baseline));
    AddContour(path, QuestionDot, k, QPointF(left, baseline));
    return path;
}

// Takes the buttons held at the time of the event, so a press includes the button just pressed.
// The event's flags don't tell a double click, so the caller has to say so.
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

// Every button other than left and right counts as the middle one, the extra side buttons too.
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

// Meant for release events: Qt sends the release to the widget that was pressed even when the
// pointer has left it, so the test of the position lets the user cancel by sliding off. Modifiers
// are not looked at.
bool PlainLeftClick(const QMouseEvent* ev, const QWidget* w) {
    return ev->button() == Qt::LeftButton && w->rect().contains(ev->position().toPoint());
}

}  // namespace

TBoardWidget::TBoardWidget(TTorvanelMain& main, QWidget* parent) : QWidget(parent), Main(main) {
    // Without tracking, moves would arrive only while a button is held, and the hover in
    // mouseMoveEvent would never be reached.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

TBoardView::TBoardView(TTorvanelMain& main, QWidget* parent) : QWidget(parent), Main(main) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TBoardView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The scene is taken from the engine at each paint, so a change of state shows only once the
    // view is repainted.
    Main.Painter().Paint(p, SceneOf(Main.Engine()), devicePixelRatioF());
}

// Handles the tooltip event itself, since the text depends on the place under the pointer. An
// empty text hides a tip still showing from another place.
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
    // A left press that BoardPress takes is not passed to the engine. Its release is not filtered,
    // so FormMouseUp can come without a FormMouseDown before it.
    if (ev->button() == Qt::LeftButton && Main.BoardPress(pos.toPoint())) return;
    // The lambda holds references to ev and pos, so Run has to call it before this handler
    // returns; the same goes for the handlers below.
    Main.Run([&] { Main.Engine().FormMouseDown(ButtonOf(ev), ShiftOf(ev), float(pos.x()), float(pos.y())); });
}

void TBoardWidget::mouseDoubleClickEvent(QMouseEvent* ev) {
    // The second press of a double click carries the double-click mark and
    // is ignored by the game.
    const QPointF pos = ev->position();
    // Qt sends this event in place of the second press, so mousePressEvent, and with it
    // BoardPress, does not see that press.
    Main.Run([&] { Main.Engine().FormMouseDown(ButtonOf(ev), ShiftOf(ev, true), float(pos.x()), float(pos.y())); });
}

void TBoardWidget::mouseMoveEvent(QMouseEvent* ev) {
    const QPointF pos = ev->position();
    // Hovering counts only with no button held; the engine is told of the move either way.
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

// QWidget's own handler would ignore the press. Nothing more happens here, as the derived controls
// act on the release.
void TBoardControl::mousePressEvent(QMouseEvent* ev) { ev->accept(); }

// Qt sends a parent no leave event when the pointer moves onto its child, so the board's
// leaveEvent would not report this.
void TBoardControl::enterEvent(QEnterEvent*) {
    Main.Run([&] { Main.Engine().PointerLeft(); });
}

TYPelletBoxWidget::TYPelletBoxWidget(TTorvanelMain& main, int side, QWidget* parent)
    : TBoardControl(main, parent), SideIndex(side) {}

void TYPelletBoxWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Main.Painter().PaintYPelletBox(p, Main.Engine().Geometry, Main.Engine().State.Players[SideIndex].NbYPellets,
                                   devicePixelRatioF());
}

void TYPelletBoxWidget::mouseReleaseEvent(QMouseEvent* ev) {
    // A quick double click ends in two releases and so calls the engine twice.
    if (PlainLeftClick(ev, this)) Main.Run([&] { Main.Engine().pbYPelletClick(SideIndex); });
}

TPelletWidget::TPelletWidget(TTorvanelMain& main, int index, QWidget* parent)
    : TBoardControl(main, parent), Index(index) {}

bool TPelletWidget::event(QEvent* ev) {
    // The text is set just before the base class shows it, so it matches the pellet's tag at that
    // moment. The change event that setToolTip raises comes back through here with another type
    // and is simply passed on.
    if (ev->type() == QEvent::ToolTip) setToolTip(PelletTooltip(Main.Engine().Controls.ORPellets[Index].Tag));
    return TBoardControl::event(ev);
}

void TPelletWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setOpacity(Opacity);
    // Any tag other than ptOrange is drawn as the red pellet.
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
    // A stretch of 0 means that the font sets none, and counts as full width. A 20 pixel text at
    // stretch 80 gives a box of 0.9 * 20 * 0.8 = 14.4, so 14 pixels, and a gap of 0.35 * 14 = 4.9,
    // so 5.
    const double narrow = stretch > 0 ? std::min(1.0, stretch / 100.0) : 1.0;
    const int px = std::max(9, int(std::nearbyint(0.9 * QFontInfo(font()).pixelSize() * narrow)));
    if (px == IndicatorPx) return;
    // Must be stored before the style sheet and font are set: both can raise another font change,
    // which then finds the same size and returns above instead of recursing.
    IndicatorPx = px;
    // A new style sheet resolves the font again: keep the layout's.
    const QFont scaled = font();
    setStyleSheet(QStringLiteral("QCheckBox { spacing: %1px; } QCheckBox::indicator { width: %2px; height: %2px; }")
                      .arg(std::max(3, int(std::nearbyint(0.35 * px))))
                      .arg(px));
    setFont(scaled);
}

// With stretch off, ownSize must be given with positive sides, because paintEvent divides by them;
// with stretch on it is not read.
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
        // A 200 by 100 picture in a 100 by 100 widget gets k = 0.5 and becomes 100 by 50, drawn 25
        // pixels down so that it is centred.
        size *= k;
    }
    const QPixmap pm = TArtwork::Shared().Picture(Name, size, devicePixelRatioF());
    p.drawPixmap(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), pm);
}

void TTitleBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Color);
}

namespace {
// Left button alone, no modifier.
bool PlainLeft(const QMouseEvent* ev) {
    // Comparing the whole set of held buttons also rejects a left press made while another button
    // is down.
    return ev->button() == Qt::LeftButton && ev->buttons() == Qt::LeftButton && ev->modifiers() == Qt::NoModifier;
}
}  // namespace

void TTitleBar::mousePressEvent(QMouseEvent* ev) {
    // Forgets an earlier press first, in case its release never arrived.
    DragFrom.reset();
    if (!PlainLeft(ev)) return;
    // The callback gets the position in window coordinates; when it returns true it has taken the
    // press, and no drag can follow.
    if (OnEdgePress && OnEdgePress(mapTo(window(), ev->position().toPoint()))) return;
    DragFrom = ev->position().toPoint();
}

void TTitleBar::mouseMoveEvent(QMouseEvent* ev) {
    if (!DragFrom || ev->buttons() != Qt::LeftButton) return;
    if ((ev->position().toPoint() - *DragFrom).manhattanLength() < QApplication::startDragDistance()) return;
    // Cleared before the call, so one press starts at most one drag, even if the window system
    // takes over the pointer and no release comes.
    DragFrom.reset();
    if (OnDrag) OnDrag();
}

void TTitleBar::mouseReleaseEvent(QMouseEvent*) { DragFrom.reset(); }

void TTitleBar::mouseDoubleClickEvent(QMouseEvent* ev) {
    // This event replaces the second press, so moving on with the button held after a double click
    // starts no drag.
    DragFrom.reset();
    if (PlainLeft(ev) && OnDoubleClick) OnDoubleClick();
}

TTitleButton::TTitleButton(TGlyph glyph, QWidget* parent) : QAbstractButton(parent), Glyph(glyph) {
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    SetGlyph(glyph);
}

void TTitleButton::SetGlyph(TGlyph g) {
    // Indexed by TGlyph, so the texts must stay in the order of that enum.
    static const char* const tips[] = {"À propos", "Réduire", "Agrandir", "Restaurer", "Fermer"};
    Glyph = g;
    setToolTip(QString::fromUtf8(tips[g]));
    update();
}

void TTitleButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The highlight depends on enterEvent and leaveEvent asking for a repaint.
    const bool hot = underMouse() || isDown();
    if (hot) p.fillRect(rect(), Glyph == gClose ? QColor(0xE8, 0x11, 0x23) : QColor(255, 255, 255, 110));
    const QColor ink = (Glyph == gClose && hot) ? Qt::white : QColor(0x20, 0x20, 0x30);
    // The symbols scale with the shorter side: at 18 pixels u is 1 and r is 4.5, a symbol 9 pixels
    // wide; at 27 pixels u is 1.5 and the pen 2.1 wide.
    const qreal u = std::min(width(), height()) / 18.0;  // one design pixel
    const QPointF c(width() / 2.0, height() / 2.0);
    QPen pen(ink, std::max<qreal>(1, 1.4 * u), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const qreal r = 4.5 * u;
    switch (Glyph) {
    case gAbout:
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawPath(QuestionMark(std::max(6, int(13 * u)), rect()));
        break;
    case gMinimize:
        p.drawLine(QPointF(c.x() - r, c.y() + r), QPointF(c.x() + r, c.y() + r));
        break;
    case gMaximize:
        p.drawRect(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r));
        p.drawLine(QPointF(c.x() - r, c.y() - r + u), QPointF(c.x() + r, c.y() - r + u));
        break;
    case gRestore:
        // The front square sits at the lower left with sides of 6.5 units. The line after it draws
        // just the part of an equal square, shifted up and right by 2.5 units, that the front one
        // leaves visible, starting and ending on the front one's outline.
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

// The dialog owns the bar, and the bar owns the label and the button, so the returned pointers are
// valid only as long as the dialog keeps them. The title is copied here, so it has to be set
// beforehand.
TCaptionStrip MakeCaptionStrip(QDialog& dialog) {
    TCaptionStrip strip;
    strip.Bar = new TTitleBar(&dialog);
    strip.Bar->setObjectName(QStringLiteral("rCaption"));
    strip.Bar->OnDrag = [&dialog] {
        // The window handle is null until the dialog has a native window.
        if (QWindow* w = dialog.windowHandle()) w->startSystemMove();
    };
    strip.Caption = new QLabel(dialog.windowTitle(), strip.Bar);
    strip.Caption->setObjectName(QStringLiteral("lCaption"));
    strip.Caption->setStyleSheet(QStringLiteral("color: #2D407C; background: transparent;"));
    // Lets a press on the title text reach the bar, so that the strip can be dragged there too.
    strip.Caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    strip.Caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    strip.Close = new TTitleButton(TTitleButton::gClose, strip.Bar);
    strip.Close->setObjectName(QStringLiteral("btClose"));
    QObject::connect(strip.Close, &QAbstractButton::clicked, &dialog, &QDialog::reject);
    return strip;
}

// Installs the dialog's top-level layout, so the dialog must not have one yet. The outer margin of
// 1 leaves the frame uncovered, and the body takes all the height the caption does not need.
QVBoxLayout* DialogBody(QDialog& dialog, QWidget* caption) {
    auto* outer = new QVBoxLayout(&dialog);
    outer->setContentsMargins(1, 1, 1, 1);
    outer->setSpacing(0);
    outer->addWidget(caption);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(11, 11, 11, 11);
    outer->addLayout(body, 1);
    return body;
}

TCaptionStrip MakeDialogCaptionStrip(QDialog& dialog) {
    const TCaptionStrip strip = MakeCaptionStrip(dialog);
    // Measured once from the dialog's current font, so a font of its own must be set before this
    // call; a text height of 17 gives a strip of 25.
    strip.Bar->setFixedHeight(dialog.fontMetrics().height() + 8);
    QFont bold = strip.Caption->font();
    bold.setBold(true);
    strip.Caption->setFont(bold);
    strip.Close->setFixedSize(20, 18);
    auto* row = new QHBoxLayout(strip.Bar);
    row->setContentsMargins(8, 0, 2, 0);
    // The stretch gives the caption all the spare width, which pushes the close box to the right
    // end.
    row->addWidget(strip.Caption, 1);
    row->addWidget(strip.Close);
    return strip;
}

}  // namespace torvanel
