// The computer player's promises: it takes a win its turn holds, blocks the
// other side's win in one turn where it can, plays the same turn for the
// same seed, and stops when asked.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "EngineFixture.h"
#include "ai/Ai.h"
#include "ai/Evaluation.h"
#include "ai/Search.h"
#include "rules/NewBoard.h"

using namespace torvanel;

namespace {

constexpr TAiLevel Levels[] = {TAiLevel::Facile, TAiLevel::Moyen, TAiLevel::Fort};

TPosition Parsed(const std::string& text) {
    std::string why;
    const auto p = ParsePosition(text, &why);
    EXPECT_TRUE(p.has_value()) << why << "\n" << text;
    return p.value_or(TPosition{});
}

// A board whose every edge is a wall but the listed doors, with the four
// pawns placed: blue to play its turn of three, green waiting.
std::string Line(const std::vector<std::pair<TPoint, TPoint>>& doors, std::array<TPoint, 4> pawns,
                 const std::string& pellets = "1111,1111") {
    TPosition p;
    for (const auto& [a, b] : doors) SetEdge(p.State.Doors, a, b, true);
    TGameState& s = p.State;
    s.GameMode = 2;
    for (int i = 1; i <= 4; ++i) s.PawnCoord[i] = pawns[size_t(i - 1)];
    for (int i = 1; i <= 8; ++i) s.YPelletsCoord[i] = YPelletStartCells[i];
    for (int k = 1; k <= 8; ++k) p.State.ORPellets[k] = pellets[size_t(k <= 4 ? k - 1 : k)] == '1';
    p.Side = 1;
    return FormatPosition(p);
}

// (8,8), turned one step to the left, opens onto (7,8) and (8,9).
const std::vector<std::pair<TPoint, TPoint>> OneTurnFromHome{{{8, 8}, {7, 9}}, {{8, 8}, {8, 7}}};
// (8,8) opens onto (7,8) and (8,9) only after two steps to the left.
const std::vector<std::pair<TPoint, TPoint>> TwoTurnsFromHome{{{8, 8}, {7, 8}}, {{8, 8}, {9, 7}}};

struct TWinCase {
    const char* Name;
    std::string Position;
};

const TWinCase WinCases[] = {
    {"a move home", Line({{{7, 9}, {8, 9}}}, {TPoint{9, 8}, {7, 9}, {4, 4}, {5, 5}})},
    {"two moves home", Line({{{6, 9}, {7, 9}}, {{7, 9}, {8, 9}}}, {TPoint{9, 8}, {6, 9}, {4, 4}, {5, 5}})},
    {"a plain turn of a cell first", Line(OneTurnFromHome, {TPoint{9, 8}, {7, 8}, {4, 4}, {5, 5}}, "0000,1111")},
    {"an orange pellet first", Line(TwoTurnsFromHome, {TPoint{9, 8}, {7, 8}, {4, 4}, {5, 5}}, "1100,1111")},
};

// Green, to play after blue, would win by stepping from (1,1) to (0,1);
// blue's pawn 2 on (0,2) can step into (0,1) first, or turn (1,1).
const std::string GreenThreatens = Line({{{1, 1}, {0, 1}}, {{0, 2}, {0, 1}}, {{0, 2}, {1, 2}}, {{5, 5}, {5, 6}}},
                                        {TPoint{5, 5}, {0, 2}, {1, 0}, {1, 1}}, "1111,1100");

bool GreenCanWin(const TPosition& afterBlue) {
    TSearchBudget budget(5000000);
    return FindWinningTurn(afterBlue, budget).has_value();
}

}  // namespace

TEST(Ai, ParsesItsLevels) {
    EXPECT_EQ(ParseAiLevel("facile"), TAiLevel::Facile);
    EXPECT_EQ(ParseAiLevel("moyen"), TAiLevel::Moyen);
    EXPECT_EQ(ParseAiLevel("fort"), TAiLevel::Fort);
    EXPECT_FALSE(ParseAiLevel("Fort").has_value());
    EXPECT_FALSE(ParseAiLevel("").has_value());
}

