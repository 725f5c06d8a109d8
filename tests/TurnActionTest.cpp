// Every action kind of a turn applied and taken back at rules level, against
// the same action played through the engine's entry points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "play/Messages.h"
#include "play/PositionIo.h"
#include "rules/NewBoard.h"
#include "rules/Turn.h"

using namespace torvanel;

namespace {

TPosition Fresh(uint32_t seed, int side) {
    TDoorGrid doors{};
    TRandom rng(seed);
    DrawNewDoors(doors, rng);
    return FreshPosition(doors, side);
}

// Yellow pellets next to the start cells, to be picked up early.
void PelletsNearTheStart(TGameState& s) {
    static constexpr TPoint Near[9] = {{0, 0}, {1, 1}, {2, 0}, {1, 2}, {2, 1}, {8, 8}, {7, 9}, {8, 7}, {7, 8}};
    for (int i = 1; i <= 8; ++i) s.YPelletsCoord[i] = Near[i];
}

// The engine logs a spent yellow pellet with whatever its pointer offered
// last; no rule reads those fields.
TPosition Normalised(TPosition p) {
    for (int side = 1; side <= 2; ++side)
        for (TAction& a : p.State.Players[side].Actions)
            if (a.Action == ActionYPellet) a = {ActionYPellet, {}, 0, 0};
    return p;
}

std::string Text(const std::optional<TPosition>& p) { return p ? FormatPosition(Normalised(*p)) : "(not at rest)"; }

const char* KindName(TTurnActionKind k) {
    static const char* const names[] = {"move", "turn", "turn", "orange", "red", "yellow"};
    return names[static_cast<int>(k)];
}

// Random actions of every kind over several turns from a fresh board; an
// action that wins is passed over.
std::vector<TPosition> Walk(uint32_t seed, int actions) {
    TPosition p = Fresh(seed, 1 + seed % 2);
    if (seed % 2 == 0) PelletsNearTheStart(p.State);
    std::mt19937 rng(seed);
    std::vector<TPosition> out{p};
    for (int i = 0; i < actions; ++i) {
        std::vector<TTurnAction> offered = TurnActions(p);
        std::shuffle(offered.begin(), offered.end(), rng);
        bool played = false;
        for (const TTurnAction& a : offered) {
            TPosition next = p;
            ApplyTurnAction(next, a);
            const TGameState s = PositionToPlay(next).State;
            if (s.GameMode == 0 || (s.Players[s.GameMode].RemainingActions > 0 && TurnActions(next).empty())) continue;
            p = next;
            out.push_back(p);
            played = true;
            break;
        }
        if (!played) break;
    }
    return out;
}

class TurnActionTest : public EngineTest {
protected:
    // Plays the action as the window would: select the pawn, then click the
    // move or the turn; for a pellet, click it, turn the cell step by step,
    // click it again; for a yellow pellet, click the side's box.
    void Play(const TTurnAction& a, int side) {
        if (a.Kind == TTurnActionKind::Yellow) {
            Engine.pbYPelletClick(side);
            return;
        }
        if (S.CurPawn != a.Pawn) SelectPawn(a.Pawn);
        ASSERT_EQ(S.CurPawn, a.Pawn) << "the pawn cannot be selected";
        switch (a.Kind) {
        case TTurnActionKind::Move:
            MoveTo(a.Cell);
            break;
        case TTurnActionKind::TurnLeft:
            TurnLeft(a.Cell);
            break;
        case TTurnActionKind::TurnRight:
            TurnRight(a.Cell);
            break;
        default:
            ASSERT_EQ(Engine.Controls.ORPellets[a.Pellet].Cursor, crHandPoint) << "the pellet cannot be used";
            Engine.rPelletClick(a.Pellet);
            for (int i = 0; i < std::abs(a.Steps); ++i) {
                Click(TurnPoint(a.Cell, a.Steps > 0));
                RunAnimations();
                if (Engine.Timers.tRepeat.Enabled) Engine.tRepeatTimer();
            }
            Engine.rPelletClick(a.Pellet);
            break;
        }
    }

    // Applies the action at rules level and through the engine from the same
    // position, compares, then takes it back both ways and compares again.
    void Check(const TPosition& from, const TTurnAction& a, bool animated) {
        SCOPED_TRACE(DescribeTurnAction(a) + " from " + FormatPosition(from));
        StartGame(1);
        SetAnimations(animated);
        ASSERT_TRUE(LoadPosition(Engine, from));
        TPosition expected = from;
        const TAppliedTurnAction applied = ApplyTurnAction(expected, a);
        Play(a, from.Side);
        if (HasFatalFailure()) return;
        if (expected.State.GameMode == 0) {
            EXPECT_EQ(S.GameMode, 3) << "a win draws a new board";
            ASSERT_FALSE(Host.Messages.empty());
            EXPECT_EQ(Host.Messages.back().Text, from.Side == 1 ? msg::BlueWins : msg::GreenWins);
            ++Wins;
            return;
        }
        EXPECT_EQ(Text(ReadPosition(Engine)), Text(expected));
        Engine.btnUndoClick();
        RunAnimations();
        UndoTurnAction(expected, applied);
        EXPECT_EQ(Text(ReadPosition(Engine)), Text(expected));
        ++Checked[KindName(a.Kind)];
    }

