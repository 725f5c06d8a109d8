// The command line, read before any application object exists: the help,
// the version and a wrong option answer without a display and open no
// window.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "rules/BoardNumber.h"

namespace torvanel {

// The exit status of a wrong command line.
inline constexpr int UsageExitCode = 2;

// What the command line asks for.
struct TCommandLine {
    bool StartGame = true;  // false: print Out and Err, then exit with ExitCode
    int ExitCode = 0;
    QString Out;  // for the standard output
    QString Err;  // for the error output: one line
    // A game record to open for review ("torvanel partie.torvanel"), as given.
    QString RecordFile;
    // --board N: the game starts with the board of that number.
    TBoardNumber Board = NoBoardNumber;
};

// Reads the arguments, the program's name first. Qt's own options
// (-platform, -style, -reverse...) are accepted and left to QApplication.
TCommandLine ReadCommandLine(const QStringList& args);

// "torvanel 1.0.0": the version the about box shows.
QString VersionLine();

// Reads argv and prints what it asks for. The exit status when the program
// stops there; nothing when the game is to start, with what it asks for in
// *line when given.
std::optional<int> HandleCommandLine(int argc, char* argv[], TCommandLine* line = nullptr);

}  // namespace torvanel
