// The keys of the window's own controls. The buttons and the check box
// carry their mnemonics in their texts; the title strip's buttons have the
// keys desktop programs give them.
#include <QShortcut>

#include "shell/TorvanelMain.h"

namespace torvanel {

void TTorvanelMain::BuildShortcuts() {
    struct TShortcut {
        QKeySequence Keys;
        void (TTorvanelMain::*Slot)();
    };
    const TShortcut table[] = {
        {QKeySequence(Qt::ALT | Qt::Key_P), &TTorvanelMain::btnAboutClick},
        {QKeySequence(Qt::ALT | Qt::Key_F9), &TTorvanelMain::showMinimized},
        {QKeySequence(Qt::ALT | Qt::Key_F10), &TTorvanelMain::btnMaximizeClick},
        {QKeySequence(Qt::ALT | Qt::Key_F4), &TTorvanelMain::CloseWindow},
    };
    for (const TShortcut& s : table) {
        // Owned by the window, through its parent.
        auto* shortcut = new QShortcut(s.Keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, s.Slot);
    }
}

void TTorvanelMain::CloseWindow() { close(); }

}  // namespace torvanel