TEST(Ai, EveryLevelTakesAWinItsTurnHolds) {
    for (const TWinCase& c : WinCases) {
        SCOPED_TRACE(std::string(c.Name) + ": " + c.Position);
        const TPosition p = Parsed(c.Position);
        for (const TAiLevel level : Levels) {
            SCOPED_TRACE(AiLevelName(level));
            const TTurn turn = ChooseTurn({p, level, 7});
            EXPECT_EQ(AfterTurn(p, turn).State.GameMode, 0) << "the turn does not win";
        }
    }
}

TEST(Ai, MoyenAndFortBlockAWinInOneTurn) {
    const TPosition p = Parsed(GreenThreatens);
    const TTurn careless{
        {TTurnActionKind::Move, 1, {5, 6}}, {TTurnActionKind::Move, 1, {5, 5}}, {TTurnActionKind::Move, 2, {1, 2}}};
    ASSERT_TRUE(GreenCanWin(AfterTurn(p, careless))) << "the threat is real";
    for (const TAiLevel level : {TAiLevel::Moyen, TAiLevel::Fort}) {
        for (const uint64_t seed : {1u, 2u}) {
            SCOPED_TRACE(std::string(AiLevelName(level)) + " seed " + std::to_string(seed));
            const TPosition after = AfterTurn(p, ChooseTurn({p, level, seed}));
            EXPECT_FALSE(GreenCanWin(after)) << FormatPosition(after);
        }
    }
}

TEST(Ai, TheSearchForASafeTurnFindsTheBlock) {
    // The rescue when every turn of the beam leaves a win: the only blocks
    // put pawn 2 on (0,1), which the distances alone do not reward.
    const TPosition p = Parsed(GreenThreatens);
    TSearchBudget budget(2000000);
    const std::optional<TTurn> turn = FindSafeTurn(p, budget);
    ASSERT_TRUE(turn.has_value());
    const TPosition after = AfterTurn(p, *turn);
    EXPECT_EQ(after.Side, 2);
    EXPECT_FALSE(GreenCanWin(after)) << FormatPosition(after);

    // With pawn 2 far away nothing blocks (1,1) from (0,1): no safe turn.
    const TPosition lost =
        Parsed(Line({{{1, 1}, {0, 1}}, {{5, 5}, {5, 6}}}, {TPoint{5, 5}, {3, 3}, {1, 0}, {1, 1}}, "0000,1100"));
    TSearchBudget again(2000000);
    EXPECT_FALSE(FindSafeTurn(lost, again).has_value());
    EXPECT_FALSE(again.Exhausted());
}

TEST(Ai, TheSameSeedPlaysTheSameTurn) {
    TDoorGrid doors{};
    TRandom rng(3);
    DrawNewDoors(doors, rng);
    const TPosition p = FreshPosition(doors, 1);
    for (const TAiLevel level : Levels) {
        SCOPED_TRACE(AiLevelName(level));
        TAiStats first, second;
        const TTurn turn = ChooseTurn({p, level, 11}, nullptr, &first);
        EXPECT_FALSE(turn.empty());
        const TTurn again = ChooseTurn({p, level, 11}, nullptr, &second);
        EXPECT_FALSE(first.CutShort || second.CutShort);
        EXPECT_EQ(again, turn);
        const TPosition after = AfterTurn(p, turn);
        EXPECT_EQ(after.Side, 2) << "the whole budget is played";
    }
}

TEST(Ai, ARaisedStopFlagEndsTheSearchAtOnce) {
    TDoorGrid doors{};
    TRandom rng(5);
    DrawNewDoors(doors, rng);
    const TPosition p = FreshPosition(doors, 2);
    const std::atomic<bool> stop{true};
    TAiStats stats;
    const auto t0 = std::chrono::steady_clock::now();
    const TTurn turn = ChooseTurn({p, TAiLevel::Fort, 1}, &stop, &stats);
    EXPECT_LT(stats.Nodes, 2000) << "the flag is read every 64 nodes";
    EXPECT_TRUE(stats.CutShort);
    // Whatever was found so far is a legal turn.
    TPosition q = PositionToPlay(p);
    for (const TTurnAction& a : turn) {
        const auto offered = TurnActions(q);
        ASSERT_NE(std::find(offered.begin(), offered.end(), a), offered.end()) << DescribeTurnAction(a);
        ApplyTurnAction(q, a);
    }
    (void)t0;
}

