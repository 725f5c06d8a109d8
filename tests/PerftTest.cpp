// Plain actions applied and taken back on the rules state, the perft counts
// built on them, and the same counts found by clicking through the engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "play/Messages.h"
#include "play/PositionIo.h"
#include "rules/Perft.h"
#include "rules/NewBoard.h"
#include "rules/Position.h"

using namespace torvanel;

namespace {

// WinNear cuts the last ten characters off this text and appends ten others, so the last group has
// to stay ten characters long, with its slash in front.
const std::string Doors1 =
    "0440110115/0332413264/4521146742/4024444102/4104210421/0421620425/0116405511/0434202241/0441514251/0000011100";
// The leading and trailing spaces separate these fields from their neighbours when the position
// texts are joined.
const std::string Pellets = " y81,18,44,55,51,84,15,48 o1111,1111 ";

// The fresh board of seed 1, blue to begin.
const std::string Fresh1 = "tv1 " + Doors1 + " b m3 c0 p10,01,98,89" + Pellets + "0:0:- 0:0:-";
// Differs from Fresh1 in the side letter alone. In the logs of the positions below an entry names
// the cell that was left and then the pawn: after M101,M111 pawn 1 has left (1,0) and (1,1) and
// stands on (1,2).
const std::string Fresh1Green = "tv1 " + Doors1 + " g m3 c0 p10,01,98,89" + Pellets + "0:0:- 0:0:-";
// Pawn 1 made blue's first two actions: its last one belongs to pawn 2.
const std::string Locked = "tv1 " + Doors1 + " b m1 c2 p12,01,98,89" + Pellets + "1:0:M101,M111 -1:0:-";
// Each blue pawn moved once: the last action may be either pawn's.
const std::string OneLeft = "tv1 " + Doors1 + " b m1 c2 p11,02,98,89" + Pellets + "1:0:M101,M012 -1:0:-";
// Blue spent its budget: green's first turn, with four actions.
const std::string GreenFirst = "tv1 " + Doors1 + " g m1 c0 p12,02,98,89" + Pellets + "0:0:M101,M111,M012 -1:0:-";
// Blue's turn begins with pawn 1 home at (9,8) and pawn 2 on (7,9), behind
// the door to (8,9).
const std::string WinNear = "tv1 " + Doors1.substr(0, Doors1.size() - 10) +
                            "0000011110 b m2 c0 p98,79,55,44 y81,18,44,55,51,84,15,48 o1111,1111 0:0:- 0:0:-";

// A text that does not parse fails the test with the parser's reason, but the failure is not
// fatal: the caller goes on with a default position, so later failures in the same test may be
// mere consequences.
TPosition Parsed(const std::string& text) {
    std::string why;
    const auto p = ParsePosition(text, &why);
    EXPECT_TRUE(p.has_value()) << why << "\n" << text;
    return p.value_or(TPosition{});
}

// The generator is built anew from the seed on each call, so passing the same seed twice gives
// both sides the same doors to begin on.
TPosition Fresh(uint32_t seed, int side) {
    TDoorGrid doors{};
    TRandom rng(seed);
    DrawNewDoors(doors, rng);
    return FreshPosition(doors, side);
}

// Turns a bare rules state into a position that can be formatted, checked and compared with one
// read from the engine. The side comes from NextSide, since after a spent budget it is no longer
// the side in GameMode.
TPosition AtRest(const TGameState& s) {
    TPosition p;
    p.State = s;
    for (int k = 1; k <= 8; ++k) p.State.ORPellets[k] = true;
    p.Side = NextSide(s);
    return p;
}

// Yellow pellets next to the start cells, to be picked up early.
void PelletsNearTheStart(TGameState& s) {
    // Pellets are numbered from 1, so entry 0 is filler. Entries 1 to 4 lie around blue's start
    // cells (1,0) and (0,1), entries 5 to 8 around green's (9,8) and (8,9).
    static constexpr TPoint Near[9] = {{0, 0}, {1, 1}, {2, 0}, {1, 2}, {2, 1}, {8, 8}, {7, 9}, {8, 7}, {7, 8}};
    for (int i = 1; i <= 8; ++i) s.YPelletsCoord[i] = Near[i];
}

// Random plain actions over several turns from a fresh board, moves twice
// as likely as turns; an action that would win or leave the side's last
// action to a pawn that has none is passed over.
TPosition Walked(uint32_t seed, int actions) {
    // Even seeds let blue begin and odd seeds green: seed 4 gives 1 + 0 = 1, seed 5 gives 1 + 1 =
    // 2. The nearby pellets therefore go with the walks that blue begins.
    TGameState s = StateToPlay(Fresh(seed, 1 + seed % 2));
    if (seed % 2 == 0) PelletsNearTheStart(s);
    std::mt19937 rng(seed);
    for (int i = 0; i < actions; ++i) {
        // A spent budget offers no actions, so the other side's turn has to be begun first; 3 -
        // GameMode swaps 1 and 2.
        if (s.Players[s.GameMode].RemainingActions == 0) BeginTurn(s, 3 - s.GameMode);
        std::vector<TTurnAction> offered = TurnActionsToPlay(s, TOffered::Plain);
        // Adds each move a second time. With two moves and four turns the list grows to eight
        // entries, four of them moves, so a move comes first half the time instead of a third. The
        // actions are asked for again because appending to the vector being walked over would
        // invalidate its iterators.
        for (const TTurnAction& a : TurnActionsToPlay(s, TOffered::Plain))
            if (a.Kind == TTurnActionKind::Move) offered.push_back(a);
        std::shuffle(offered.begin(), offered.end(), rng);
        bool played = false;
        for (const TTurnAction& a : offered) {
            const TAppliedTurnAction applied = ApplyTurnAction(s, a);
            // GameMode 0 means that the action won. An empty offer counts as stuck just while
            // actions remain, because after the last action of a turn nothing is offered anyway.
            const bool stuck = s.GameMode == 0 || (s.Players[s.GameMode].RemainingActions > 0 &&
                                                   TurnActionsToPlay(s, TOffered::Plain).empty());
            if (!stuck) {
                played = true;
                break;
            }
            // The next candidate has to start from the same state, so a rejected action is taken
            // back first.
            RestoreBeforeTurnAction(s, applied);
        }
        // If no candidate could be played the walk ends early, with fewer actions behind it than
        // asked for.
        if (!played) break;
    }
    return AtRest(s);
}

// Keys the counts by the action's text, as ClickPerft does, so that the two maps can be compared
// whatever order the actions were found in.
std::map<std::string, uint64_t> RulesDivide(const TPosition& p, int depth) {
    std::map<std::string, uint64_t> out;
    for (const auto& e : PerftDivide(p, depth)) out[DescribeTurnAction(e.First)] += e.Count;
    return out;
}

class PerftTest : public EngineTest {
protected:
    // Animations are switched off so that a click completes its action at once. A failed ASSERT
    // leaves just this method, so the caller has to test HasFatalFailure before it goes on.
    void Load(const TPosition& p) {
        StartGame(1);
        SetAnimations(false);
        ASSERT_TRUE(LoadPosition(Engine, p)) << FormatPosition(p);
    }

