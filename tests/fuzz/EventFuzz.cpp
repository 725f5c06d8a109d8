// libFuzzer target: the input bytes are the choices of a self-play game
// (which event, where, how long held, what the dialogs answer). The first
// byte picks a start among the positions of Starts.inc, loaded into the
// engine, or, past the table, a fresh or placed board of the seed that
// follows. After every event the invariants must hold; at the end the turn
// under way is undone whole and must give back the state it started from.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "Driver.h"
#include "Starts.h"
#include "rules/NewBoard.h"

using namespace torvanel;
using namespace torvanel::selfplay;

namespace {

// Enough for a turn or two with their animations, or a few turns without,
// from a placed board to its end; short enough for a thousand inputs a
// second.
constexpr uint64_t MaxEvents = 64;
// From a start of the table, a turn under way, a budget spent or a win is
// a few events away: half as many.
constexpr uint64_t MaxEventsFromTable = 32;

// A fresh board of the seed whose pawns the bytes move, whose orange and red
// pellets they use up and whose yellow pellets a side may hold already: a
// game's end or a turn's end with a yellow pellet is a few events away. A
// byte gives the count of edits, two bytes each edit: the first picks a
// pawn, a pellet to use up or a side to hold a yellow pellet, the second the
// cell or the yellow pellet. An edit the rules refuse is left out (among
// them one that leaves the side to play actions and no pawn that can act).
TPosition PlacedStart(uint32_t seed, TByteSource& source) {
    TDoorGrid doors{};
    TRandom rng(seed);
    DrawNewDoors(doors, rng);
    TPosition p = FreshPosition(doors, 1 + int32_t(seed >> 5 & 1));
    TGameState& s = p.State;
    const uint32_t count = source.Below(9);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t what = source.Below(14), arg = source.Below(100);
        const TPosition was = p;
        const TPoint cell{int32_t(arg % 10), int32_t(arg / 10)};
        if (what < 4) {
            s.PawnCoord[1 + what] = cell;
        } else if (what < 12) {
            s.ORPellets[what - 3] = false;
        } else {
            // A yellow pellet held: the side to begin has begun.
            TPoint& pellet = s.YPelletsCoord[1 + arg % 8];
            if (pellet.X <= 0) continue;
            if (s.GameMode == 3) p = PositionToPlay(p);
            pellet.X = -pellet.X;
            ++s.Players[what - 11].NbYPellets;
        }
        if (!CheckPosition(p)) p = was;
    }
    return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) return 0;
    const std::vector<TPosition>& starts = fuzz::Starts();
    const size_t select = data[0];
    const bool fromTable = select < starts.size();
    // The next four bytes seed the board (and, from the table, the boards
    // after a win).
    const uint32_t seed =
        uint32_t(data[1]) | uint32_t(data[2]) << 8 | uint32_t(data[3]) << 16 | uint32_t(data[4]) << 24;
    TByteSource source(data + 5, size - 5);
    TDriver driver(source);
    // TORVANEL_FUZZ_TRACE=1 prints every event with the state after it.
    static const bool trace = std::getenv("TORVANEL_FUZZ_TRACE") != nullptr;
    if (trace) driver.Trace = &std::cerr;
    // One board seed in four plays against the computer, whose searches are
    // cut to 16 nodes: no input waits on a search.
    if (seed % 4 == 3) driver.SetComputer(1 + int32_t(seed / 4 % 2), seed / 8 % 2 == 1);
    driver.SetComputerNodes(16);
    if (fromTable) {
        if (!driver.StartFrom(seed, starts[select])) {
            std::fprintf(stderr, "start %zu of the table is refused: %s\n", select,
                         FormatPosition(starts[select]).c_str());
            std::abort();
        }
    } else if (seed >> 4 & 1) {
        // Past the table, every other seed starts from a placed board, the
        // others from a fresh one.
        const TPosition start = PlacedStart(seed, source);
        if (!driver.StartFrom(seed, start)) {
            std::fprintf(stderr, "a placed start the rules accept is refused: %s\n", FormatPosition(start).c_str());
            std::abort();
        }
    } else {
        driver.Start(seed);
    }
    // Every other seed plays without animations: more of the game in as
    // many events. The bytes may turn them on again.
    if (seed >> 6 & 1) {
        TEvent animations;
        animations.Kind = ekAnimations;
        driver.Deliver(animations);
    }
    driver.PlayGame(fromTable ? MaxEventsFromTable : MaxEvents);
    if (driver.Failures.empty()) driver.UndoAll();
    if (!driver.Failures.empty()) {
        if (fromTable) std::fprintf(stderr, "start %zu of the table, ", select);
        std::fprintf(stderr, "board seed %u, %llu events\n", seed, static_cast<unsigned long long>(driver.Events));
        for (const auto& f : driver.Failures) std::fprintf(stderr, "  %s\n", f.c_str());
        for (const auto& e : driver.RecentEvents()) std::fprintf(stderr, "    %s\n", e.c_str());
        std::abort();
    }
    return 0;
}