TEST(Ai, ARandomTurnUnderWayKeepsTheOrderOfItsYellowPellets) {
    // One action left, which the pawn lock hands to the other pawn, and a
    // yellow pellet held: the lock falls only once the pellet is spent, so
    // the pellet must stay where it was drawn, not behind the next action.
    const char* const lines[] = {
        "tv1 0412165246/4000004002/4106043022/0004445110/4042100424/0424055114/0200122505/4142440154/4402405041/"
        "0110010110 g m2 c3 p31,03,94,38 y81,18,44,55,51,84,15,-48 o1111,0011 0:0:R321,L411,L122 1:1:R284,L484+2",
        "tv1 0403033112/4524211242/4041444020/4232442120/4141104222/0121010102/0004040150/4402002445/0010044141/"
        "0010011100 b m1 c1 p10,15,98,89 y81,18,44,55,51,84,-15,48 o1011,1111 1:1:R142+3,M052+1 -1:0:-",
    };
    for (const char* line : lines) {
        const TPosition p = Parsed(line);
        for (uint64_t seed = 0; seed < 200; ++seed) {
            SCOPED_TRACE(::testing::Message() << line << ", seed " << seed);
            TPosition q = PositionToPlay(p);
            for (const TTurnAction& a : RandomTurn(p, seed)) {
                const auto offered = TurnActions(q);
                ASSERT_NE(std::find(offered.begin(), offered.end(), a), offered.end()) << DescribeTurnAction(a);
                ApplyTurnAction(q, a);
            }
        }
    }
}

TEST(Ai, YellowPelletsComeAfterTheFirstAction) {
    const TTurnAction y{TTurnActionKind::Yellow};
    const TTurnAction m{TTurnActionKind::Move, 1, {1, 1}};
    const TTurnAction t{TTurnActionKind::TurnLeft, 1, {2, 2}};
    EXPECT_EQ(WindowOrder({y, y, m, t}, false), (TTurn{m, y, y, t}));
    EXPECT_EQ(WindowOrder({m, y, t}, false), (TTurn{m, y, t}));
    EXPECT_EQ(WindowOrder({y, m}, true), (TTurn{m})) << "a win by the first action needs no pellet";
}

TEST(Ai, DistancesCountTheTurnsThatOpenAWall) {
    // Blue pawn 2 on (7,8) behind a wall of (8,8), which one turn opens.
    const TPosition p = Parsed(WinCases[2].Position);
    TDistanceMap toGoal;
    ActionDistances(p.State.Doors, {8, 9}, toGoal);
    EXPECT_EQ(toGoal[8 + 10 * 8], 2) << "(8,8): a turn, then the move";
    EXPECT_EQ(toGoal[7 + 10 * 8], 4) << "(7,8): a turn, then two moves";
    TDistanceMap moves;
    MoveDistances(p.State.Doors, {8, 9}, moves);
    EXPECT_EQ(moves[7 + 10 * 8], 2);
    EXPECT_EQ(MovesToWin(p.State, 1), 2);
}

TEST(Ai, ACellOfSixWallsIsALongWayRoundNotADeadEnd) {
    // Every edge a wall: a turn of a neighbour gives any cell a door again.
    const TPosition p = Parsed(Line({}, {TPoint{1, 0}, {0, 1}, {4, 4}, {5, 5}}));
    TDistanceMap toGoal;
    ActionDistances(p.State.Doors, {8, 9}, toGoal);
    EXPECT_EQ(toGoal[8 + 10 * 8], 4) << "(8,8): into the goal through its own wall";
    EXPECT_LT(toGoal[1 + 10 * 1], Unreachable);
    EXPECT_LT(Distances(p).Actions[1], Unreachable);
}

