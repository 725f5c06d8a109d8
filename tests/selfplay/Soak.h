// Many seeded self-play games in a row, for the tests and the soak tool.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Driver.h"

namespace torvanel::selfplay {

struct TSoakOptions {
    uint64_t FirstSeed = 1;
    uint64_t Games = 100;                          // at most this many games
    std::optional<std::chrono::seconds> Duration;  // or until this much time has passed
    uint64_t MaxEvents = 80000;                    // per game
    std::ostream* Trace = nullptr;                 // every event of every game, when given
};

struct TSoakResult {
    uint64_t Games = 0;
    uint64_t Wins = 0;
    uint64_t Events = 0;
    uint64_t Checks = 0;
    double Seconds = 0;
    TCounts Counts;
    // The first failing game, if any.
    std::optional<uint64_t> FailedSeed;
    std::vector<std::string> Failures;
    std::vector<std::string> LastEvents;
};

// One game from its seed: played to a win or to the event cap, then every
// action of the turn under way undone. Failures stay in the driver.
void PlayOneGame(TDriver& driver, uint64_t seed, uint64_t maxEvents);

TSoakResult RunSoak(const TSoakOptions& options);

// The figures and the counts, one per line.
void PrintSoak(const TSoakResult& r, std::ostream& os);

}  // namespace torvanel::selfplay
