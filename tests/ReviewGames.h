// Whole games to review: played to a win on seeded boards by the computer's
// greedy and random players, each action recorded through the rules.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/Ai.h"
#include "rules/NewBoard.h"
#include "rules/Record.h"

namespace torvanel {

struct TReviewGame {
    std::string Name;
    TGameRecord Record;
};

// Blue plays greedy; green plays greedy on even seeds, at random on odd ones.
// Each of the seeds used plays to a win well within the turns allowed.
inline TGameRecord PlayedGame(uint32_t seed) {
    TRandom rng(seed);
    TDoorGrid doors{};
    DrawNewDoors(doors, rng);
    TRecorder r;
    r.StartFresh(doors);
    for (int turn = 0; turn < 400 && r.Position().State.GameMode != gmNoGame; ++turn) {
        const int32_t side = r.Position().Side;
        if (!r.BeginTurn(side)) break;
        if (r.Position().Side != side) continue;  // given up as soon as it began
        const TTurn played = side == sdGreen && seed % 2 ? RandomTurn(r.Position(), seed * 1000 + uint32_t(turn))
                                                         : GreedyTurn(r.Position());
        for (const TTurnAction& a : played) {
            // Actions given up end the turn early.
            if (r.Position().State.GameMode != side || r.Position().Side != side) break;
            if (std::string why; !r.Act(a, &why)) {
                ADD_FAILURE() << "seed " << seed << ", turn " << turn << ", " << DescribeTurnAction(a) << ": " << why;
                return r.Record();
            }
        }
    }
    return r.Record();
}

inline const std::vector<TReviewGame>& ReviewGames() {
    static const std::vector<TReviewGame> games = [] {
        std::vector<TReviewGame> g;
        for (const uint32_t seed : {1u, 2u, 5u}) g.push_back({"seed " + std::to_string(seed), PlayedGame(seed)});
        return g;
    }();
    return games;
}

}  // namespace torvanel
