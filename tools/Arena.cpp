// torvanel-arena [--games N] [--threads T] [--seed S] [--max-turns M]
//                [--pair A:B]... [--check A:B:MIN] [--show-drawn] [--trace] [--no-clock]
//
// Plays computer players against each other on seeded new boards and prints,
// for each pairing, the score of the first player with its 95% Wilson
// interval, the average game length, and each player's think time per turn.
// Players: random, greedy, and each level of the computer. --show-drawn prints the last
// position of each drawn game, --trace every turn played. The players'
// searches are bounded by their node budgets alone, so two builds play the
// same games whatever the load (compare their --trace); --no-clock, which
// lifted the clock caps of builds that had them, is still accepted and
// changes nothing.
#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ai/Ai.h"
#include "ai/Evaluation.h"
#include "ai/Search.h"
#include "rules/NewBoard.h"

using namespace torvanel;

namespace {

// A player: the two baselines, then each level of AiLevels in its order.
using TPlayerKind = size_t;
// The baselines take 0 and 1, and the levels follow from 2. Another baseline must push
// FirstLevelPlayer up, or it would share a number with the first level.
constexpr TPlayerKind RandomPlayer = 0, GreedyPlayer = 1, FirstLevelPlayer = 2;

// Name and Play undo this by taking FirstLevelPlayer off again: level value 1 becomes player 3,
// and 3 - 2 gives 1 back.
constexpr TPlayerKind LevelPlayer(TAiLevel level) { return FirstLevelPlayer + size_t(level); }

// Returns nothing for an unknown name and leaves the error message to the caller.
std::optional<TPlayerKind> ParsePlayer(std::string_view s) {
    if (s == "random") return RandomPlayer;
    if (s == "greedy") return GreedyPlayer;
    if (const auto level = ParseAiLevel(s)) return LevelPlayer(*level);
    return std::nullopt;
}

// Expects a number from ParsePlayer or LevelPlayer, since what is neither baseline is cast to a
// level without a check.
const char* Name(TPlayerKind k) {
    if (k == RandomPlayer) return "random";
    if (k == GreedyPlayer) return "greedy";
    return AiLevelName(TAiLevel(k - FirstLevelPlayer));
}

// "random, greedy, facile, moyen, fort"
std::string PlayerList() {
    // The levels are read from AiLevels, so the usage text follows that table when it changes.
    std::string out = "random, greedy";
    for (const TAiLevelRow& row : AiLevels) out += ", " + std::string(row.Key);
    return out;
}

TTurn Play(TPlayerKind k, const TPosition& p, uint64_t seed) {
    if (k == RandomPlayer) return RandomTurn(p, seed);
    if (k == GreedyPlayer) return GreedyTurn(p);
    return ChooseTurn({p, TAiLevel(k - FirstLevelPlayer), seed});
}

struct TPairing {
    TPlayerKind A, B;
    // A fraction from 0 to 1, not a percentage. The negative default marks a pairing from --pair
    // or the default list, which has no score to reach.
    double Min = -1;  // --check: the least score of A that passes
};

// Winner also serves as the index into the win counts in main, so its values must stay 0 to 2.
struct TGameResult {
    int Winner = 0;  // 1 player A, 2 player B, 0 drawn (turn limit)
    int Turns = 0;
    bool AFirst = false;  // player A began
    std::string Final;    // the last position of a drawn game
};

// Plays one game to a win, a standstill or the turn limit. It appends think times to the caller's
// two lists, A's first, and keeps its other working data local, so threads can run it side by side
// with lists of their own.
TGameResult PlayGame(const TPairing& pairing, uint64_t seed, int game, int maxTurns, bool trace,
                     std::vector<double> thinkMs[2]) {
    // Four games per board: each player on each side, each side beginning.
    TDoorGrid doors{};
    // Games 0 to 3 share the board drawn from the seed, games 4 to 7 the one from seed + 1, and so
    // on.
    TRandom rng(uint32_t(seed + uint64_t(game / 4)));
    DrawNewDoors(doors, rng);
    // Within a group of four, A plays sides 1, 2, 1, 2 while the beginning side is 1, 1, 2, 2, so
    // A begins the first and the last game. A number of games that is not a multiple of four
    // leaves the last board unbalanced.
    const int aSide = game % 2 == 0 ? 1 : 2;
    const int first = (game / 2) % 2 == 0 ? 1 : 2;
    TPosition p = FreshPosition(doors, first);
    TGameResult result;
    result.AFirst = first == aSide;
    for (int turn = 0; turn < maxTurns; ++turn) {
        const int side = p.Side;
        const int who = side == aSide ? 0 : 1;
        const TPlayerKind kind = who == 0 ? pairing.A : pairing.B;
        const auto t0 = std::chrono::steady_clock::now();
        // The seed comes from the run, the game and the turn, not from the thread, so the number
        // of threads does not change what a game is given. The clock is read right around this
        // call, which keeps the rules and the trace out of the think time.
        const TTurn chosen = Play(kind, p, seed * 1000003u + uint64_t(game) * 7919u + uint64_t(turn));
        thinkMs[who].push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        p = AfterTurn(p, chosen);
        if (trace) {
            const TSideDistances d = Distances(p.State);
            // The actions are gathered first so that the turn goes out in a single printf. With
            // several threads, lines of different games may alternate, and their game and turn
            // numbers tell them apart.
            std::string line;
            for (const TTurnAction& a : chosen) line += DescribeTurnAction(a) + " ";
            // One line a turn: the actions, then each side's actions to go and the pawns' cells.
            std::printf("game %d turn %d side %d %s: %s| to go blue %d green %d | pawns %d%d %d%d %d%d %d%d\n", game,
                        turn, side, Name(kind), line.c_str(), d.Actions[1], d.Actions[2], p.State.PawnCoord[1].X,
                        p.State.PawnCoord[1].Y, p.State.PawnCoord[2].X, p.State.PawnCoord[2].Y, p.State.PawnCoord[3].X,
                        p.State.PawnCoord[3].Y, p.State.PawnCoord[4].X, p.State.PawnCoord[4].Y);
        }
        // Counted before the test for a win, so the winning turn is part of the game's length.
        ++result.Turns;
        if (p.State.GameMode == gmNoGame) {
            // The side that has just moved is the winner: who is 0 for A and 1 for B, and Winner
            // counts from 1.
            result.Winner = who + 1;
            return result;
        }
        // A side that could not act at all gives its turn up.
        if (chosen.empty()) p = PositionToPlay(p);
        // If the turn has still not passed to the other side, the game cannot go on alternating;
        // it ends here and counts as drawn.
        if (p.Side == side) break;
    }
    // Reached at the turn limit or after the break above, with Winner still 0. The prefix tells
    // which colour A had, which the position itself does not know.
    result.Final = std::string(aSide == 1 ? "(A blue) " : "(A green) ") + FormatPosition(p);
    return result;
}

// The 95% Wilson score interval of a proportion.
std::pair<double, double> Wilson(double p, double n) {
    // With no games nothing is known, so the interval is the whole range; this also avoids
    // dividing by zero.
    if (n <= 0) return {0, 1};
    const double z = 1.959964, z2 = z * z;
    const double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
    // Unlike a plain normal interval it keeps a width at the extremes: a score of 1 over 40 games
    // gives about 0.912 to 1, and 0.5 gives about 0.352 to 0.648.
    const double half = z * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n)) / (1 + z2 / n);
    // Rounding could carry an end slightly past 0 or 1, hence the limits.
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

