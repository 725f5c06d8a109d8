// The rules of the game in a window of their own: the text installed as
// Torvanel.txt, read from the program's resources and shown with its
// headings, paragraphs and lists. The window is not modal, so that a player
// can keep it open beside the board while playing.
#pragma once

#include <QDialog>
#include <QTextBrowser>

namespace torvanel {

class TRulesForm : public QDialog {
public:
    explicit TRulesForm(QWidget* main);

    // Opens the window sized for the main window's scale, centred on the
    // main window and within the screen; an open window is only raised.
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
    // The client size for a scale of the main window.
    static QSize ClientSize(double scaleFactor);

    QTextBrowser* Text;

protected:
    // Closes with the main window.
    bool eventFilter(QObject* watched, QEvent* ev) override;

private:
    QWidget* Main;
};

}  // namespace torvanel
