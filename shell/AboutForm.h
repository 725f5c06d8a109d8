// The about box: what the game is, its version, date and author, a link to
// the rules window and, when the build names one, to the game's web site.
// Any key or a click anywhere but on a link or its caption strip closes it.
#pragma once

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QUrl>
#include <functional>

#include "shell/ScaledLayout.h"
#include "shell/Widgets.h"

namespace torvanel {

// A label that reports a left click made on it and keeps the click to
// itself.
class TLinkLabel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> OnClick;

protected:
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
};

class TAboutForm : public QDialog {
public:
    // Opens an address in the user's browser.
    using TUrlOpener = std::function<void(const QUrl&)>;

    explicit TAboutForm(QWidget* main);

    // Sizes and centres the box over the main window, shows it modally and
    // returns its modal result.
    int ShowModal(double scaleFactor);

    // The address of the link (the game's web site unless changed); none
    // hides the link.
    void SetLink(const QString& address);
    // The description, which names the site only when there is a link.
    static QString DescText(bool withSite);
    // Replaces the browser call (QDesktopServices::openUrl).
    void SetUrlOpener(TUrlOpener opener) { OpenUrl = std::move(opener); }

    // The three lines of lInfo: version, release date, author.
    static QString InfoText();
    // Only http and https addresses are opened.
    static bool IsWebAddress(const QUrl& url);

    // Opens the rules window; the link "Règles du jeu" and F1 close the box
    // and call it.
    std::function<void()> OnRules;

    // Its own caption strip, as the message box has: the title, a drag to
    // move it, a close box.
    static constexpr qreal StripHeight = 20;
    TScaledLayout Layout{QSizeF(276, StripHeight + 254)};
    TTitleBar* rCaption;
    QLabel* lCaption;
    TTitleButton* btClose;
    QFrame* Panel1;
    QLabel* lTitle;
    TPictureWidget* rIcon;
    QLabel* lInfo;
    QLabel* Desc;
    TLinkLabel* lLink;
    TLinkLabel* lRules;

protected:
    void showEvent(QShowEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void keyReleaseEvent(QKeyEvent*) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    // Tab is a key like the others: it closes the box.
    bool focusNextPrevChild(bool) override { return false; }
    void reject() override;

private:
    void lLinkClick();
    void OpenRules();
    void FitTexts();

    QWidget* Main;
    TUrlOpener OpenUrl;
    bool Pressed = false;
    // A modifier key pressed alone closes the box on its release: on its
    // press, the key it begins (Alt+F4) would reach the main window.
    bool ModifierAlone = false;
};

}  // namespace torvanel
