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

// Outer bounds of a dialog whose client area is its design size times the
// scale, centred over the main window (outer bounds).
QRect CenterOnMainBounds(QRect mainOuter, QSize dialogFrameExtra, QSizeF design, double scaleFactor);

// Gives a dialog a fixed size and centres it over the main window.
void CenterOnMain(QWidget& dialog, TScaledLayout& layout, const QWidget& main, double scaleFactor);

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

protected:
    void keyPressEvent(QKeyEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    // Escape and the close box of the caption give "cancel".
    void reject() override { done(mrCancel); }

private:
    void FitText();

    QWidget* Main;
    TScaledLayout Layout{QSizeF(316, 136)};
    qreal FontPx = 12;
};

}  // namespace torvanel
