// Writes the table of starting positions of the fuzz targets
// (tests/fuzz/Starts.inc): positions at rest recorded from self-play games,
// chosen so that a few bytes from any of them reach what a whole game
// reaches: fresh boards, turns under way, budgets spent, actions given up,
// yellow pellets held (by the side to play, or by the side whose budget is
// spent), late games with pellets used up, and positions a few actions
// before a win, for either side to play. The games are seeded: the same
// rules give the same table.
//   torvanel_fuzz_starts > tests/fuzz/Starts.inc
#include <array>
#include <cstdint>
#include <random>
#include <cstdio>
#include <string>
#include <vector>

#include "Driver.h"
#include "FuzzInput.h"
#include "play/Invariants.h"
#include "play/PositionIo.h"
#include "rules/Board.h"

using namespace torvanel;
using namespace torvanel::selfplay;

namespace {

enum TStartKind : uint8_t {
    skFresh,
    skTurnUnderWay,
    skBudgetSpent,
    skGivenUp,
    skYellowToPlay,
    skYellowLate,
    skLateGame,
    skNearWin,
    skCount
};

constexpr const char* KindNames[skCount] = {
    "fresh board", "turn under way",   "budget spent", "actions given up",
    "yellow held", "late yellow held", "late game",    "a few actions before a win"};

// Entries of each kind, for each side to play: 12 * 8 * 2 = 192 positions,
// selectors 0..191 of the first byte; the rest of the byte's values draw a
// board from the bytes.
constexpr size_t PerKindAndSide = 12;
// Positions at rest before a win that count as near it.
constexpr size_t NearWinSpan = 6;

int PelletsUsed(const TGameState& s) {
    int used = 0;
    for (int i = 1; i <= 8; ++i) used += s.ORPellets[i] ? 0 : 1;
    return used;
}

// The rarest kind the position is, or skCount for none.
TStartKind KindOf(const TPosition& p) {
    const TGameState& s = p.State;
    if (s.GameMode == gmFreshBoard) return skFresh;
    if (s.GameMode != gmBlue && s.GameMode != gmGreen) return skCount;
    const TPlayer& pl = s.Players[s.GameMode];
    if (p.Side != s.GameMode && pl.NbYPellets > 0) return skYellowLate;
    if (pl.Passed > 0) return skGivenUp;
    if (p.Side == s.GameMode && pl.NbYPellets > 0) return skYellowToPlay;
    if (PelletsUsed(s) >= 5) return skLateGame;
    if (p.Side != s.GameMode) return skBudgetSpent;
    if (!pl.Actions.empty()) return skTurnUnderWay;
    return skCount;
}

// Every yellow pellet on its cell or picked up from it, as in a game: a
// board the rules-level games drew with pellets elsewhere is no position
// the engine can stand in.
bool PelletsAtHome(const TGameState& s) {
    for (int i = 1; i <= 8; ++i) {
        const TPoint p = s.YPelletsCoord[i], home = YPelletStartCells[i];
        if (p != home && p != TPoint{-home.X, home.Y}) return false;
    }
    return true;
}

struct TFound {
    std::string Line;
    uint64_t Game = 0;
};

// Plays a game at rules level from a board the bytes of gen draw (doors
// closed, pawns and pellets placed, yellow pellets held, red pellets used
// up), choosing at random among what the rules target offers, and passes
// every position at rest to record. Self-play rarely boxes a side in while
// it holds a yellow pellet; these games do it often.
template <typename TRecord>
void PlayRulesGame(std::mt19937& gen, TRecord&& record) {
    std::array<uint8_t, 40> bytes;
    for (uint8_t& b : bytes) b = uint8_t(gen());
    fuzz::TBytes in(bytes.data(), bytes.size());
    uint32_t seed = 0;
    uint8_t flags = 0;
    TPosition p = fuzz::StartPosition(in, seed, flags);
    std::vector<TTurnAction> offered;
    TPosition toPlay;
    for (int step = 0; step < 300; ++step) {
        record(p);
        PositionToPlay(p, toPlay);
        TurnActionsToPlay(toPlay, offered);
        const bool late = fuzz::LateYellowOffered(p);
        const bool handOver = !(toPlay == p);
        const size_t choices = offered.size() + (late ? 1 : 0) + (handOver ? 1 : 0);
        if (choices == 0) return;
        const size_t pick = gen() % choices;
        if (pick < offered.size() || (late && pick == offered.size())) {
            const bool isLate = pick == offered.size();
            const TTurnAction a = isLate ? TTurnAction{TTurnActionKind::Yellow} : offered[pick];
            p = fuzz::SeenBefore(p, toPlay, a, isLate);
            fuzz::ApplySeen(p, a, isLate);
            if (p.State.GameMode == gmNoGame) return;
        } else {
            p = toPlay;
        }
    }
}

}  // namespace

