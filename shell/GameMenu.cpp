// The "Partie" menu: what concerns whole games (their records, their
// history, the board to play), beside the opponent's menu.
#include <QMenu>

#include "shell/Fonts.h"
#include "shell/TorvanelMain.h"

namespace torvanel {

void TTorvanelMain::BuildGameControls() {
    btnGame = new QPushButton(QStringLiteral("Pa&rtie ▾"), this);
    btnGame->setObjectName(QStringLiteral("btnGame"));
    btnGame->setFocusPolicy(Qt::NoFocus);
    btnGame->setToolTip(QStringLiteral("Revoir, enregistrer ou ouvrir une partie"));
    slResize.Add(btnGame, QRectF(452, 34, 88, 26), 11, TextFont());
    auto* menu = new QMenu(btnGame);
    menu->setObjectName(QStringLiteral("GameMenu"));
    btnGame->setMenu(menu);
    // The menu's text is the button's, at the window's scale.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { menu->setFont(btnGame->font()); });
    FillGameMenu(*menu);
    BuildBoardNumberControls();
}

// Each entry has its own key (the underlined letter) and a tooltip.
void TTorvanelMain::FillGameMenu(QMenu& menu) {
    menu.setToolTipsVisible(true);
    QAction* last = menu.addAction(QStringLiteral("&Revoir la dernière partie"));
    last->setObjectName(QStringLiteral("actReviewLast"));
    last->setToolTip(QStringLiteral("Revoir pas à pas la dernière partie gagnée ou abandonnée"));
    connect(last, &QAction::triggered, this, [this] {
        if (FinishedGame) OpenReview(*FinishedGame);
    });
    QAction* save = menu.addAction(QStringLiteral("&Enregistrer la partie…"));
    save->setObjectName(QStringLiteral("actSaveRecord"));
    save->setToolTip(QStringLiteral(
        "Enregistrer dans un fichier la partie en cours, ou la dernière tant qu'aucune autre n'a commencé"));
    connect(save, &QAction::triggered, this, [this] { SaveRecordChosen(RecordToSave()); });
    QAction* open = menu.addAction(QStringLiteral("&Ouvrir une partie…"));
    open->setObjectName(QStringLiteral("actOpenRecord"));
    open->setToolTip(QStringLiteral("Ouvrir une partie enregistrée pour la revoir"));
    connect(open, &QAction::triggered, this, &TTorvanelMain::OpenRecordChosen);
    // What there is to review or to save changes with the games.
    connect(&menu, &QMenu::aboutToShow, this, [this, last, save] {
        last->setEnabled(FinishedGame.has_value());
        save->setEnabled(!RecordToSave().Turns.empty());
    });
    menu.addSeparator();
    QAction* history = menu.addAction(QStringLiteral("&Historique…"));
    history->setObjectName(QStringLiteral("actHistory"));
    history->setToolTip(QStringLiteral("Les parties terminées et vos résultats contre chaque adversaire"));
    connect(history, &QAction::triggered, this, &TTorvanelMain::ShowHistory);
    menu.addSeparator();
    AddBoardNumberEntries(menu);
}

}  // namespace torvanel
