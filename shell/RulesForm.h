// The rules of the game in a window of their own: the text installed as
// Torvanel.txt, read from the program's resources and shown with its
// headings, paragraphs and lists. The window is not modal, so that a player
// can keep it open beside the board while playing.
#pragma once

#include <QDialog>
#include <QTextBrowser>
#include <functional>
#include <optional>

namespace torvanel {

class TRulesForm : public QDialog {
public:
    explicit TRulesForm(QWidget* main);

    // Opens the window where it was last closed or, the first time, at a
    // comfortable reading size for the screen, beside the main window where
    // the screen has room for it, and within the screen; an open window is
    // only raised.
    void ShowOver(double scaleFactor);

    // The rules as installed, from the resources.
    static QString RulesText();
    // The rules' plain text as HTML: a line underlined with "=" is the
    // title, one underlined with "-" a section; lines beginning with "-" or
    // a number and a dot are list items, their indented lines continue
    // them; other lines make paragraphs.
    static QString RulesHtml(const QString& text);

    // The size of the body text, in pixels, for a scale of the main window.
    static int BodyPx(double scaleFactor);
    // The body text for reading on a screen of that free area: the main
    // window's when larger.
    static int ReadingPx(double scaleFactor, QSize available);
    // The client size for that body text on a screen of that free area, its
    // frame left out: about seventy letters a line, most of the height.
    static QSize ReadingSize(int bodyPx, QSize available);
    // The fewest letters a line keeps when the window is narrowed to stand
    // beside the main window, as a width for that body text.
    static int NarrowestWidth(int bodyPx);
    // Outer bounds for a window of that outer size beside the main window
    // (outer bounds) on the screen's free area: on the right, or else on the
    // left, narrowed down to minWidth to fit there; where neither side has
    // room, against the screen's edge on the roomier side, covering as
    // little of the main window as it can. The top follows the main
    // window's, within the screen.
    static QRect BesideBounds(QRect mainOuter, QSize outer, int minWidth, QRect screen);

    // Where the window stood when last closed, and where to keep it (the
    // main window's settings); nothing remembered without them.
    std::function<std::optional<QRect>()> SavedBounds;
    std::function<void(const QRect&)> KeepBounds;

    QTextBrowser* Text;

protected:
    // Closes with the main window.
    bool eventFilter(QObject* watched, QEvent* ev) override;
    void hideEvent(QHideEvent* ev) override;

private:
    QWidget* Main;
};

}  // namespace torvanel
