/*
 * Builds and runs a modal, frameless box with the program's details, a site link and a rules link.
 * The constructor places each widget in design pixels through Layout, and FitTexts scales them and
 * then shrinks the texts that are too long. It has to run again after a change of text, place or
 * size, so SetLink, ShowModal, showEvent and resizeEvent each call it. Plain labels let the mouse
 * through to the box, where a click closes it, while the two link labels keep their clicks.
 * Pressed and ModifierAlone carry a click or a lone modifier key from its press to its release.
 */
#include "shell/AboutForm.h"

#include <QDesktopServices>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "play/Controls.h"
#include "shell/BuildInfo.h"
#include "shell/Fonts.h"
#include "shell/MessageForm.h"

namespace torvanel {

namespace {

const QString RoyalBlue = QStringLiteral("color: #4169E1; background: transparent;");

// Design font sizes, in pixels of the 276 x 254 design.
constexpr qreal TitlePx = 22, InfoPx = 12, DescPx = 11, LinkPx = 14, RulesPx = 12;

// Smallest size a text may shrink to so that it fits its label: a long
// setting (an author's name, an address) never makes it unreadable.
constexpr int MinFontPx = MinReadablePx;

// Shrinks a wrapping label's font until its text fits the label's height.
void ShrinkToHeight(QLabel& label) {
    // The new font is set on the label at each step because heightForWidth measures with the
    // label's own font. A font sized in points has pixelSize() -1 and would be left alone.
    QFont f = label.font();
    while (f.pixelSize() > MinFontPx && label.heightForWidth(label.width()) > label.height()) {
        f.setPixelSize(f.pixelSize() - 1);
        label.setFont(f);
    }
}

// Shrinks a one-line label's font until its text fits the label's width.
void ShrinkToWidth(QLabel& label) {
    // Works only downwards, so FitTexts calls Layout.Apply before it.
    QFont f = label.font();
    while (f.pixelSize() > MinFontPx && QFontMetrics(f).horizontalAdvance(label.text()) > label.width()) {
        f.setPixelSize(f.pixelSize() - 1);
        label.setFont(f);
    }
}

// Lock keys such as Caps Lock are not listed, so they close the box like ordinary keys.
bool IsModifierKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
        return true;
    default:
        return false;
    }
}

// Qt sends the release to the widget that took the press even when the pointer has left it, hence
// the test of the position.
bool LeftClickInside(const QMouseEvent* ev, const QWidget& w) {
    return ev->button() == Qt::LeftButton && w.rect().contains(ev->position().toPoint());
}

}  // namespace

// Accepting the press keeps it from the box, which would otherwise set Pressed, and brings the
// release to this label.
void TLinkLabel::mousePressEvent(QMouseEvent* ev) { ev->accept(); }

void TLinkLabel::mouseReleaseEvent(QMouseEvent* ev) {
    ev->accept();
    if (LeftClickInside(ev, *this) && OnClick) OnClick();
}

// The three values go through one arg call, so a "%1" inside a value is not replaced in its turn.
QString TAboutForm::InfoText() {
    return QStringLiteral("Version %1\n%2\n%3")
        .arg(QString::fromUtf8(build::Version), QString::fromUtf8(build::ReleaseDate),
             QString::fromUtf8(build::Author));
}

