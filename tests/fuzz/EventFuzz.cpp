// libFuzzer target: the input bytes are the choices of a self-play game
// (which event, where, how long held, what the dialogs answer). After every
// event the invariants must hold; at the end the turn under way is undone
// whole and must give back the state it started from.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "Driver.h"

using namespace torvanel::selfplay;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    // The first four bytes seed the board.
    const uint32_t seed =
        uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
    TByteSource source(data + 4, size - 4);
    TDriver driver(source);
    // TORVANEL_FUZZ_TRACE=1 prints every event with the state after it.
    static const bool trace = std::getenv("TORVANEL_FUZZ_TRACE") != nullptr;
    if (trace) driver.Trace = &std::cerr;
    // One board seed in four plays against the computer, whose searches are
    // cut to 64 nodes: no input waits on a search.
    if (seed % 4 == 3) driver.SetComputer(1 + int32_t(seed / 4 % 2), seed / 8 % 2 == 1);
    driver.SetComputerNodes(64);
    driver.Start(seed);
    // Each event takes a few bytes; a cap keeps one input quick.
    driver.PlayGame(256);
    if (driver.Failures.empty()) driver.UndoAll();
    if (!driver.Failures.empty()) {
        std::fprintf(stderr, "board seed %u, %llu events\n", seed, static_cast<unsigned long long>(driver.Events));
        for (const auto& f : driver.Failures) std::fprintf(stderr, "  %s\n", f.c_str());
        for (const auto& e : driver.Recent) std::fprintf(stderr, "    %s\n", e.c_str());
        std::abort();
    }
    return 0;
}
