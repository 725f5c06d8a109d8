// The keys of the main window: shortcuts for "Jouer" and "Annuler", and the
// keys that play the whole game. Every key event meant for the main window
// or one of its controls passes here first, so no control takes the arrows,
// Tab or Space for itself.
#pragma once

#include <QObject>

class QKeyEvent;

namespace torvanel {

class TTorvanelMain;

class TKeyInput : public QObject {
public:
    // Listens to the application's key events; lives as long as the window.
    explicit TKeyInput(TTorvanelMain& main);

protected:
    bool eventFilter(QObject* watched, QEvent* ev) override;

private:
    bool Press(const QKeyEvent& k);
    bool Release(const QKeyEvent& k);

    TTorvanelMain& Main;
};

}  // namespace torvanel
