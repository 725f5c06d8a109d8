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
    // comfortable reading size for the screen, centred on the main window
    // and within the screen; an open window is only raised.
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
