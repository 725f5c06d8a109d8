/*
 * Plays games of consecutive seeds one after another, each with its own random source and driver,
 * and adds up what the drivers counted into one result. The run ends at the number of games asked
 * for, once the time is up, or after the first game with a failure, whose seed and last events are
 * kept for the printed report.
 */
#include "Soak.h"

#include <algorithm>

namespace torvanel::selfplay {

// Seeds 3, 7, 11 and 15 give the computer arguments (1, false), (2, false), (1, true) and (2,
// true), and this repeats every 16 seeds.
void PlayOneGame(TDriver& driver, uint64_t seed, uint64_t maxEvents) {
    // One game in four against the computer, of either colour.
    if (seed % 4 == 3) driver.SetComputer(1 + int32_t(seed / 4 % 2), seed / 8 % 2 == 1);
    // Folds the upper half into the lower, so seeds that differ only above 32 bits still start
    // differently; a seed below 2^32 passes unchanged.
    driver.Start(uint32_t(seed ^ (seed >> 32)));
    if (driver.PlayGame(maxEvents)) driver.UndoAll();
    // The record of the game left unfinished goes through its text too.
    driver.RecordCheck.Finish(driver.Engine, driver.Failures);
}

TSoakResult RunSoak(const TSoakOptions& o) {
    TSoakResult r;
    const auto start = std::chrono::steady_clock::now();
    for (uint64_t g = 0; g < o.Games; ++g) {
        // The time is looked at only between games, so the last game runs to its end and the total
        // may exceed the limit.
        if (o.Duration && std::chrono::steady_clock::now() - start >= *o.Duration) break;
        const uint64_t seed = o.FirstSeed + g;
        TRandomSource source(seed);
        TDriver driver(source);
        driver.Trace = o.Trace;
        if (o.Trace) *o.Trace << "game " << seed << "\n";
        PlayOneGame(driver, seed, o.MaxEvents);
        ++r.Games;
        r.Wins += driver.Wins;
        r.Events += driver.Events;
        r.Checks += driver.Checker.Checks;
        for (const auto& [name, n] : driver.Counts) r.Counts[name] += n;
        // The failing game is already in the totals by now.
        if (!driver.Failures.empty()) {
            r.FailedSeed = seed;
            r.Failures = driver.Failures;
            r.LastEvents = driver.RecentEvents();
            break;
        }
    }
    r.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return r;
}

void PrintSoak(const TSoakResult& r, std::ostream& os) {
    os << r.Games << " games, " << r.Wins << " won, " << r.Events << " events, " << r.Checks << " invariant checks, "
       << r.Seconds << " s\n";
    // Expected names are printed even at zero, so that something the games never reached stands
    // out.
    for (const auto& name : ExpectedCounts()) {
        const auto it = r.Counts.find(name);
        os << "  " << name << ": " << (it == r.Counts.end() ? 0 : it->second) << "\n";
    }
    // Tallies that a game need not reach.
    const auto& expected = ExpectedCounts();
    for (const auto& [name, n] : r.Counts)
        if (std::find(expected.begin(), expected.end(), name) == expected.end())
            os << "  " << name << ": " << n << "\n";
    if (r.FailedSeed) {
        os << "FAILED in the game of seed " << *r.FailedSeed << ":\n";
        for (const auto& f : r.Failures) os << "  " << f << "\n";
        os << "last events:\n";
        for (const auto& e : r.LastEvents) os << "  " << e << "\n";
        os << "replay: torvanel-soak --seed " << *r.FailedSeed << " --games 1 --trace\n";
    }
}

}  // namespace torvanel::selfplay
