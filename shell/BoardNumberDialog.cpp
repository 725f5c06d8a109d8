/*
 * Formats a board number for display, copies it to the clipboard and lets the player type another.
 * The label and the dialog both write numbers through FormatBoardNumber. In the dialog, Ask
 * prepares the controls and blocks in exec; OK or Enter runs Confirm, which either stores the
 * parsed number in Chosen and accepts, or shows a fault line and leaves the dialog open. Ask then
 * returns Chosen, or nothing after a rejection. One dialog object can serve many calls, so Ask
 * first resets what the last one left.
 */
#include "shell/BoardNumberDialog.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "shell/Fonts.h"
#include "shell/MessageForm.h"

namespace torvanel {

QString BoardNumberText(TBoardNumber number) {
    return QStringLiteral("Plateau n°\u00A0") + QString::fromStdString(FormatBoardNumber(number));
}

// The fault's value is the index into the table, so the lines must stand in the order of the
// TBoardNumberFault values, and a new fault needs its line here.
QString BoardNumberFaultLine(TBoardNumberFault fault) {
    static const char* const lines[] = {
        /* bnEmpty */ "Tapez le numéro du plateau.",
        /* bnNotDigits */ "Un numéro de plateau ne s'écrit qu'avec des chiffres.",
        /* bnOutOfRange */ "Un numéro de plateau va de 1 à 999999.",
    };
    return QString::fromUtf8(lines[fault]);
}

// NoBoardNumber leaves the clipboard as it was, so callers need not check first.
void CopyBoardNumber(TBoardNumber number) {
    if (number == NoBoardNumber) return;
    QGuiApplication::clipboard()->setText(QString::fromStdString(FormatBoardNumber(number)));
}

// --- the label ---

TBoardNumberLabel::TBoardNumberLabel(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("lBoardNumber"));
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Quieter than the other texts: it is there when asked for. The rule
    // names the label, so that its context menu keeps its own look.
    setStyleSheet(QStringLiteral("QLabel#lBoardNumber { color: #6A7A9C; background: transparent; }"));
    setCursor(Qt::PointingHandCursor);
    setToolTip(QString::fromUtf8(tips::BoardNumber));
    auto* copy = new QAction(QStringLiteral("Copier le numéro du plateau"), this);
    copy->setObjectName(QStringLiteral("actCopyBoardNumber"));
    connect(copy, &QAction::triggered, this, &TBoardNumberLabel::Copy);
    addAction(copy);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    hide();
}

// Shown starts as NoBoardNumber and the constructor hides the label, so a first call without a
// number has nothing to change. Going from 482913 to NoBoardNumber hides the label but leaves the
// old text in it; the next number replaces that text before the label shows again.
void TBoardNumberLabel::Show(TBoardNumber number) {
    if (number == Shown) return;
    Shown = number;
    if (number != NoBoardNumber) setText(BoardNumberText(number));
    setVisible(number != NoBoardNumber);
}

// The copy happens on release and only inside the label, so a press dragged off it before letting
// go copies nothing.
void TBoardNumberLabel::mouseReleaseEvent(QMouseEvent* ev) {
    if (ev->button() == Qt::LeftButton && rect().contains(ev->position().toPoint())) {
        Copy();
        QToolTip::showText(ev->globalPosition().toPoint(), QStringLiteral("Numéro copié"), this);
    }
    QLabel::mouseReleaseEvent(ev);
}

void TBoardNumberLabel::Copy() { CopyBoardNumber(Shown); }

// --- the dialog ---

