// The prompt line in the upper right corner: the engine says what it shows.
#include "shell/Fonts.h"
#include "shell/TorvanelMain.h"

namespace torvanel {

void TTorvanelMain::BuildPromptLine() {
    lPrompt = new QLabel(this);
    lPrompt->setObjectName(QStringLiteral("lPrompt"));
    lPrompt->setStyleSheet(QStringLiteral("color: #2D407C; background: transparent;"));
    lPrompt->setAlignment(Qt::AlignRight | Qt::AlignTop);
    lPrompt->setTextFormat(Qt::PlainText);
    lPrompt->setWordWrap(true);
    lPrompt->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Under "Avec animations", in the corner the board leaves free, on two
    // lines at most, in the buttons' text size.
    slResize.Add(lPrompt, QRectF(536, 92, 154, 36), 11, TextFont());
    lPrompt->hide();
}

void TTorvanelMain::SyncPromptLine() {
    const QString text = QString::fromStdString(Eng.Prompt());
    if (lPrompt->text() != text) lPrompt->setText(text);
    lPrompt->setVisible(!text.isEmpty());
}

}  // namespace torvanel
