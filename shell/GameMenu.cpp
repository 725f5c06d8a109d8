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
    FillGameMenu(*menu);
    BuildBoardNumberControls();
}

// Each entry has its own key (the underlined letter) and a tooltip.
void TTorvanelMain::FillGameMenu(QMenu& menu) {
    menu.setToolTipsVisible(true);
    AddBoardNumberEntries(menu);
}

}  // namespace torvanel