int main() {
    // Candidates of each kind and side to play, in the order the games met them.
    std::array<std::array<std::vector<TFound>, 2>, skCount> found;
    auto add = [&found](const TPosition& p, TStartKind kind, uint64_t game) {
        if (kind == skCount || found[kind][p.Side - 1].size() >= 40 * PerKindAndSide) return;
        found[kind][p.Side - 1].push_back({FormatPosition(p), game});
        // A fresh board may begin with either side.
        if (kind == skFresh) {
            TPosition other = p;
            other.Side = 3 - p.Side;
            found[kind][other.Side - 1].push_back({FormatPosition(other), game});
        }
    };
    // Self-play games through the engine, to their win.
    for (uint64_t game = 1; game <= 60; ++game) {
        TRandomSource source(game);
        TDriver driver(source);
        driver.Start(uint32_t(game));
        std::vector<TPosition> rest;
        while (driver.Events < 200000 && driver.Failures.empty() && driver.Wins == 0) {
            driver.Apply(driver.NextEvent());
            if (!EngineAtRest(driver.Engine)) continue;
            const auto p = ReadPosition(driver.Engine);
            if (p && (rest.empty() || !(rest.back() == *p))) rest.push_back(*p);
        }
        if (!driver.Failures.empty()) {
            std::fprintf(stderr, "game %llu failed: %s\n", static_cast<unsigned long long>(game),
                         driver.Failures.front().c_str());
            return 1;
        }
        for (size_t i = 0; i < rest.size(); ++i) {
            const bool nearWin =
                driver.Wins > 0 && i + NearWinSpan >= rest.size() && rest[i].State.GameMode != gmFreshBoard;
            // Every ninth position, so that many games and depths are kept.
            if (nearWin || i % 9 == 0) add(rest[i], nearWin ? skNearWin : KindOf(rest[i]), game);
        }
    }
    // Games at rules level from placed boards, numbered on from 1001.
    std::mt19937 gen(1);
    for (uint64_t game = 1001; game <= 6000; ++game) {
        // At most two positions of a kind from a game.
        std::array<int, skCount> taken{};
        PlayRulesGame(gen, [&](const TPosition& p) {
            const TStartKind kind = KindOf(p);
            if (kind != skCount && PelletsAtHome(p.State) && taken[kind]++ < 2) add(p, kind, game);
        });
    }
    std::printf(
        "// Starting positions of the fuzz targets, written by torvanel_fuzz_starts\n"
        "// (tests/fuzz/MakeStarts.cpp) from seeded games, self-play through the\n"
        "// engine (games 1 to 60) or at rules level from placed boards (from\n"
        "// 1001): each a position line, its kind and the game it comes from.\n");
    for (int kind = 0; kind < skCount; ++kind)
        for (int side = 0; side < 2; ++side) {
            const auto& list = found[kind][side];
            std::fprintf(stderr, "%s, side %d: %zu found\n", KindNames[kind], side + 1, list.size());
            if (list.size() < PerKindAndSide) {
                std::fprintf(stderr, "too few positions of the kind %s for side %d\n", KindNames[kind], side + 1);
                return 1;
            }
            // Spread over the candidates, so that every depth and many games
            // are among the starts.
            for (size_t i = 0; i < PerKindAndSide; ++i) {
                const TFound& f = list[i * list.size() / PerKindAndSide];
                std::printf("\"%s\",  // %s, game %llu\n", f.Line.c_str(), KindNames[kind],
                            static_cast<unsigned long long>(f.Game));
            }
        }
    return 0;
}