    // Returns false when the engine keeps another selection, as under the pawn lock; ClickPerft
    // then skips the pawn. A pawn already selected is not clicked again.
    bool Select(int pawn) {
        if (S.CurPawn != pawn) SelectPawn(pawn);
        return S.CurPawn == pawn;
    }

    TPointF PointOf(const TTurnAction& a) const {
        if (a.Kind == TTurnActionKind::Move) return MovePoint(a.Cell);
        return TurnPoint(a.Cell, a.Kind == TTurnActionKind::TurnRight);
    }

    // Perft by the player's gestures: every pawn of the side that can be
    // selected, every action its cell offers, clicked, counted below and
    // taken back with "Annuler". Each click must give the state that
    // ApplyAction gives, each undo the state before the click.
    uint64_t ClickPerft(int depth, std::map<std::string, uint64_t>* divide, int side = 0) {
        // Comes before the test of the side, so the last action of a turn still counts although
        // the other side is next. With one action left, depth 1 gives the number of actions and
        // depth 2 gives 0.
        if (depth == 0) return 1;
        // On a fresh board the given side begins.
        const auto node = ReadPosition(Engine, side != 0 ? side : 1);
        if (!node) {
            ADD_FAILURE() << "the engine is not at rest";
            return 0;
        }
        // Once the budget is spent the other side would act next.
        if (side == 0) side = node->Side;
        if (node->Side != side) return 0;
        const int first = side == 1 ? 1 : 3;
        uint64_t total = 0;
        for (int pawn = first; pawn <= first + 1; ++pawn) {
            if (!Select(pawn)) continue;
            // Copied out before the first click, because the clicks and undos below act on the
            // engine that owns the region list.
            std::vector<TTurnAction> actions;
            for (const auto& e : Engine.ActionRegionList) {
                if (e.Move.IsOffered()) actions.push_back({TTurnActionKind::Move, pawn, e.CellCoord});
                // One offered turn region stands for both directions; PointOf later picks the
                // click point that tells them apart.
                if (e.TurnLeft.IsOffered()) {
                    actions.push_back({TTurnActionKind::TurnLeft, pawn, e.CellCoord});
                    actions.push_back({TTurnActionKind::TurnRight, pawn, e.CellCoord});
                }
            }
            for (const TTurnAction& a : actions) {
                SCOPED_TRACE(DescribeTurnAction(a));
                if (!Select(pawn)) {
                    ADD_FAILURE() << "the pawn cannot be selected again";
                    continue;
                }
                // Read after the selection, since selecting a pawn changes CurPawn and can begin
                // the turn. The undo has to lead back to this state, not to the one at entry.
                const TPosition before = *ReadPosition(Engine);
                TGameState expected = before.State;
                ApplyTurnAction(expected, a);
                Click(PointOf(a));
                RunAnimations();
                uint64_t n = 0;
                // The rules stop at GameMode 0, whereas the engine announces the win and draws a
                // new board. The position is therefore loaded again here instead of being undone.
                if (expected.GameMode == 0) {
                    EXPECT_EQ(S.GameMode, 3) << "a win draws a new board";
                    EXPECT_FALSE(Host.Messages.empty());
                    if (!Host.Messages.empty()) {
                        EXPECT_EQ(Host.Messages.back().Text, before.Side == 1 ? msg::BlueWins : msg::GreenWins);
                    }
                    // No action follows a win, so it counts at depth 1 and adds 0 at greater
                    // depths, as in Perft.
                    n = depth == 1 ? 1 : 0;
                    EXPECT_TRUE(LoadPosition(Engine, before));
                } else {
                    const auto after = ReadPosition(Engine);
                    // Comparing texts shows both positions in full on a failure. An engine that is
                    // not at rest gives the empty text, and so a mismatch instead of access to an
                    // empty optional.
                    EXPECT_EQ(after ? FormatPosition(*after) : "", FormatPosition(AtRest(expected)));
                    n = ClickPerft(depth - 1, nullptr, side);
                    Engine.btnUndoClick();
                    RunAnimations();
                    const auto undone = ReadPosition(Engine);
                    EXPECT_EQ(undone ? FormatPosition(*undone) : "", FormatPosition(before));
                }
                total += n;
                // A win above the last depth leaves an entry of 0 here, which has to match the
                // zero entry that PerftDivide gives for it.
                if (divide) (*divide)[DescribeTurnAction(a)] += n;
            }
        }
        return total;
    }
};

}  // namespace

