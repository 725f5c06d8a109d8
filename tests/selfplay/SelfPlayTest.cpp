// Seeded self-play under the invariants, the checker's own faults, and the
// undo round trip from random reachable states.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <sstream>

#include "Driver.h"
#include "Soak.h"
#include "play/PositionIo.h"
#include "play/Resume.h"
#include "rules/SaveFile.h"

namespace torvanel::selfplay {
namespace {

uint64_t EnvOr(const char* name, uint64_t fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtoull(v, nullptr, 10) : fallback;
}

// The games are played in shards that ctest runs side by side; each shard
// reaches every branch on its own.
class SelfPlayShard : public ::testing::TestWithParam<int> {};

TEST_P(SelfPlayShard, GamesKeepTheInvariantsAndReachEveryBranch) {
    const uint64_t games = EnvOr("TORVANEL_SELFPLAY_GAMES", 2000) / 8;
    TSoakOptions o;
    o.Games = games;
    o.FirstSeed = EnvOr("TORVANEL_SELFPLAY_SEED", 1) + uint64_t(GetParam()) * games;
    const TSoakResult r = RunSoak(o);
    std::ostringstream report;
    PrintSoak(r, report);
    std::cout << report.str();
    ASSERT_FALSE(r.FailedSeed) << report.str();
    EXPECT_EQ(r.Games, o.Games);
    // A short run (the sanitized build) checks the invariants only.
    if (games < 200) return;
    for (const auto& name : ExpectedCounts()) EXPECT_TRUE(r.Counts.contains(name)) << "never reached: " << name;
    // Most games are played to a win.
    EXPECT_GT(r.Wins * 4, r.Games * 3);
}

INSTANTIATE_TEST_SUITE_P(Shards, SelfPlayShard, ::testing::Range(0, 8));

TEST(SelfPlay, AGameReplaysFromItsSeed) {
    auto play = [](uint64_t seed) {
        TRandomSource source(seed);
        TDriver d(source);
        PlayOneGame(d, seed, 3000);
        return std::make_tuple(d.Events, d.Now, Snap(d.Engine), d.Counts);
    };
    for (uint64_t seed : {7u, 8u, 1234u}) EXPECT_TRUE(play(seed) == play(seed)) << "seed " << seed;
}

// A side, during the animation of "Annuler", keeps keys which play as it
// ends: the log loses a move and gains a yellow pellet between two states at
// rest. The checker pairs each later "Annuler" with the right entry.
TEST(SelfPlay, KeysKeptDuringAnUndoAreCheckedAsTheyPlay) {
    const uint64_t seed = 20296812;
    TRandomSource source(seed);
    TDriver d(source);
    PlayOneGame(d, seed, TSoakOptions{}.MaxEvents);
    EXPECT_GT(d.Counts["undo yellow pellet"], 0);
    ASSERT_TRUE(d.Failures.empty()) << d.Failures.front();
}

// Blue to play; pawn 2 waits at home on (8,9) next to a cell green turned in
// its last turn. A lock that handed the last action to pawn 2 left blue no
// way to finish the turn.
TEST(SelfPlay, TheHomeCornerGamePlaysOnToAWinner) {
    const auto p = ParsePosition(
        "tv1 0021111221/4361333131/0044241141/0412400301/0142237020/0031452211/0043120260/4222122137/0221242121/"
        "0010000000 b m1 c1 p77,89,96,87 y81,18,-44,-55,-51,84,15,48 o1111,1111 3:3:- 0:0:L884,L863,L863");
    ASSERT_TRUE(p);
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        TRandomSource source(seed);
        TDriver d(source);
        ASSERT_TRUE(d.StartFrom(uint32_t(seed), *p));
        EXPECT_TRUE(d.PlayGame(80000)) << (d.Failures.empty() ? "" : d.Failures.front());
        EXPECT_EQ(d.Wins, 1u) << "the game reaches a winner";
        EXPECT_EQ(d.Counts["turn that cannot be finished"], 0u);
    }
}

// Two walled boards where the turn's end meets a yellow pellet: blue gave up
// two actions after a red pellet's turn and holds a yellow pellet; blue's
// pawn 1 made all three actions, the last one freeing pawn 2, and blue holds
// two yellow pellets. Random play from them buys the pellets, takes them
// back and plays on, every state at rest read back as a position line and
// every undo compared with the state before its entry.
TEST(SelfPlay, TurnEndsWithYellowPelletsKeepThePositionAndTheUndo) {
    const char* const lines[] = {
        "tv1 0000000000/0000000000/0000000000/0004000000/0000000000/0000000000/0000000000/0000000000/0000000000/"
        "0000000000 g m1 c0 p33,34,98,89 y-81,18,44,55,51,84,15,48 o1100,1111 0:1:L331+1:2 -1:0:-",
        "tv1 0000000000/0000000000/0000000000/0004000000/0000100000/0004000000/0000000000/0000000000/0000000000/"
        "0000000000 g m1 c0 p44,33,98,89 y-81,18,-44,55,51,84,15,48 o1100,1111 0:2:L351,R351,M341+1 -1:0:-",
    };
    for (const char* line : lines) {
        std::string why;
        const auto p = ParsePosition(line, &why);
        ASSERT_TRUE(p) << why;
        TCounts counts;
        for (uint64_t seed = 1; seed <= 12; ++seed) {
            SCOPED_TRACE(seed);
            TRandomSource source(seed);
            TDriver d(source);
            ASSERT_TRUE(d.StartFrom(uint32_t(seed), *p));
            // Blue buys its pellet at once, and every other game takes it
            // back at once; then anything may happen.
            TEvent buy;
            buy.Kind = ekYBox;
            buy.A = 1;
            d.Deliver(buy);
            if (seed % 2 == 0) {
                TEvent undo;
                undo.Kind = ekUndo;
                d.Deliver(undo);
            }
            d.PlayGame(1500);
            EXPECT_TRUE(d.Failures.empty()) << line << "\n" << (d.Failures.empty() ? "" : d.Failures.front());
            for (const auto& [name, n] : d.Counts) counts[name] += n;
        }
        EXPECT_GT(counts["yellow pellet bought after the budget"], 0u) << line;
        EXPECT_GT(counts["undo yellow pellet"] + counts["undo yellow pellet bought after the budget"], 0u) << line;
    }
}

// The checker is only worth its silence if it speaks up: each corruption of a
// game under way must be reported.
TEST(SelfPlay, TheCheckerReportsCorruptedStates) {
    struct TCase {
        const char* Name;
        void (*Corrupt)(TTorvanelEngine&);
    };
    const TCase cases[] = {
        {"grid byte out of range", [](TTorvanelEngine& e) { e.Session.SetUp().Doors[4][4] = 9; }},
        {"door off the board", [](TTorvanelEngine& e) { e.Session.SetUp().Doors[9][0] |= 4; }},
        {"corner byte", [](TTorvanelEngine& e) { e.Session.SetUp().Doors[0][0] = 1; }},
        {"door added", [](TTorvanelEngine& e) { e.Session.SetUp().Doors[5][5] ^= 2; }},
        {"actions given up while some remain",
         [](TTorvanelEngine& e) { e.Session.SetUp().Players[e.Session.SetUp().GameMode].Passed = 1; }},
        {"pawns on one cell",
         [](TTorvanelEngine& e) { e.Session.SetUp().PawnCoord[2] = e.Session.SetUp().PawnCoord[1]; }},
        {"pawn off the board",
         [](TTorvanelEngine& e) {
             e.Session.SetUp().PawnCoord[3] = {9, 9};
         }},
        {"selected pawn of the waiting side",
         [](TTorvanelEngine& e) { e.Session.SetUp().CurPawn = e.Session.SetUp().GameMode == 1 ? 3 : 1; }},
        {"action on an occupied cell",
         [](TTorvanelEngine& e) {
             TCellActionRegion r;
             r.CellCoord = e.Session.SetUp().PawnCoord[OtherPawn(e.Session.SetUp().CurPawn)];
             r.Move = TRegion::Offered();
             e.ActionRegionList.push_back(r);
         }},
        {"seven entries", [](TTorvanelEngine& e) { e.ActionRegionList.resize(7, e.ActionRegionList.front()); }},
        {"turn one way only",
         [](TTorvanelEngine& e) {
             for (auto& r : e.ActionRegionList) r.TurnRight = TRegion{};
             e.ActionRegionList.front().TurnLeft = TRegion::Offered();
         }},
        {"undo enabled with an empty log",
         [](TTorvanelEngine& e) {
             e.Session.SetUp().Players[e.Session.SetUp().GameMode].Actions.clear();
             e.Controls.btnUndoEnabled = true;
         }},
        {"yellow pellet moved",
         [](TTorvanelEngine& e) {
             e.Session.SetUp().YPelletsCoord[3] = {2, 2};
         }},
        {"yellow pellet held but not taken", [](TTorvanelEngine& e) { e.Session.SetUp().Players[1].NbYPellets = 9; }},
        {"budget broken",
         [](TTorvanelEngine& e) { e.Session.SetUp().Players[e.Session.SetUp().GameMode].RemainingActions += 2; }},
        {"animating with nothing running", [](TTorvanelEngine& e) { e.Animating = true; }},
        {"a hand on a pellet the rules bar",
         [](TTorvanelEngine& e) {
             e.Controls.ORPellets[FirstPellet(OtherSide(e.State.GameMode), ptOrange)].Cursor = crHandPoint;
         }},
        {"keyboard focus on the selected pawn",
         [](TTorvanelEngine& e) {
             e.Input.KeyFocus = {TGestureKind::SelectPawn, ActionNone, {}, e.State.CurPawn, 0};
         }},
    };
    for (const TCase& c : cases) {
        TRandomSource source(42);
        TDriver d(source);
        d.Start(42);
        // A turn under way with a pawn selected and something offered.
        const TPoint pawn = d.Engine.Geometry.CellToPixel(d.Engine.State.PawnCoord[1]);
        d.Click(float(pawn.X), float(pawn.Y), 0);
        ASSERT_TRUE(d.Failures.empty());
        ASSERT_FALSE(d.Engine.ActionRegionList.empty());
        ASSERT_TRUE(d.Checker.Check(d.Engine).empty());
        c.Corrupt(d.Engine);
        EXPECT_FALSE(d.Checker.Check(d.Engine).empty()) << c.Name;
    }
}

// Clicks one offered action for the side to play and waits for it to end:
// a move or a plain turn, a yellow pellet, or a pellet turned some steps.
// Returns false when nothing was recorded.
bool TakeAction(TDriver& d, ISource& source) {
    TTorvanelEngine& e = d.Engine;
    const int32_t mode = e.State.GameMode;
    const size_t logged = e.State.Players[mode].Actions.size();
    const uint32_t kind = source.Below(6);
    if (kind == 0 && e.State.Players[mode].NbYPellets > 0) {
        TEvent box;
        box.Kind = ekYBox;
        box.A = mode;
        d.Deliver(box);
    } else if (kind == 1) {
        const int first = mode == 1 ? 1 : 5;
        for (int k = first; k < first + 4; ++k) {
            if (!e.State.ORPellets[k] || e.Controls.ORPellets[k].Cursor != crHandPoint) continue;
            TEvent pellet;
            pellet.Kind = ekPellet;
            pellet.A = k;
            d.Deliver(pellet);
            const uint32_t steps = 1 + source.Below(4);
            for (uint32_t s = 0; s < steps; ++s) {
                std::vector<TPointF> points = d.OfferedPoints();
                if (points.empty()) break;
                const TPointF p = points[source.Below(uint32_t(points.size()))];
                d.Click(p.X, p.Y, 0);
                d.Settle();
                if (!e.PelletInUse()) break;
            }
            break;
        }
    } else {
        // Regions only: the pawns come first in the list.
        std::vector<TPointF> points = d.OfferedPoints();
        const size_t pawns = points.size() - [&] {
            size_t n = 0;
            for (const auto& r : e.ActionRegionList) n += (r.Move.IsBuilt() ? 1 : 0) + (r.TurnLeft.IsBuilt() ? 2 : 0);
            return n;
        }();
        if (points.size() > pawns) {
            const TPointF p = points[pawns + source.Below(uint32_t(points.size() - pawns))];
            d.Click(p.X, p.Y, 0);
        }
    }
    d.Settle();
    return e.State.GameMode == mode && e.State.Players[mode].Actions.size() == logged + 1;
}

TEST(SelfPlay, UndoRestoresTheStateBeforeEachAction) {
    const uint64_t firstSeed = EnvOr("TORVANEL_SELFPLAY_SEED", 1);
    int roundTrips = 0;
    for (uint64_t seed = firstSeed; seed < firstSeed + 300; ++seed) {
        for (bool animations : {true, false}) {
            TRandomSource source(seed);
            TDriver d(source);
            d.Start(uint32_t(seed));
            d.Engine.Controls.cbAnimationChecked = animations;
            // A random reachable position.
            d.PlayGame(source.Below(400));
            d.Settle();
            d.Engine.Controls.cbAnimationChecked = animations;
            ASSERT_TRUE(d.Failures.empty()) << "seed " << seed << ": " << d.Failures.front();
            const int32_t mode = d.Engine.State.GameMode;
            if (mode != 1 && mode != 2) continue;
            std::vector<TSnapshot> before;
            for (int k = 0; k < 6 && d.Engine.State.Players[mode].RemainingActions > 0; ++k) {
                const TSnapshot s = Snap(d.Engine);
                if (!TakeAction(d, source)) break;
                if (d.Engine.State.GameMode != mode) break;
                before.push_back(s);
            }
            ASSERT_TRUE(d.Failures.empty()) << "seed " << seed << ": " << d.Failures.front();
            if (d.Engine.State.GameMode != mode) continue;
            while (!before.empty()) {
                TEvent undo;
                undo.Kind = ekUndo;
                d.Deliver(undo);
                d.Settle();
                const TSnapshot now = Snap(d.Engine);
                ASSERT_TRUE(now == before.back()) << "seed " << seed << (animations ? " animated" : " at once")
                                                  << ", undo " << before.size() << ":" << Diff(now, before.back());
                before.pop_back();
                ++roundTrips;
            }
            ASSERT_TRUE(d.Failures.empty()) << "seed " << seed << ": " << d.Failures.front();
        }
    }
    std::cout << roundTrips << " actions taken back\n";
    EXPECT_GT(roundTrips, 500);
}

// The window may close at any moment of a game: brought to rest, the game it
// keeps reads back from its file as one that goes on, and takes back, exactly
// like the game that was closed.
TEST(SelfPlay, AGameClosedAtAnyMomentComesBackFromItsFile) {
    const uint64_t firstSeed = EnvOr("TORVANEL_SELFPLAY_SEED", 1);
    int kept = 0, midAction = 0, undone = 0;
    for (uint64_t seed = firstSeed; seed < firstSeed + 300; ++seed) {
        TRandomSource source(seed);
        TDriver d(source);
        d.Start(uint32_t(seed));
        d.PlayGame(source.Below(600));
        ASSERT_TRUE(d.Failures.empty()) << "seed " << seed << ": " << d.Failures.front();
        midAction += EngineAtRest(d.Engine) ? 0 : 1;
        ASSERT_TRUE(BringToRest(d.Engine)) << "seed " << seed;
        const auto broken = d.Checker.Check(d.Engine);
        ASSERT_TRUE(broken.empty()) << "seed " << seed << ": " << broken.front();
        const auto game = GameInProgress(d.Engine);
        if (!game) continue;
        const TSaveFileRead read = ReadSavedGame(FormatSaveFile(*game));
        ASSERT_EQ(read.Status, sfGame) << "seed " << seed << ": " << read.Error << "\n" << FormatPosition(*game);

        TRandomSource nextSource(seed);
        TDriver next(nextSource);
        next.Start(uint32_t(seed));
        next.Engine.Controls.cbAnimationChecked = d.Engine.Controls.cbAnimationChecked;
        ASSERT_TRUE(LoadPosition(next.Engine, *read.Position));
        // The checker learns the door count of the board it now sees.
        next.Checker = TInvariantChecker();
        ASSERT_TRUE(Snap(next.Engine) == Snap(d.Engine))
            << "seed " << seed << ":" << Diff(Snap(next.Engine), Snap(d.Engine));
        ++kept;
        const int32_t mode = d.Engine.State.GameMode;
        while (!d.Engine.State.Players[mode].Actions.empty()) {
            TEvent undo;
            undo.Kind = ekUndo;
            for (TDriver* x : {&d, &next}) {
                x->Deliver(undo);
                x->Settle();
            }
            ASSERT_TRUE(d.Failures.empty() && next.Failures.empty())
                << "seed " << seed << ": " << (d.Failures.empty() ? next.Failures.front() : d.Failures.front());
            ASSERT_TRUE(Snap(next.Engine) == Snap(d.Engine))
                << "seed " << seed << ", undo:" << Diff(Snap(next.Engine), Snap(d.Engine));
            ++undone;
        }
    }
    std::cout << kept << " games kept and resumed (" << midAction << " closed in the middle of an action), " << undone
              << " actions taken back in both\n";
    EXPECT_GT(kept, 150);
    EXPECT_GT(midAction, 20);
}

// A kept game holds its whole record: read back from its file it is the
// record the engine kept, and the resumed game goes on with it, through
// "Annuler" as well, animated or not.
TEST(SelfPlay, AKeptGameKeepsItsWholeRecord) {
    const uint64_t firstSeed = EnvOr("TORVANEL_SELFPLAY_SEED", 1);
    int kept = 0;
    size_t turns = 0;
    for (uint64_t seed = firstSeed; seed < firstSeed + 100; ++seed) {
        for (const bool animations : {true, false}) {
            TRandomSource source(seed);
            TDriver d(source);
            d.Start(uint32_t(seed));
            d.Engine.Controls.cbAnimationChecked = animations;
            d.PlayGame(source.Below(1500));
            ASSERT_TRUE(BringToRest(d.Engine)) << "seed " << seed;
            ASSERT_TRUE(d.Failures.empty()) << "seed " << seed << ": " << d.Failures.front();
            const auto game = GameInProgress(d.Engine);
            if (!game) continue;
            const TGameRecord& record = d.Engine.Session.Record();
            const TSaveFileRead read = ReadSavedGame(FormatSaveFile(*game, record));
            ASSERT_EQ(read.Status, sfGame) << "seed " << seed << ": " << read.Error;
            ASSERT_EQ(*read.Record, record) << "seed " << seed;

            TRandomSource nextSource(seed);
            TDriver next(nextSource);
            next.Start(uint32_t(seed));
            next.Engine.Controls.cbAnimationChecked = animations;
            ASSERT_TRUE(LoadPosition(next.Engine, *read.Position));
            ASSERT_TRUE(next.Engine.Session.AdoptRecord(*read.Record)) << "seed " << seed;
            next.RecordCheck.Adopt(next.Engine);
            next.Checker = TInvariantChecker();
            ++kept;
            turns += record.Turns.size();
            for (TDriver* x : {&d, &next}) {
                x->UndoAll();
                ASSERT_TRUE(x->Failures.empty()) << "seed " << seed << ": " << x->Failures.front();
            }
            ASSERT_EQ(next.Engine.Session.Record(), d.Engine.Session.Record()) << "seed " << seed;
            // The resumed game plays on; the record check follows it.
            next.PlayGame(400);
            ASSERT_TRUE(next.Failures.empty()) << "seed " << seed << ": " << next.Failures.front();
        }
    }
    std::cout << kept << " games kept with " << turns << " turns of record\n";
    EXPECT_GT(kept, 100);
}

}  // namespace
}  // namespace torvanel::selfplay