TBoardNumberDialog::TBoardNumberDialog(QWidget* main)
    // A strip of its own, as the other dialogs have.
    : QDialog(main, Qt::Dialog | Qt::FramelessWindowHint), Main(main) {
    setObjectName(QStringLiteral("BoardNumberDialog"));
    setWindowTitle(QStringLiteral("Plateau numéro"));
    setModal(true);
    const TCaptionStrip strip = MakeCaptionStrip(*this);
    rCaption = strip.Bar;
    btClose = strip.Close;
    lCaption = strip.Caption;
    auto* captionRow = new QHBoxLayout(rCaption);
    captionRow->setContentsMargins(8, 0, 2, 0);
    captionRow->addWidget(strip.Caption, 1);
    captionRow->addWidget(btClose);

    auto* prompt = new QLabel(QStringLiteral("&Numéro du plateau (1 à 999999)\u00A0:"), this);
    eNumber = new QLineEdit(this);
    eNumber->setObjectName(QStringLiteral("eNumber"));
    // Longer than the six digits of 999999 on purpose: cut at six, a pasted 1234567 would become
    // 123456, another board, instead of reaching the parser whole.
    eNumber->setMaxLength(20);
    eNumber->setPlaceholderText(QStringLiteral("482913"));
    eNumber->setToolTip(QStringLiteral("Le numéro que montre le coin inférieur droit de la fenêtre"));
    prompt->setBuddy(eNumber);
    lFault = new QLabel(this);
    lFault->setObjectName(QStringLiteral("lFault"));
    lFault->setTextFormat(Qt::PlainText);
    lFault->setStyleSheet(QStringLiteral("color: #B22222;"));
    // Room for the line whether or not it shows: nothing moves.
    btOK = new QPushButton(QStringLiteral("&OK"), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    btOK->setToolTip(QStringLiteral("Jouer ce plateau"));
    btCancel = new QPushButton(QStringLiteral("Annu&ler"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    btCancel->setToolTip(QStringLiteral("Revenir au jeu sans changer de plateau"));
    // Push buttons in a QDialog are auto-default. Left so, Enter in the field could click OK as
    // well as emit returnPressed, and Confirm would run twice for one key.
    for (QPushButton* b : {btOK, btCancel}) b->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btOK);
    buttons->addWidget(btCancel);
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(11, 11, 11, 11);
    layout->addWidget(prompt);
    layout->addWidget(eNumber);
    layout->addWidget(lFault);
    layout->addLayout(buttons);
    auto* outer = new QVBoxLayout(this);
    // The one-pixel margin keeps the child widgets off the frame that paintEvent draws.
    outer->setContentsMargins(1, 1, 1, 1);
    outer->setSpacing(0);
    outer->addWidget(rCaption);
    outer->addLayout(layout);
    Scale(1);

    connect(btOK, &QPushButton::clicked, this, &TBoardNumberDialog::Confirm);
    connect(eNumber, &QLineEdit::returnPressed, this, &TBoardNumberDialog::Confirm);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The line speaks of the text it was about: typing again clears it.
    connect(eNumber, &QLineEdit::textEdited, lFault, &QLabel::clear);
}

void TBoardNumberDialog::Scale(double scaleFactor) {
    // The message box's sizes: 12-pixel texts, 75 x 25 buttons, a 20-pixel
    // strip.
    const double scale = DialogScale(scaleFactor > 0 ? scaleFactor : 1.0, 12);
    // Rounds to whole pixels, halves going to the even neighbour in the default rounding mode: at
    // a scale of 1.5, a 75 x 25 button becomes 112 x 38 (from 112.5 and 37.5).
    const auto px = [scale](double design) { return int(std::nearbyint(design * scale)); };
    QFont text = TextFont();
    text.setPixelSize(px(12));
    setFont(text);
    QFont bold = TextFont(true);
    bold.setPixelSize(px(12));
    lCaption->setFont(bold);
    rCaption->setFixedHeight(px(20));
    btClose->setFixedSize(px(20), px(18));
    for (QPushButton* b : {btOK, btCancel}) b->setMinimumSize(px(75), px(25));
    // Room for the longest line, and for the line whether or not it shows:
    // nothing moves.
    const QFontMetrics fm(text);
    lFault->setMinimumHeight(fm.lineSpacing());
    // The extra px(40) must cover the margins on both sides, 11 + 1 pixels each, 24 in all; at
    // scale 1 that leaves 16 to spare.
    setMinimumWidth(std::max(px(316), fm.horizontalAdvance(BoardNumberFaultLine(bnNotDigits)) + px(40)));
}

std::optional<TBoardNumber> TBoardNumberDialog::Ask(TBoardNumber current, double scaleFactor) {
    Chosen = NoBoardNumber;
    Scale(scaleFactor);
    eNumber->setText(current == NoBoardNumber ? QString() : QString::fromStdString(FormatBoardNumber(current)));
    eNumber->selectAll();
    eNumber->setFocus();
    // The setText above does not emit textEdited, so the connection that clears this line on
    // typing has not run; a fault from the last call would still show.
    lFault->clear();
    adjustSize();
    // Placement needs the final size, so it comes after Scale, the texts and adjustSize.
    TFrameCentring::Of(*this).Place(OuterBounds(*Main), size());
    if (exec() != QDialog::Accepted) return std::nullopt;
    return Chosen;
}

// A refused text keeps the dialog open, selected so that the next key replaces it. Chosen is set
// before accept, because Ask reads it as soon as exec returns.
void TBoardNumberDialog::Confirm() {
    TBoardNumberFault fault = bnEmpty;
    const auto number = ParseBoardNumber(eNumber->text().toStdString(), &fault);
    if (!number) {
        lFault->setText(BoardNumberFaultLine(fault));
        eNumber->selectAll();
        eNumber->setFocus();
        return;
    }
    Chosen = *number;
    accept();
}

void TBoardNumberDialog::paintEvent(QPaintEvent* ev) {
    QDialog::paintEvent(ev);
    // A thin frame in place of the system's.
    QPainter p(this);
    p.setPen(QColor(0x7A, 0x8C, 0xA8));
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size, so
    // without the -1 they would fall outside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace torvanel
