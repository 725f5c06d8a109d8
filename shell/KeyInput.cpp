#include "shell/KeyInput.h"

#include <QApplication>
#include <QKeyEvent>

#include "shell/ComputerPlayer.h"
#include "shell/TorvanelMain.h"

namespace torvanel {

TKeyInput::TKeyInput(TTorvanelMain& main) : QObject(&main), Main(main) { qApp->installEventFilter(this); }

bool TKeyInput::eventFilter(QObject* watched, QEvent* ev) {
    if (ev->type() != QEvent::KeyPress && ev->type() != QEvent::KeyRelease) return false;
    // The dialogs are windows of their own and keep their keys.
    const auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w->window() != &Main) return false;
    const auto& k = static_cast<const QKeyEvent&>(*ev);
    return ev->type() == QEvent::KeyPress ? Press(k) : Release(k);
}

bool TKeyInput::Press(const QKeyEvent& k) {
    TTorvanelEngine& e = Main.Engine();
    const Qt::KeyboardModifiers mods = k.modifiers() & ~Qt::KeypadModifier;
    // A held key repeats its press: only the moves of the focus follow it.
    const bool once = !k.isAutoRepeat();
    if (mods == Qt::ControlModifier) {
        // Exactly as a click on the button: a disabled "Annuler" does nothing.
        if (k.key() == Qt::Key_N) {
            if (once) Main.btnPlay->click();
            return true;
        }
        if (k.key() == Qt::Key_Z) {
            // As a click on the button; pressed while an action runs, it
            // waits for its end.
            if (once) Main.Run([&] { e.KeyUndo(); });
            return true;
        }
        return false;
    }
    // Shift+Tab arrives as Backtab with Shift held, or as Tab with Shift.
    const bool backtab = (k.key() == Qt::Key_Backtab || k.key() == Qt::Key_Tab) && mods == Qt::ShiftModifier;
    if (mods != Qt::NoModifier && !backtab) return false;
    switch (backtab ? int(Qt::Key_Backtab) : k.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Right:
    case Qt::Key_Down:
        Main.Run([&] { e.KeyFocusNext(); });
        return true;
    case Qt::Key_Backtab:
    case Qt::Key_Left:
    case Qt::Key_Up:
        Main.Run([&] { e.KeyFocusPrev(); });
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (once) Main.Run([&] { e.KeyActivate(); });
        return true;
    case Qt::Key_O:
        if (once) Main.Run([&] { e.KeyPellet(0); });
        return true;
    case Qt::Key_R:
        if (once) Main.Run([&] { e.KeyPellet(1); });
        return true;
    case Qt::Key_H:
        if (once) Main.Computer().AskHint();
        return true;
    case Qt::Key_J:
        if (once) Main.Run([&] { e.KeyYPellet(); });
        return true;
    case Qt::Key_Escape:
        Main.Run([&] { e.KeyClearFocus(); });
        return true;
    default:
        return false;
    }
}

bool TKeyInput::Release(const QKeyEvent& k) {
    switch (k.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (!k.isAutoRepeat()) Main.Run([&] { Main.Engine().KeyRelease(); });
        return true;
    default:
        return false;
    }
}

}  // namespace torvanel