// Other schemes, such as file or mailto, are refused, and so is an address without a host.
bool TAboutForm::IsWebAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// main must not be null: ShowModal dereferences it to centre the box, and OpenRules uses it as the
// timer's context.
TAboutForm::TAboutForm(QWidget* main)
    : QDialog(main, Qt::Dialog | Qt::FramelessWindowHint),
      Main(main),
      OpenUrl([](const QUrl& url) { QDesktopServices::openUrl(url); }) {
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("À propos de Torvanel"));
    setModal(true);
    setFocusPolicy(Qt::StrongFocus);
    constexpr qreal top = StripHeight;

    const TCaptionStrip strip = MakeCaptionStrip(*this);
    rCaption = strip.Bar;
    lCaption = strip.Caption;
    btClose = strip.Close;
    Layout.Add(rCaption, QRectF(0, 0, 276, StripHeight));
    Layout.Add(lCaption, QRectF(8, 0, 236, StripHeight), 12, TextFont(true));
    Layout.Add(btClose, QRectF(248, 1, 20, 18));

    // The panel and everything on it let clicks through to the box.
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAttribute(Qt::WA_TransparentForMouseEvents);
    Layout.Add(Panel1, QRectF(12, top + 8, 252, 124));

    lTitle = new QLabel(QStringLiteral("Torvanel"), Panel1);
    lTitle->setObjectName(QStringLiteral("lTitle"));
    lTitle->setStyleSheet(RoyalBlue);
    lTitle->setAlignment(Qt::AlignCenter);
    Layout.Add(lTitle, QRectF(8, 4, 236, 30), TitlePx, TitleFont(true));

    rIcon = new TPictureWidget(QStringLiteral("Icon"), Panel1);
    rIcon->setObjectName(QStringLiteral("rIcon"));
    Layout.Add(rIcon, QRectF(8, 34, 82, 82));

    lInfo = new QLabel(Panel1);
    lInfo->setObjectName(QStringLiteral("lInfo"));
    // Plain text keeps characters such as '<' in a build setting from being read as markup.
    lInfo->setTextFormat(Qt::PlainText);
    lInfo->setAlignment(Qt::AlignCenter);
    lInfo->setWordWrap(true);
    Layout.Add(lInfo, QRectF(100, 38, 144, 80), InfoPx, TextFont(true));

    Desc = new QLabel(this);
    Desc->setObjectName(QStringLiteral("Desc"));
    Desc->setTextFormat(Qt::PlainText);
    Desc->setWordWrap(true);
    Desc->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The rows follow each other below the strip: the panel ends at 8 + 124 = 132, where this text
    // begins, and the site link begins at 132 + 76 = 208.
    Layout.Add(Desc, QRectF(12, top + 132, 252, 76), DescPx, TextFont());

    lLink = new TLinkLabel(this);
    lLink->setObjectName(QStringLiteral("lLink"));
    lLink->setTextFormat(Qt::PlainText);
    lLink->setStyleSheet(RoyalBlue);
    lLink->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lLink->setCursor(Qt::PointingHandCursor);
    lLink->OnClick = [this] { lLinkClick(); };
    Layout.Add(lLink, QRectF(12, top + 208, 252, 24), LinkPx, TextFont());

    lRules = new TLinkLabel(QStringLiteral("Règles du jeu (F1)"), this);
    lRules->setObjectName(QStringLiteral("lRules"));
    lRules->setTextFormat(Qt::PlainText);
    lRules->setStyleSheet(RoyalBlue);
    lRules->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lRules->setCursor(Qt::PointingHandCursor);
    lRules->setToolTip(QStringLiteral("Lire les règles du jeu"));
    lRules->OnClick = [this] { OpenRules(); };
    QFont underlined = TextFont();
    underlined.setUnderline(true);
    Layout.Add(lRules, QRectF(12, top + 230, 252, 22), RulesPx, underlined);
    // Must come after the labels are created, since SetLink and the FitTexts it calls use them.
    SetLink(QString::fromUtf8(build::Url));

    // Desc is a child of the box, not of Panel1, so it needs the attribute itself. The two links
    // are left out because they must receive clicks.
    for (QLabel* l : {lTitle, lInfo, Desc}) l->setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(Layout.Design().toSize());
}

QString TAboutForm::DescText(bool withSite) {
    return QStringLiteral("Ce jeu consiste à placer ses deux pions le premier sur les cases de départ opposées.\n") +
           (withSite
                ? QStringLiteral("Pour plus de précisions, lire les règles du jeu ou consulter le site Internet\u00A0:")
                : QStringLiteral("Pour plus de précisions, lire les règles du jeu\u00A0:"));
}

void TAboutForm::SetLink(const QString& address) {
    // Without an address the rules' link takes the place of the site's.
    const bool site = !address.trimmed().isEmpty();
    lLink->setText(address);
    lLink->setToolTip(address);
    lLink->setVisible(site);
    Desc->setText(DescText(site));
    Layout.SetRect(lRules, site ? QRectF(12, StripHeight + 230, 252, 22) : QRectF(12, StripHeight + 208, 252, 24));
    // Last, so that it measures the new texts and works with the rectangle just set.
    FitTexts();
}

