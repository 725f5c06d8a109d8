// torvanel-ai POSITION [--level facile|moyen|fort] [--seed N]
//
// The computer player on one position: prints the turn the level chooses
// for the side to play, one action per line, then the position after it.
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "ai/Ai.h"
#include "rules/Position.h"

using namespace torvanel;

namespace {

// The level names come from AiLevelKeys, but the defaults are written out as text. They take
// effect through TAiRequest's own initial values, which main leaves alone unless an option is
// given, so a changed default has to be changed here too.
std::string Help() {
    return "usage: torvanel-ai POSITION [--level " + AiLevelKeys("|", "|") +
           "] [--seed N]\n"
           "\n"
           "Prints the turn the computer plays for the side to play of POSITION (a tv1\n"
           "line), one action per line, then the position after the turn on one line.\n"
           "The level is moyen and the seed 0 unless given; the same position, level and\n"
           "seed give the same turn.\n"
           "\n"
           "Actions, PAWN 1..4, cells (X,Y):\n"
           "  pawn P move (X,Y)          the pawn enters the neighbouring cell (X,Y)\n"
           "  pawn P turn left (X,Y)     one turn of a neighbouring cell, counterclockwise\n"
           "  pawn P turn right (X,Y)    one turn of a neighbouring cell, clockwise\n"
           "  pawn P orange (X,Y) +N     an orange pellet: the neighbouring cell turned by\n"
           "                             N net single turns, + clockwise, - counterclockwise\n"
           "  pawn P red (X,Y) -N        a red pellet: the pawn's own cell (X,Y) turned so\n"
           "  yellow                     a yellow pellet spent for one more action\n"
           "\n"
           "After a winning turn the position shows m0: the game is over. A side whose\n"
           "pawns cannot act gives its actions up: no action, then the position.\n"
           "Bad input (a malformed position, a finished game, an unknown level or option)\n"
           "gives one line on stderr and exit status 2.\n";
}

// Returns the exit status so that a caller can report and leave in one statement. The message goes
// to stderr, which keeps stdout for the turn and the position.
int Fail(const std::string& why) {
    std::fprintf(stderr, "torvanel-ai: %s\n", why.c_str());
    return 2;
}

}  // namespace

// Options and the position may come in any order. The input is checked in full before the search
// starts, so a failed run prints no partial turn.
int main(int argc, char** argv) {
    std::string_view positionText;
    bool havePosition = false;
    TAiRequest request;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Takes effect when it is reached: a bad argument before it has already failed, and those
        // after it are not read.
        if (arg == "--help" || arg == "-h") {
            std::fputs(Help().c_str(), stdout);
            return 0;
        }
        if (arg == "--level" || arg == "--seed") {
            if (i + 1 >= argc) return Fail(std::string(arg) + " needs a value");
            // The next argument is taken as the value whatever it looks like, so "--level --seed"
            // reports an unknown level '--seed'.
            const std::string_view value = argv[++i];
            if (arg == "--level") {
                const auto level = ParseAiLevel(value);
                if (!level)
                    return Fail("unknown level '" + std::string(value) + "' (" + AiLevelKeys(", ", " or ") + ")");
                request.Level = *level;
            } else {
                const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), request.Seed);
                // The number must fill the whole argument: from_chars stops at the x of "12x"
                // without an error, and only the end pointer shows it. A number too large for the
                // seed is reported through ec.
                if (ec != std::errc() || end != value.data() + value.size())
                    return Fail("bad seed '" + std::string(value) + "'");
            }
            continue;
        }
        // Only two dashes mark an option; other text, apart from -h, goes on to be read as the
        // position.
        if (arg.starts_with("--")) return Fail("unknown option '" + std::string(arg) + "'");
        if (havePosition) return Fail("more than one position given");
        // A view is enough, since the argument strings last as long as main.
        positionText = arg;
        havePosition = true;
    }
    if (!havePosition) return Fail("no position given (see --help)");

    std::string error;
    const auto position = ParsePosition(positionText, &error);
    if (!position) return Fail("bad position: " + error);
    // A won position can be well formed, so parsing does not catch it. Both sides are tested
    // because either may have won, whichever is to play.
    if (HasWon(position->State, 1) || HasWon(position->State, 2)) return Fail("the game is over");

    request.Position = *position;
    const TTurn turn = ChooseTurn(request);
    // An empty turn prints nothing here, and the output is then the position line alone.
    for (const TTurnAction& a : turn) std::printf("%s\n", DescribeTurnAction(a).c_str());
    // A side whose pawns cannot act at all gives its actions up.
    const TPosition after = turn.empty() ? PositionToPlay(*position) : AfterTurn(*position, turn);
    // The position is the last line of output, whatever the number of actions before it.
    std::printf("%s\n", FormatPosition(after).c_str());
    return 0;
}
