/*
 * Places dialogs over the main window and runs the game's message box. ShowMsg() sets the text,
 * picture and buttons, chooses a scale, lets LayOut() grow the design to hold the text, then has
 * CenterOnMain() fix the size and position before the modal loop starts. TFrameCentring remembers
 * the last placing and repeats it when the measured frame changes. The text is wrapped by
 * WrappedLines() to find the narrowest width that adds no line.
 */
#include "shell/MessageForm.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTextLayout>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "shell/Fonts.h"

namespace torvanel {

// With 12 pixels as the smallest text the floor is 11 / 12, about 0.92: a main window at 0.5 gives
// 0.92, one at 1.5 gives 1.5. smallestPx must be above zero.
double DialogScale(double scaleFactor, qreal smallestPx) {
    return std::max(scaleFactor, MinReadablePx / double(smallestPx));
}

QRect CenteredOn(QRect mainOuter, QSize outerSize, QRect screen) {
    int l = mainOuter.left() + (mainOuter.width() - outerSize.width()) / 2;
    int t = mainOuter.top() + (mainOuter.height() - outerSize.height()) / 2;
    if (screen.isValid()) {
        // The top-left corner wins where the dialog is larger than the screen.
        l = std::max(screen.left(), std::min(l, screen.right() + 1 - outerSize.width()));
        // QRect::bottom() is top + height - 1, hence the + 1: on a screen from 0 to 1079, a dialog
        // 300 high starts at 780 at the lowest.
        t = std::max(screen.top(), std::min(t, screen.bottom() + 1 - outerSize.height()));
    }
    return QRect(QPoint(l, t), outerSize);
}

QRect CenterOnMainBounds(QRect mainOuter, QSize frameExtra, QSizeF design, double scaleFactor) {
    // Rounded as in CenterOnMain(), so that both arrive at the same client size.
    const int w = frameExtra.width() + int(std::nearbyint(design.width() * scaleFactor));
    const int h = frameExtra.height() + int(std::nearbyint(design.height() * scaleFactor));
    return CenteredOn(mainOuter, QSize(w, h));
}

QRect OuterBounds(const QWidget& main) {
    return main.windowFlags() & Qt::FramelessWindowHint ? main.geometry() : main.frameGeometry();
}

void CenterOnMain(QWidget& dialog, TScaledLayout& layout, const QWidget& main, double scaleFactor) {
    const QSizeF design = layout.Design();
    const QSize client(int(std::nearbyint(design.width() * scaleFactor)),
                       int(std::nearbyint(design.height() * scaleFactor)));
    dialog.setFixedSize(client);
    // A hidden widget gets its resize event only when shown, so the layout is applied here at
    // once.
    layout.Apply(QSizeF(client));
    TFrameCentring::Of(dialog).Place(OuterBounds(main), client);
}

TFrameCentring::TFrameCentring(QWidget& dialog) : QObject(&dialog), Dialog(dialog) {
    setObjectName(QStringLiteral("FrameCentring"));
    dialog.installEventFilter(this);
}

TFrameCentring& TFrameCentring::Of(QWidget& dialog) {
    // The class has no Q_OBJECT, so the object name is what tells it from the dialog's other
    // children. Direct children only: a nested dialog's own centring must not be taken for this
    // one.
    if (auto* c = dialog.findChild<TFrameCentring*>(QStringLiteral("FrameCentring"), Qt::FindDirectChildrenOnly))
        return *c;
    // Owned by the dialog.
    return *new TFrameCentring(dialog);
}

QSize TFrameCentring::FrameExtra() const {
    const QRect frame = Dialog.frameGeometry(), client = Dialog.geometry();
    return QSize(frame.width() - client.width(), frame.height() - client.height());
}

void TFrameCentring::Place(QRect mainOuter, QSize client, bool onScreen) {
    MainOuter = mainOuter;
    Client = client;
    OnScreen = onScreen;
    // Set before the move below: the Move event it causes comes back through eventFilter(), which
    // would place the dialog again if Used still differed.
    Used = FrameExtra();
    const QScreen* screen = onScreen ? Dialog.screen() : nullptr;
    const QRect outer = CenteredOn(mainOuter, client + Used, screen ? screen->availableGeometry() : QRect());
    // A window's position is that of its frame.
    Dialog.move(outer.topLeft());
}

// Acts only when the frame's size changed, so a player's drag is not undone. If the dialog was
// placed with no frame and then gets one adding 8 by 30 pixels, it moves 4 left and 15 up. Before
// the first Place(), MainOuter is invalid and nothing happens.
bool TFrameCentring::eventFilter(QObject* watched, QEvent* ev) {
    const QEvent::Type t = ev->type();
    if (watched == &Dialog && (t == QEvent::Show || t == QEvent::Move || t == QEvent::Resize) && Dialog.isVisible() &&
        MainOuter.isValid() && FrameExtra() != Used)
        Place(MainOuter, Client, OnScreen);
    return false;
}

QString TMessageForm::IconName(TMsgType type) {
    switch (type) {
    case mtWarning:
        return QStringLiteral("Warning");
    case mtError:
        return QStringLiteral("Error");
    case mtQuestion:
        return QStringLiteral("Question");
    default:
        return QStringLiteral("Flag");
    }
}

TMessageForm::TMessageForm(QWidget* main) : QDialog(main), Main(main) {
    // A fixed-size tool window of the main window (transient for it, never
    // offered full screen). Window managers add buttons of their own to a
    // framed one whatever it asks (openbox: minimise and maximise): it draws
    // its own caption strip, as the main window does, with a close box only.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral("Torvanel - Message"));
    setObjectName(QStringLiteral("MessageForm"));
    setModal(true);
    const TCaptionStrip strip = MakeCaptionStrip(*this);
    rCaption = strip.Bar;
    lCaption = strip.Caption;
    btClose = strip.Close;
    Layout.Add(rCaption, QRectF(0, 0, 316, StripHeight));
    Layout.Add(lCaption, QRectF(8, 0, 260, StripHeight), 12, TextFont(true));
    Layout.Add(btClose, QRectF(288, 1, 20, 18));
    lMessage = new QLabel(this);
    lMessage->setObjectName(QStringLiteral("lMessage"));
    lMessage->setWordWrap(true);
    // Plain text, so that a message containing markup characters shows them as they are.
    lMessage->setTextFormat(Qt::PlainText);
    lMessage->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto makeButton = [this](const QString& text, int result) {
        auto* b = new QPushButton(text, this);
        b->setFocusPolicy(Qt::NoFocus);  // not in the tab order
        // A push button in a QDialog is otherwise a candidate for Enter; here keyPressEvent()
        // decides what Enter means.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, result] { done(result); });
        return b;
    };
    btYes = makeButton(QStringLiteral("&Oui"), mrYes);
    btOK = makeButton(QStringLiteral("&OK"), mrOk);
    btNo = makeButton(QStringLiteral("&Non"), mrNo);
    rImage = new TPictureWidget(IconName(mtFlag), this);
    Layout.Add(rImage, QRectF(8, StripHeight + 14, 64, 64));
    Layout.Add(lMessage, QRectF(84, StripHeight + 2, 218, 98));
    Layout.Add(btYes, QRectF(90, StripHeight + 103, 75, 25), 12);
    // Overlaps the places of both other buttons, which is harmless as long as ShowMsg() shows
    // either this one or the other two.
    Layout.Add(btOK, QRectF(134, StripHeight + 103, 75, 25), 12);
    Layout.Add(btNo, QRectF(182, StripHeight + 103, 75, 25), 12);
    setFixedSize(Layout.Design().toSize());
}

int TMessageForm::ShowMsg(const QString& msg, TMsgType type, double scaleFactor) {
    const bool question = type == mtQuestion;
    btYes->setVisible(question);
    btNo->setVisible(question);
    btOK->setVisible(!question);
    rImage->SetName(IconName(type));
    const bool flag = IconName(type) == QLatin1String("Flag");
    lMessage->setAlignment((flag ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    QString text = msg;
    // WrappedLines() splits on the line feed alone and would leave the carriage return in the
    // text.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lMessage->setText(text);
    // The buttons' and the message's 12 design pixels stay readable.
    Scale = DialogScale(scaleFactor > 0 ? scaleFactor : 1.0, 12);
    // Must come before CenterOnMain(), which takes the dialog's size from the design set here.
    LayOut();
    CenterOnMain(*this, Layout, *Main, Scale);
    // Line breaks depend on the label's width, which the layout has only now been given for this
    // scale.
    FitText();
    return exec();
}

void TMessageForm::LayOut() {
    FitText();
    // Design units the text needs beyond the label's 98.
    const int labelWidth = TScaledLayout::ScaleRect(QRectF(84, 2, 218, 98), Scale, Scale).width();
    // heightForWidth() answers in pixels, so it is divided by the scale to get design units. At
    // scale 1.5 a text 180 pixels high needs 120 units, 22 more than the label has, and the design
    // becomes 178 high. A short text gives 0 and never shrinks the dialog.
    const double extra = std::max(0.0, std::ceil(lMessage->heightForWidth(labelWidth) / Scale - 98));
    const double top = StripHeight;
    Layout.SetDesign(QSizeF(316, top + 136 + extra));
    Layout.SetRect(lMessage, QRectF(84, top + 2, 218, 98 + extra));
    // The buttons move down by the same amount as the label and the design grow, which keeps the
    // gaps above and below them.
    Layout.SetRect(btYes, QRectF(90, top + 103 + extra, 75, 25));
    Layout.SetRect(btOK, QRectF(134, top + 103 + extra, 75, 25));
    Layout.SetRect(btNo, QRectF(182, top + 103 + extra, 75, 25));
}

void TMessageForm::paintEvent(QPaintEvent* ev) {
    QDialog::paintEvent(ev);
    // A thin frame in place of the system's.
    QPainter p(this);
    p.setPen(QColor(0x7A, 0x8C, 0xA8));
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size;
    // without the - 1 they would fall outside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TMessageForm::resizeEvent(QResizeEvent* ev) {
    QDialog::resizeEvent(ev);
    Layout.Apply(QSizeF(size()));
    FitText();
}

QStringList WrappedLines(const QString& text, const QFont& font, int width) {
    QStringList lines;
    // QTextLayout does not break at a line feed, so each paragraph is laid out by itself.
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The line has no text until its width is set, so this comes before textStart() and
            // textLength() are used.
            line.setLineWidth(width);
            lines.push_back(paragraph.mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
    }
    return lines;
}

namespace {

// Narrows a wrapping label's lines to the least width that keeps their
// number: the lines come out even, with no word left alone on the last.
void BalanceLines(QLabel& label) {
    // Margins left by an earlier call would make the full width come out too small.
    label.setContentsMargins(0, 0, 0, 0);
    const int full = label.contentsRect().width();
    if (full <= 0) return;
    const int lines = int(WrappedLines(label.text(), label.font(), full).size());
    // Bisection: high is a width known to keep the number of lines, and every width below low
    // needs more. In a label 218 wide whose lines still fit at 130, 132 is kept and 86 is spare:
    // 43 on each side when centred, all 86 on the right otherwise.
    int low = 1, high = full;
    while (low < high) {
        const int mid = (low + high) / 2;
        if (WrappedLines(label.text(), label.font(), mid).size() <= lines)
            high = mid;
        else
            low = mid + 1;
    }
    // A little room, so that the label's own wrapping finds the same breaks.
    const int spare = std::max(0, full - std::min(full, high + 2));
    const int left = label.alignment() & Qt::AlignHCenter ? spare / 2 : 0;
    label.setContentsMargins(left, 0, spare - left, 0);
}

}  // namespace

// The text follows the dialog's scale; the dialog grows to hold it.
void TMessageForm::FitText() {
    // Scaled from the dialog's own font, not the label's, so that repeated calls do not add up. It
    // must precede the balancing, which measures with the label's font.
    lMessage->setFont(TScaledLayout::ScaleFont(font(), FontPx, Scale, Scale));
    BalanceLines(*lMessage);
}

void TMessageForm::keyPressEvent(QKeyEvent* ev) {
    // The keypad modifier is not in this list, so Enter on the keypad still answers.
    if (ev->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return;
    switch (ev->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Relies on the visibility set by ShowMsg(): Enter means yes to a question and OK to
        // anything else.
        done(btYes->isVisible() ? mrYes : mrOk);
        break;
    case Qt::Key_Backspace:
        done(mrNo);
        break;
    case Qt::Key_Escape:
        done(mrCancel);
        break;
    default:
        break;
    }
}

}  // namespace torvanel
