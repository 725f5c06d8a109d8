// Keeps the main window's settings and its game in progress across runs:
// the settings when the window opens and closes, the game at every
// hand-over of the turn and when the window closes, and the game back when
// the window opens.
#pragma once

#include <QString>
#include <memory>

#include "shell/SavedGame.h"
#include "shell/Settings.h"

namespace torvanel {

class TTorvanelMain;
class TRulesForm;

// The line shown when a kept game cannot be resumed.
QString RefusalMessage(TSaveFileStatus status);

class TKeeper {
public:
    TKeeper(TTorvanelMain& main, std::unique_ptr<TSettings> settings, TSavedGameFile file);

    // Before the first show: the window's place, size and maximised state.
    void RestoreWindow();
    // Inside the engine call that shows the window, once it is laid out:
    // "Avec animations", and the game the last run kept.
    void RestoreGame();
    // Once the window shows: one line when the kept game was refused.
    void ReportRefusal();
    // The game in progress to its file; no file once there is no game (no
    // board, a new one). In the middle of an action the file stays as it is.
    void KeepGame();
    // Where a game against a friend is kept: beside the game's file.
    QString OnlinePath() const;
    // Where the finished games are kept: beside the game's file too.
    QString HistoryPath() const;
    // The window closes: the settings, and the game brought to rest first.
    void Close();
    // The rules window opens where it was last closed.
    void KeepRulesPlace(TRulesForm& rules);

    TSettings& Settings() { return *Store; }
    TSavedGameFile& File() { return Game; }

private:
    TTorvanelMain& Main;
    std::unique_ptr<TSettings> Store;
    TSavedGameFile Game;
    TSavedGameFile::TLoad Loaded;
};

}  // namespace torvanel