TEST(Perft, PinnedCounts) {
    struct TCase {
        const char* Name;
        std::string Position;
        // The final 0 of each list lies one action past the budget: a turn of three reaches it at
        // depth 4, green's first turn of four at depth 5, a single action left at depth 2.
        std::vector<uint64_t> Counts;  // depth 0, 1, 2, ...
    };
    const TCase cases[] = {
        {"fresh board of seed 1, blue begins", Fresh1, {1, 6, 36, 188, 0}},
        {"fresh board of seed 1, green begins", Fresh1Green, {1, 6, 34, 166, 0}},
        {"pawn lock: pawn 2 alone", Locked, {1, 3, 0}},
        {"one action left, either pawn", OneLeft, {1, 11, 0}},
        {"green's first turn of four", GreenFirst, {1, 6, 34, 234, 1262, 0}},
        {"a win within reach", WinNear, {1, 9, 81, 479, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TPosition p = Parsed(c.Position);
        for (size_t depth = 0; depth < c.Counts.size(); ++depth)
            EXPECT_EQ(Perft(p, static_cast<int>(depth)), c.Counts[depth]) << "depth " << depth;
    }
}

TEST(Perft, AWinningMoveCountsOnlyAsTheLastAction) {
    const TPosition p = Parsed(WinNear);
    const TTurnAction win{TTurnActionKind::Move, 2, {8, 9}};
    for (const int depth : {1, 2, 3}) {
        SCOPED_TRACE(depth);
        // 99 is neither of the expected values, so a win missing from the divide fails the check
        // below instead of passing as 0.
        uint64_t count = 99, total = 0;
        for (const auto& e : PerftDivide(p, depth)) {
            if (e.First == win) count = e.Count;
            total += e.Count;
        }
        EXPECT_EQ(count, depth == 1 ? 1u : 0u);
        EXPECT_EQ(total, Perft(p, depth));
    }
    TGameState s = StateToPlay(p);
    const TGameState before = s;
    const TAppliedTurnAction applied = ApplyTurnAction(s, win);
    EXPECT_EQ(s.GameMode, 0) << "the game is over";
    EXPECT_TRUE(HasWon(s, 1));
    EXPECT_TRUE(TurnActionsToPlay(s, TOffered::Plain).empty());
    RestoreBeforeTurnAction(s, applied);
    EXPECT_EQ(s, before);
}

TEST(Perft, PlainActionsFollowTheBudgetAndThePawnLock) {
    struct TCase {
        const char* Name;
        std::string Position;
        std::vector<int> Pawns;  // the pawns that may act, in order
    };
    const TCase cases[] = {
        {"a fresh board, blue", Fresh1, {1, 2}},
        {"a fresh board, green", Fresh1Green, {3, 4}},
        {"the lock", Locked, {2}},
        {"one action left, no lock", OneLeft, {1, 2}},
        {"green's turn to begin", GreenFirst, {3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<int> pawns;
        // Notes a pawn when it differs from the one before, so this also checks that the actions
        // come grouped by pawn: the order 1, 2, 1 would give three entries.
        for (const auto& a : TurnActionsToPlay(StateToPlay(Parsed(c.Position)), TOffered::Plain))
            if (pawns.empty() || pawns.back() != a.Pawn) pawns.push_back(a.Pawn);
        EXPECT_EQ(pawns, c.Pawns);
    }
    TGameState spent = StateToPlay(Parsed(OneLeft));
    ApplyTurnAction(spent, TurnActionsToPlay(spent, TOffered::Plain).front());
    EXPECT_EQ(spent.Players[1].RemainingActions, 0);
    EXPECT_EQ(spent.CurPawn, 0) << "a spent budget deselects the pawn";
    EXPECT_TRUE(TurnActionsToPlay(spent, TOffered::Plain).empty());
}

TEST(Perft, TheTurnOfTheSideToPlayBeginsAsItsFirstSelectionBeginsIt) {
    const TGameState fresh = StateToPlay(Parsed(Fresh1Green));
    EXPECT_EQ(fresh.GameMode, 2);
    EXPECT_EQ(fresh.Players[2].RemainingActions, 3);
    // -1 marks a side that has not had its first turn yet; GreenFirst carries it for green, whose
    // turn then begins with four actions.
    EXPECT_EQ(fresh.Players[1].RemainingActions, -1) << "blue's first turn will have four";
    const TGameState green = StateToPlay(Parsed(GreenFirst));
    EXPECT_EQ(green.GameMode, 2);
    EXPECT_EQ(green.Players[2].RemainingActions, 4);
    EXPECT_TRUE(green.Players[2].Actions.empty());
    EXPECT_EQ(green.Players[1].Actions.size(), 3u) << "blue's last turn stays for the turned-cell rule";
    const TPosition locked = Parsed(Locked);
    EXPECT_EQ(StateToPlay(locked), locked.State) << "a turn under way goes on";
}

TEST(Perft, UndoRestoresEveryAppliedActionExactly) {
    // Checked at the end, so that the test cannot pass without having met a pick-up or a lock.
    int checked = 0, pickUps = 0, locks = 0;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        TGameState s = StateToPlay(Fresh(seed, 1 + seed % 2));
        if (seed % 2 == 0) PelletsNearTheStart(s);
        std::mt19937 rng(seed);
        for (int step = 0; step < 40; ++step) {
            if (s.Players[s.GameMode].RemainingActions == 0) BeginTurn(s, 3 - s.GameMode);
            const auto offered = TurnActionsToPlay(s, TOffered::Plain);
            if (offered.empty()) break;
            // Tries each offered action from the same state; the walk itself then advances by one
            // of them, drawn at random.
            for (const TTurnAction& a : offered) {
                const TGameState before = s;
                const TAppliedTurnAction applied = ApplyTurnAction(s, a);
                ++checked;
                pickUps += applied.YPellet != 0;
                if (s.GameMode != 0) {
                    std::string why;
                    EXPECT_TRUE(CheckPosition(AtRest(s), &why)) << why << "\n" << FormatPosition(AtRest(s));
                    locks += MustSwitchPawn(s, true);
                }
                RestoreBeforeTurnAction(s, applied);
                // Fatal, because the steps after it would start from a damaged state.
                ASSERT_EQ(s, before) << DescribeTurnAction(a) << " from " << FormatPosition(AtRest(before));
            }
            const TAppliedTurnAction applied = ApplyTurnAction(s, offered[rng() % offered.size()]);
            if (s.GameMode == 0) {
                RestoreBeforeTurnAction(s, applied);
                break;
            }
        }
    }
    EXPECT_GT(checked, 1000);
    EXPECT_GT(pickUps, 0) << "moves onto yellow pellets";
    EXPECT_GT(locks, 0) << "actions that bring the pawn lock";
}

TEST_F(PerftTest, ClickingThroughTheEngineGivesTheSameCounts) {
    struct TCase {
        std::string Name;
        TPosition Position;
        int Depth;
    };
    std::vector<TCase> cases;
    for (const uint32_t seed : {1u, 2u, 3u})
        for (const int side : {1, 2}) cases.push_back({"fresh, seed " + std::to_string(seed), Fresh(seed, side), 2});
    cases.push_back({"fresh, seed 5, depth 3", Fresh(5, 1), 3});
    cases.push_back({"pawn lock", Parsed(Locked), 1});
    cases.push_back({"one action left", Parsed(OneLeft), 1});
    cases.push_back({"green's first turn", Parsed(GreenFirst), 2});
    cases.push_back({"a win within reach", Parsed(WinNear), 2});
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        const TPosition p = Walked(seed, 3 + seed * 2);
        const TGameState s = StateToPlay(p);
        // Capped by the actions left: past the budget both ways of counting give 0 and would agree
        // on nothing. With one action left the depth is 1.
        const int depth = std::min(2, s.Players[s.GameMode].RemainingActions);
        cases.push_back({"walked, seed " + std::to_string(seed), p, depth});
    }

    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name + ": " + FormatPosition(c.Position));
        Load(c.Position);
        if (HasFatalFailure()) return;
        std::map<std::string, uint64_t> clicked;
        // The side is passed in because a fresh board does not tell who begins.
        const uint64_t total = ClickPerft(c.Depth, &clicked, c.Position.Side);
        EXPECT_EQ(total, Perft(c.Position, c.Depth));
        EXPECT_EQ(clicked, RulesDivide(c.Position, c.Depth));
        EXPECT_GT(total, 0u);
    }
}