    std::map<std::string, int> Checked;
    int Wins = 0;
};

}  // namespace

TEST(TurnAction, NotationOfEveryKind) {
    struct TCase {
        TTurnAction Action;
        const char* Text;
    };
    const TCase cases[] = {
        {{TTurnActionKind::Move, 1, {2, 3}}, "pawn 1 move (2,3)"},
        {{TTurnActionKind::TurnLeft, 3, {4, 5}}, "pawn 3 turn left (4,5)"},
        {{TTurnActionKind::TurnRight, 4, {4, 5}}, "pawn 4 turn right (4,5)"},
        {{TTurnActionKind::Orange, 1, {4, 5}, 2}, "pawn 1 orange (4,5) +2"},
        {{TTurnActionKind::Red, 2, {3, 3}, -1}, "pawn 2 red (3,3) -1"},
        {{TTurnActionKind::Yellow}, "yellow"},
    };
    for (const auto& c : cases) EXPECT_EQ(DescribeTurnAction(c.Action), c.Text);
}

TEST(TurnAction, PelletUseOfTheLastHeldSoUndoShowsItAgain) {
    TPosition p = Fresh(1, 1);
    EXPECT_EQ(PelletToUse(p, 1, 0), 2);
    EXPECT_EQ(PelletToUse(p, 2, 1), 8);
    p.State.ORPellets[8] = false;
    EXPECT_EQ(PelletToUse(p, 2, 1), 7);
    p.State.ORPellets[7] = false;
    EXPECT_EQ(PelletToUse(p, 2, 1), 0);
    EXPECT_EQ(PelletsHeld(p, 2, 1), 0);
    EXPECT_EQ(PelletsHeld(p, 1, 0), 2);
}

TEST(TurnAction, TurnActionsAreWhatTheRulesOffer) {
    // Every generated action applies, and its undo restores the position.
    int kinds[6] = {};
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(seed);
        for (const TPosition& p : Walk(seed, 40)) {
            const TPosition start = PositionToPlay(p);
            for (const TTurnAction& a : TurnActions(p)) {
                ++kinds[static_cast<int>(a.Kind)];
                TPosition q = start;
                const TAppliedTurnAction applied = ApplyTurnAction(q, a);
                if (q.State.GameMode != 0) {
                    std::string why;
                    EXPECT_TRUE(CheckPosition(q, &why)) << why << "\n" << FormatPosition(q);
                }
                UndoTurnAction(q, applied);
                q.State.CurPawn = start.State.CurPawn;  // undo selects the pawn that acted
                ASSERT_EQ(FormatPosition(q), FormatPosition(start)) << DescribeTurnAction(a);
            }
        }
    }
    for (int k = 0; k < 6; ++k) EXPECT_GT(kinds[k], 0) << "kind " << k;
}

TEST_F(TurnActionTest, EveryKindAppliedAndTakenBackAsTheEngineDoes) {
    for (uint32_t seed = 1; seed <= 14; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed * 7919);
        const std::vector<TPosition> walk = Walk(seed, 30);
        for (size_t i = 0; i < walk.size(); i += 3) {
            const TPosition& p = walk[i];
            std::vector<TTurnAction> actions = TurnActions(p);
            // The window begins a turn by selecting a pawn, never with the box.
            if (p.State.GameMode != p.Side || p.State.CurPawn == 0)
                std::erase_if(actions, [](const TTurnAction& a) { return a.Kind == TTurnActionKind::Yellow; });
            // One action of each kind, and net pellet steps beyond the
            // generated ones: a single orange step, whole turns and more.
            std::map<TTurnActionKind, std::vector<TTurnAction>> byKind;
            for (const TTurnAction& a : actions) byKind[a.Kind].push_back(a);
            for (auto& [kind, list] : byKind) {
                TTurnAction a = list[rng() % list.size()];
                if (kind == TTurnActionKind::Orange || kind == TTurnActionKind::Red) {
                    static constexpr int32_t More[] = {1, -1, 4, -3, 5, -5};
                    a.Steps = rng() % 2 ? a.Steps : More[rng() % 6];
                }
                Check(p, a, (i + seed) % 2 == 0);
                if (HasFatalFailure()) return;
            }
        }
    }
    for (const char* kind : {"move", "turn", "orange", "red", "yellow"}) EXPECT_GT(Checked[kind], 3) << kind;
}

TEST_F(TurnActionTest, WinningMovesEndTheGameBothWays) {
    // Blue's pawn 1 home at (9,8), pawn 2 on (7,9) next to (8,9): the move
    // in wins, also after a plain turn opened the door.
    TPosition p = Fresh(1, 1);
    TGameState& s = p.State;
    s.Doors = {};
    s.PawnCoord = {TPoint{}, {9, 8}, {7, 9}, {5, 5}, {4, 4}};
    torvanel::SetEdge(s.Doors, {7, 9}, {8, 9}, true);
    Check(p, {TTurnActionKind::Move, 2, {8, 9}}, false);
    EXPECT_EQ(Wins, 1);
}
