// The game's modal message dialog, and the centring of dialogs over the
// main window.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "play/Controls.h"
#include "shell/ScaledLayout.h"
#include "shell/Widgets.h"

namespace torvanel {

// The smallest text a player must read in a dialog, in pixels.
inline constexpr int MinReadablePx = 11;

// A dialog's scale: the main window's, but never so small that its
// smallest text (smallestPx in the dialog's design) falls below
// MinReadablePx.
double DialogScale(double scaleFactor, qreal smallestPx);

// The lines of a text's paragraphs as a label wraps them at that width.
QStringList WrappedLines(const QString& text, const QFont& font, int width);

// Outer bounds of the given outer size centred over the main window (outer
// bounds), moved inside the screen when one is given.
QRect CenteredOn(QRect mainOuter, QSize outerSize, QRect screen = QRect());

// Outer bounds of a dialog whose client area is its design size times the
// scale, centred over the main window (outer bounds).
QRect CenterOnMainBounds(QRect mainOuter, QSize dialogFrameExtra, QSizeF design, double scaleFactor);

// The main window's outer bounds. The frameless window's own bounds are its
// outer bounds; the frame Qt reports while a window manager is still
// placing it can be anything.
QRect OuterBounds(const QWidget& main);

// Gives a dialog the fixed client size of its design times the scale and
// centres it over the main window.
void CenterOnMain(QWidget& dialog, TScaledLayout& layout, const QWidget& main, double scaleFactor);

// Keeps a dialog's frame centred over the main window. The frame a window
// manager adds is unknown until a window is first shown: the dialog is
// placed with the frame last seen (none at first) and placed again as soon
// as its frame turns out different.
class TFrameCentring : public QObject {
public:
    // The dialog's own, made on first use.
    static TFrameCentring& Of(QWidget& dialog);
    // Places the dialog's client area of the given size so that its frame is
    // centred over mainOuter, moved onto the screen if asked.
    void Place(QRect mainOuter, QSize client, bool onScreen = false);
    // Outer size minus client size as last measured.
    QSize FrameExtra() const;

protected:
    bool eventFilter(QObject* watched, QEvent* ev) override;

private:
    explicit TFrameCentring(QWidget& dialog);

    QWidget& Dialog;
    QRect MainOuter;
    QSize Client;
    QSize Used;  // the frame the last placing assumed
    bool OnScreen = false;
};

class TMessageForm : public QDialog {
public:
    explicit TMessageForm(QWidget* main);

    // Shows the message modally and returns its modal result.
    int ShowMsg(const QString& msg, TMsgType type, double scaleFactor);

    // The picture shown for a kind of message.
    static QString IconName(TMsgType type);

    QLabel* lMessage;
    QPushButton* btYes;
    QPushButton* btOK;
    QPushButton* btNo;
    TPictureWidget* rImage = nullptr;
    // Its own caption strip: the title, a drag to move it, a close box.
    TTitleBar* rCaption = nullptr;
    QLabel* lCaption = nullptr;
    TTitleButton* btClose = nullptr;
    // The strip's height, in design pixels, above the message's design.
    static constexpr qreal StripHeight = 20;

protected:
    void keyPressEvent(QKeyEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;
    // Escape and the close box of the caption give "cancel".
    void reject() override { done(mrCancel); }

private:
    void FitText();
    // Lays the dialog out at the present scale, taller than its design when
    // the text needs more lines.
    void LayOut();

    QWidget* Main;
    TScaledLayout Layout{QSizeF(316, StripHeight + 136)};
    // Every message in one size, whatever its kind.
    static constexpr qreal FontPx = 14;
    double Scale = 1;
};

}  // namespace torvanel