// A scale factor of zero or less counts as 1.0. The call returns only when the box is closed.
int TAboutForm::ShowModal(double scaleFactor) {
    // The description's 11 design pixels stay readable.
    CenterOnMain(*this, Layout, *Main, DialogScale(scaleFactor > 0 ? scaleFactor : 1.0, DescPx));
    // Qt holds back the resize event of a hidden widget until it is shown, so the texts are fitted
    // here without waiting for it.
    FitTexts();
    return exec();
}

void TAboutForm::showEvent(QShowEvent* ev) {
    // Filled at every showing.
    lInfo->setText(InfoText());
    FitTexts();
    // The same box can be shown again, so a press or modifier left from an earlier showing must
    // not close it.
    Pressed = false;
    ModifierAlone = false;
    QDialog::showEvent(ev);
    setFocus();
}

void TAboutForm::resizeEvent(QResizeEvent* ev) {
    QDialog::resizeEvent(ev);
    FitTexts();
}

// The texts follow the box's scale and shrink only when a long setting (an
// author's name, an address) would not fit.
void TAboutForm::FitTexts() {
    // Goes first: the shrinking below starts from the laid-out sizes and needs the labels' new
    // widths and heights.
    Layout.Apply(QSizeF(size()));
    ShrinkToHeight(*lInfo);
    ShrinkToHeight(*Desc);
    ShrinkToWidth(*lLink);
    ShrinkToWidth(*lRules);
}

// A modifier does not close the box when pressed, as it may begin a combination. Shift then F1
// clears ModifierAlone and closes without the rules; F1 alone opens them. Escape takes the
// ordinary path too, since QDialog's handler is not called.
void TAboutForm::keyPressEvent(QKeyEvent* ev) {
    ev->accept();
    if (IsModifierKey(ev->key())) {
        if (!ev->isAutoRepeat()) ModifierAlone = true;
        return;
    }
    ModifierAlone = false;
    if (ev->key() == Qt::Key_F1 && ev->modifiers() == Qt::NoModifier)
        OpenRules();
    else
        done(mrCancel);
}

void TAboutForm::keyReleaseEvent(QKeyEvent* ev) {
    ev->accept();
    // A modifier already held when the box opened has ModifierAlone false, so letting it go does
    // nothing.
    if (!IsModifierKey(ev->key()) || ev->isAutoRepeat() || !ModifierAlone) return;
    ModifierAlone = false;
    done(mrCancel);
}

void TAboutForm::paintEvent(QPaintEvent* ev) {
    QDialog::paintEvent(ev);
    // A thin frame in place of the system's, as on the message box.
    QPainter p(this);
    p.setPen(QColor(0x7A, 0x8C, 0xA8));
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle, so it is
    // made smaller by one to stay visible.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TAboutForm::OpenRules() {
    // The timer gets its own copy of OnRules and has Main as context, so the call is dropped if
    // Main is destroyed first.
    done(mrCancel);
    // Once the box's modal loop is over, so that nothing blocks the rules.
    if (OnRules) QTimer::singleShot(0, Main, OnRules);
}

void TAboutForm::mousePressEvent(QMouseEvent* ev) {
    // Each press overwrites the flag: a right press after a left one cancels the click.
    Pressed = ev->button() == Qt::LeftButton;
    ev->accept();
}

void TAboutForm::mouseReleaseEvent(QMouseEvent* ev) {
    ev->accept();
    // A click that both began and ended on the box closes it.
    const bool click = Pressed && LeftClickInside(ev, *this);
    Pressed = false;
    if (click) done(mrCancel);
}

// QDialog calls reject when its window is closed, so that way out gives mrCancel like the others.
void TAboutForm::reject() { done(mrCancel); }

void TAboutForm::lLinkClick() {
    // Strict parsing makes a malformed address invalid instead of correcting it. A bare host name
    // without a scheme parses as a path with no host, so clicking it does nothing.
    const QUrl url(lLink->text().trimmed(), QUrl::StrictMode);
    if (IsWebAddress(url) && OpenUrl) OpenUrl(url);
}

}  // namespace torvanel
