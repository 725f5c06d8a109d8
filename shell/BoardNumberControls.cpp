// The main window's side of the board numbers: the label of the board on
// show, the "Partie" menu's entries, and the board the command line asks for.
#include <QMenu>
#include <QTimer>
#include <utility>

#include "play/Messages.h"
#include "shell/BoardNumberDialog.h"
#include "shell/Fonts.h"
#include "shell/OnlinePlay.h"
#include "shell/TorvanelMain.h"

namespace torvanel {

void TTorvanelMain::BuildBoardNumberControls() {
    lBoardNumber = new TBoardNumberLabel(this);
    // In the lower right corner, which the board leaves free at every size
    // and no other text uses; in the smallest text of the window.
    slResize.Add(lBoardNumber, QRectF(540, 460, 150, 16), 10, TextFont());
}

void TTorvanelMain::AddBoardNumberEntries(QMenu& menu) {
    QAction* ask = menu.addAction(QStringLiteral("Plateau &numéro…"), this, &TTorvanelMain::AskBoardNumber);
    ask->setObjectName(QStringLiteral("actBoardNumber"));
    ask->setToolTip(QString::fromUtf8(tips::AskBoardNumber));
    QAction* copy = menu.addAction(QStringLiteral("&Copier le numéro du plateau"), this,
                                   [this] { CopyBoardNumber(Eng.BoardNumber()); });
    copy->setObjectName(QStringLiteral("actCopyBoardNumber"));
    copy->setToolTip(QString::fromUtf8(tips::CopyBoardNumber));
    connect(&menu, &QMenu::aboutToShow, copy, [this, copy] { copy->setEnabled(Eng.BoardNumber() != NoBoardNumber); });
}

void TTorvanelMain::SyncBoardNumber() {
    // Sync runs while the controls are still being made.
    if (lBoardNumber) lBoardNumber->Show(Eng.BoardNumber());
}

TBoardNumberDialog& TTorvanelMain::BoardNumberDialog() {
    // Owned by the window, through its parent.
    if (!BoardDialog) BoardDialog = new TBoardNumberDialog(this);
    return *BoardDialog;
}

void TTorvanelMain::AskBoardNumber() {
    if (const auto number = BoardNumberDialog().Ask(Eng.BoardNumber(), Eng.Geometry.ScaleFactor))
        PlayBoardNumber(*number);
}

void TTorvanelMain::PlayBoardNumber(TBoardNumber number) {
    // As "Jouer": a new board gives an online game up, even one nobody has
    // begun; the engine asks during a game of this screen.
    if (OnlinePlayer && OnlinePlayer->InGame() && !SidePlays(Eng.State.GameMode) &&
        ShowMsg(msg::AbandonGame, mtQuestion) != mrYes)
        return;
    Run([&] { Eng.PlayBoard(number); });
}

void TTorvanelMain::StartWithBoard(TBoardNumber number) { StartBoard = number; }

void TTorvanelMain::PlayStartBoard() {
    if (StartBoard == NoBoardNumber) return;
    // Once the window shows, after the kept game's refusal if any: a game
    // kept from the last run is abandoned only if the players agree.
    QTimer::singleShot(0, this, [this] { PlayBoardNumber(std::exchange(StartBoard, NoBoardNumber)); });
}

}  // namespace torvanel