TEST(Ai, APawnTurnsItsOwnCellOnlyWithARedPellet) {
    // Blue pawn 2 on (8,8), whose turn would open onto the goal (8,9).
    const std::array<TPoint, 4> pawns{TPoint{9, 8}, {8, 8}, {4, 4}, {5, 5}};
    const TPosition red = Parsed(Line(OneTurnFromHome, pawns, "0011,1111"));
    const TPosition orange = Parsed(Line(OneTurnFromHome, pawns, "1100,1111"));
    EXPECT_EQ(Distances(red).Pawns[1][1], 2) << "a red turn of its cell, then the move";
    EXPECT_EQ(Distances(orange.State).Pawns[1][1], 2) << "the maps alone ignore who turns";
    EXPECT_EQ(Distances(orange).Pawns[1][1], 4) << "out to (8,7), back, then a turn from outside";
    EXPECT_EQ(Distances(orange).Pawns[1][0], 0);
}

TEST(Ai, TheRaceCountsTheActionsLeftToTheOtherPawn) {
    struct TCase {
        int32_t First, Second, Time;
    };
    // A pawn alone makes two actions of each three: the other pawn has the last.
    for (const TCase c :
         {TCase{0, 0, 0}, {1, 1, 2}, {0, 2, 3}, {2, 2, 4}, {0, 4, 6}, {3, 3, 6}, {1, 4, 6}, {5, 0, 8}}) {
        EXPECT_EQ(RaceTime(c.First, c.Second), c.Time) << c.First << " " << c.Second;
        EXPECT_EQ(RaceTime(c.Second, c.First), c.Time);
    }
    struct TWithin {
        int32_t First, Second, Budget;
        bool Home;
    };
    for (const TWithin c : {TWithin{0, 2, 3, true},
                            {0, 3, 3, false},
                            {1, 2, 3, true},
                            {0, 3, 4, true},
                            {2, 2, 3, false},
                            {2, 2, 4, true},
                            {0, 0, 3, true}}) {
        EXPECT_EQ(HomeWithin(c.First, c.Second, c.Budget), c.Home) << c.First << " " << c.Second << " " << c.Budget;
        EXPECT_EQ(HomeWithin(c.Second, c.First, c.Budget), c.Home);
    }
}

TEST(Ai, ASideThatCannotActPlaysNothingAndGivesItsTurnUp) {
    // Blue's pawns at home behind walls, next to a closed cell: no action.
    const TPosition p = Parsed(Line({}, {TPoint{1, 0}, {0, 1}, {4, 4}, {5, 5}}));
    for (const TAiLevel level : Levels) {
        SCOPED_TRACE(AiLevelName(level));
        EXPECT_TRUE(ChooseTurn({p, level, 1}).empty());
    }
    EXPECT_TRUE(RandomTurn(p, 1).empty());
    EXPECT_TRUE(GreedyTurn(p).empty());
    const TPosition passed = PositionToPlay(p);
    EXPECT_EQ(passed.Side, 2) << "green acts next";
    EXPECT_EQ(passed.State.Players[1].Passed, 3);
}

TEST(Ai, EveryNodeCapPlaysAWholeTurn) {
    // Green to play its three actions, in a game the event fuzzer played: a
    // search capped to 64 nodes ran out as it began the turns' third action,
    // dropped the turns it had begun and played nothing.
    const TPosition p = Parsed(
        "tv1 0420264150/4452406441/4412261212/0521111211/0212244124/0522025452/0403222212/0411210544/0422522211/"
        "0000000100 g m2 c3 p14,13,97,89 y81,18,44,55,51,84,15,48 o1111,0011 0:0:M131,M022,M032 3:0:-");
    for (const TAiLevel level : Levels)
        for (int64_t cap = 1; cap <= 100; ++cap) {
            SCOPED_TRACE(std::string(AiLevelName(level)) + ", " + std::to_string(cap) + " nodes");
            const TTurn turn = ChooseTurn({p, level, 1, cap});
            ASSERT_FALSE(turn.empty());
            TPosition q = PositionToPlay(p);
            for (const TTurnAction& a : turn) {
                const auto offered = TurnActions(q);
                ASSERT_NE(std::find(offered.begin(), offered.end(), a), offered.end()) << DescribeTurnAction(a);
                ApplyTurnAction(q, a);
            }
            EXPECT_EQ(PositionToPlay(q).Side, 1) << "the whole budget is played";
        }
}