// Takes a copy because it sorts. For 1, 2, 3, 10 it returns the mean of the two middle values,
// 2.5; an empty list gives 0.
double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Status 2 means bad arguments, which keeps it apart from the 1 of a failed --check.
int Usage(const char* why) {
    std::fprintf(stderr,
                 "torvanel-arena: %s\n"
                 "usage: torvanel-arena [--games N] [--threads T] [--seed S] [--max-turns M]\n"
                 "                      [--pair A:B]... [--check A:B:MIN] [--show-drawn] [--trace] [--no-clock]\n"
                 "players: %s\n",
                 why, PlayerList().c_str());
    return 2;
}

// Accepts a number only if it fills the whole text. For "12x" it returns false although out
// already holds 12, so a caller must not use out after a failure.
template <typename T>
bool Number(std::string_view s, T& out) {
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

std::optional<TPairing> ParsePairing(std::string_view s, bool withMin) {
    const size_t c1 = s.find(':');
    if (c1 == std::string_view::npos) return std::nullopt;
    const size_t c2 = s.find(':', c1 + 1);
    // The second colon must be there exactly when a minimum is expected: "fort:moyen:0.6" is
    // refused for --pair and "fort:moyen" for --check.
    if (withMin != (c2 != std::string_view::npos)) return std::nullopt;
    const auto a = ParsePlayer(s.substr(0, c1));
    // With a minimum, the second name ends before the second colon: in "fort:moyen:0.6" the colons
    // are at 4 and 10, which leaves 5 characters. Without one it runs to the end.
    const auto b = ParsePlayer(s.substr(c1 + 1, withMin ? c2 - c1 - 1 : std::string_view::npos));
    if (!a || !b) return std::nullopt;
    TPairing p{*a, *b};
    if (withMin) {
        // strtod needs a terminated string, which a view does not promise, so the text is copied.
        const std::string minText(s.substr(c2 + 1));
        char* end = nullptr;
        p.Min = std::strtod(minText.c_str(), &end);
        // The first test catches text with no number at the start, the second anything left over
        // after it, as in "0.6x".
        if (end == minText.c_str() || *end != '\0' || p.Min < 0 || p.Min > 1) return std::nullopt;
    }
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    int games = 40, threads = int(std::max(1u, std::thread::hardware_concurrency())), maxTurns = 160;
    uint64_t seed = 1;
    bool showDrawn = false;
    bool trace = false;
    std::vector<TPairing> pairings;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--show-drawn") {
            showDrawn = true;
            continue;
        }
        if (arg == "--trace") {
            trace = true;
            continue;
        }
        // Older builds' scripts pass it (tests/ai/same_games.sh).
        if (arg == "--no-clock") continue;
        if (i + 1 >= argc) return Usage("an option needs a value");
        const std::string_view v = argv[++i];
        if (arg == "--games") {
            if (!Number(v, games) || games < 1) return Usage("bad --games");
        } else if (arg == "--threads") {
            if (!Number(v, threads) || threads < 1) return Usage("bad --threads");
        } else if (arg == "--seed") {
            if (!Number(v, seed)) return Usage("bad --seed");
        } else if (arg == "--max-turns") {
            if (!Number(v, maxTurns) || maxTurns < 1) return Usage("bad --max-turns");
        } else if (arg == "--pair" || arg == "--check") {
            const auto p = ParsePairing(v, arg == "--check");
            if (!p) return Usage("bad pairing");
            pairings.push_back(*p);
        } else {
            return Usage("unknown option");
        }
    }
    if (pairings.empty())
        pairings = {{LevelPlayer(TAiLevel::Facile), RandomPlayer},
                    {LevelPlayer(TAiLevel::Moyen), GreedyPlayer},
                    {LevelPlayer(TAiLevel::Fort), LevelPlayer(TAiLevel::Moyen)}};

    std::printf("%d games per pairing, seed %llu, %d threads, at most %d turns a game\n", games,
                static_cast<unsigned long long>(seed), threads, maxTurns);
    std::printf("%-16s %6s %6s %6s %8s %17s %8s %22s %22s\n", "pairing A-B", "A won", "B won", "drawn", "A score",
                "95% interval", "turns", "A think ms med/max", "B think ms med/max");
    bool passed = true;
    for (const TPairing& pairing : pairings) {
        std::vector<TGameResult> results(static_cast<size_t>(games));
        std::vector<double> think[2];
        std::mutex lock;
        std::atomic<int> nextGame{0};
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t)
            pool.emplace_back([&] {
                std::vector<double> mine[2];
                for (int g; (g = nextGame.fetch_add(1)) < games;)
                    results[size_t(g)] = PlayGame(pairing, seed, g, maxTurns, trace, mine);
                const std::lock_guard<std::mutex> guard(lock);
                for (int w = 0; w < 2; ++w) think[w].insert(think[w].end(), mine[w].begin(), mine[w].end());
            });
        for (std::thread& t : pool) t.join();

        int wins[3] = {};
        double turns = 0;
        double firstScore[2] = {}, firstGames[2] = {};  // [A began]
        for (const TGameResult& r : results) {
            ++wins[r.Winner];
            firstGames[r.AFirst] += 1;
            firstScore[r.AFirst] += r.Winner == 1 ? 1 : r.Winner == 0 ? 0.5 : 0;
            turns += r.Turns;
            if (showDrawn && r.Winner == 0) std::printf("drawn: %s\n", r.Final.c_str());
        }
        const double score = (wins[1] + 0.5 * wins[0]) / games;
        const auto [lo, hi] = Wilson(score, games);
        const std::string name = std::string(Name(pairing.A)) + "-" + Name(pairing.B);
        char ta[32], tb[32];
        std::snprintf(ta, sizeof ta, "%.1f/%.1f", Median(think[0]),
                      think[0].empty() ? 0.0 : *std::max_element(think[0].begin(), think[0].end()));
        std::snprintf(tb, sizeof tb, "%.1f/%.1f", Median(think[1]),
                      think[1].empty() ? 0.0 : *std::max_element(think[1].begin(), think[1].end()));
        std::printf("%-16s %6d %6d %6d %7.1f%% [%5.1f%%, %5.1f%%] %8.1f %22s %22s\n", name.c_str(), wins[1], wins[2],
                    wins[0], 100 * score, 100 * lo, 100 * hi, turns / games, ta, tb);
        if (firstGames[0] > 0 && firstGames[1] > 0)
            std::printf("%-16s A score when A began %.1f%%, when B began %.1f%%\n", "",
                        100 * firstScore[1] / firstGames[1], 100 * firstScore[0] / firstGames[0]);
        std::fflush(stdout);
        if (pairing.Min >= 0 && score < pairing.Min) {
            std::printf("FAILED: %s scored %.1f%%, below %.1f%%\n", name.c_str(), 100 * score, 100 * pairing.Min);
            passed = false;
        }
    }
    return passed ? 0 : 1;
}
