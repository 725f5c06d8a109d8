// The board numbers in the window: the small label that shows the number of
// the board on show and copies it, and the dialog that asks for a number to
// play ("Plateau numéro…" in the "Partie" menu).
#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

#include "rules/BoardNumber.h"
#include "shell/Widgets.h"

namespace torvanel {

namespace tips {
inline constexpr const char* BoardNumber =
    "Numéro de ce plateau\u00A0: un clic le copie, «\u00A0Plateau numéro…\u00A0» du menu Partie le rejoue";
inline constexpr const char* AskBoardNumber = "Jouer le plateau d'un numéro donné";
inline constexpr const char* CopyBoardNumber = "Copier le numéro de ce plateau dans le presse-papiers";
}  // namespace tips

// "Plateau n° 482913".
QString BoardNumberText(TBoardNumber number);

// The one line that says why a text is not a board number.
QString BoardNumberFaultLine(TBoardNumberFault fault);

// Puts the number on the clipboard, as its digits alone.
void CopyBoardNumber(TBoardNumber number);

// The board's number, lower right: a click copies it, and so does its
// context menu's one entry. Hidden when the board has none.
class TBoardNumberLabel : public QLabel {
public:
    explicit TBoardNumberLabel(QWidget* parent);
    void Show(TBoardNumber number);
    TBoardNumber Number() const { return Shown; }

protected:
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    void Copy();
    TBoardNumber Shown = NoBoardNumber;
};

// Asks for a board number: a line to type it, one line that says what is
// wrong with it, OK and "Annuler". OK gives the number only once it is one.
class TBoardNumberDialog : public QDialog {
public:
    explicit TBoardNumberDialog(QWidget* main);

    // Shows the dialog modally over the main window at the window's scale,
    // the given number typed in and selected; the number asked for, or
    // nothing when cancelled.
    std::optional<TBoardNumber> Ask(TBoardNumber current, double scaleFactor = 1);

    QLineEdit* eNumber;
    QLabel* lFault;
    QPushButton* btOK;
    QPushButton* btCancel;
    TTitleBar* rCaption = nullptr;
    TTitleButton* btClose = nullptr;
    QLabel* lCaption = nullptr;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    // OK: the number, or the fault's line and the text selected again.
    void Confirm();
    // Its texts and buttons at the scale, never below a readable size.
    void Scale(double scaleFactor);

    QWidget* Main;
    TBoardNumber Chosen = NoBoardNumber;
};

}  // namespace torvanel
