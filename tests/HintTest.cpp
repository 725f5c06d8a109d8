// The hint on the board: every kind of advised action marked with the game's
// indicators, played whole by Enter or by a click on its target, kept while
// the pointer moves and dropped once the side does something else; the
// computer's pause before it takes the turn over; who won, in words.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "ai/Ai.h"
#include "play/Messages.h"
#include "play/PositionIo.h"
#include "rules/Position.h"
#include "rules/Turn.h"

using namespace torvanel;

namespace {

// A spent yellow pellet's entry keeps whatever the pointer last offered in
// its cell, pawn and count, which no rule reads: they are left out.
std::string Canonical(TPosition p) {
    for (int side = 1; side <= 2; ++side)
        for (TAction& a : p.State.Players[side].Actions)
            if (a.Action == ActionYPellet) a = {ActionYPellet, {}, 0, 0};
    return FormatPosition(p);
}

class HintTest : public EngineTest {
protected:
    // A fresh board on which blue has begun its turn with pawn 1 and holds
    // a yellow pellet.
    void BlueToPlay(uint32_t seed) {
        StartGame(seed);
        Host.Answers.assign(16, mrOk);
        SelectPawn(1);
        ASSERT_EQ(S.GameMode, 1);
        Engine.AddYPellets(+1);
        Engine.ComputeActions();
    }

    // An action of that kind that the rules offer blue now, by pawn 2 when
    // it has one, so that its selection is part of the advice.
    std::optional<TTurnAction> Offered(TTurnActionKind kind) {
        const auto p = ReadPosition(Engine);
        if (!p) return std::nullopt;
        std::optional<TTurnAction> found;
        for (const TTurnAction& a : TurnActions(*p))
            if (a.Kind == kind && (!found || (a.Pawn == 2 && found->Pawn != 2))) found = a;
        return found;
    }

    // Runs the hint's gestures to their end, as the window's ticks would.
    void FinishHint() {
        for (int guard = 0; guard < 100 && Engine.Timers.tHintStep.Enabled; ++guard) {
            RunAnimations();
            Engine.tHintStepTimer();
        }
        RunAnimations();
        EXPECT_FALSE(Engine.Timers.tHintStep.Enabled);
    }

    // The position the rules give after the action.
    std::string Expected(const TTurnAction& a) {
        TPosition p = *ReadPosition(Engine);
        ApplyTurnAction(p, a);
        return Canonical(p);
    }

    std::string Now() { return Canonical(*ReadPosition(Engine)); }
};

struct TKindCase {
    const char* Name;
    TTurnActionKind Kind;
    int32_t IndicatorTag;  // 0: none
    bool PelletRing, YellowFrame;
};

const TKindCase KindCases[] = {
    {"move", TTurnActionKind::Move, 6, false, false},
    {"turn left", TTurnActionKind::TurnLeft, 4, false, false},
    {"turn right", TTurnActionKind::TurnRight, 5, false, false},
    {"orange pellet", TTurnActionKind::Orange, -1, true, false},
    {"red pellet", TTurnActionKind::Red, -1, true, false},
    {"yellow pellet", TTurnActionKind::Yellow, 0, false, true},
};

// The badge with a pellet use's number of single turns leaves the arrow's
// head in sight, whichever way the cell turns.
TEST_F(HintTest, ThePelletBadgeLeavesTheArrowheadInSight) {
    struct TCase {
        const char* Name;
        TTurnActionKind Kind;
        bool Right;
    };
    const TCase cases[] = {{"red, to the right", TTurnActionKind::Red, true},
                           {"red, to the left", TTurnActionKind::Red, false},
                           {"orange, to the right", TTurnActionKind::Orange, true},
                           {"orange, to the left", TTurnActionKind::Orange, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::optional<TTurnAction> a;
        for (uint32_t seed = 1; seed < 40 && !a; ++seed) {
            BlueToPlay(seed);
            // A pawn on a cell whose turn changes its doors.
            S.PawnCoord[2] = {3, 3};
            OpenEdge({3, 3}, {4, 3});
            Engine.ComputeActions();
            for (const TTurnAction& t : TurnActions(*ReadPosition(Engine)))
                if (t.Kind == c.Kind && (t.Steps > 0) == c.Right) a = t;
        }
        ASSERT_TRUE(a) << "no board offers it";
        ASSERT_TRUE(Engine.ShowHint(*a, 1)) << DescribeTurnAction(*a);
        const THintMark mark = Engine.HintMark();
        ASSERT_TRUE(mark.Badge.Visible);
        ASSERT_EQ(mark.Indicator.Tag, c.Right ? 5 : 4);
        // The arrowhead: the lower corner of the 64-pixel picture that the
        // turn's arrow points to.
        const TRectF& r = mark.Indicator.Bounds;
        const float k = r.Width / 64;
        const TRectF head{r.Left + k * (c.Right ? 40 : 4), r.Top + 44 * k, 20 * k, 15.5f * k};
        const TRectF& b = mark.Badge.Bounds;
        const bool covers = b.Left < head.Left + head.Width && head.Left < b.Left + b.Width &&
                            b.Top < head.Top + head.Height && head.Top < b.Top + b.Height;
        EXPECT_FALSE(covers);
    }
}

TEST_F(HintTest, EveryKindIsMarkedAndEnterPlaysExactlyTheAdvisedAction) {
    for (const bool animated : {false, true})
        for (const TKindCase& c : KindCases) {
            SCOPED_TRACE(std::string(c.Name) + (animated ? ", animated" : ", immediate"));
            std::optional<TTurnAction> a;
            for (uint32_t seed = 1; seed < 40 && !a; ++seed) {
                BlueToPlay(seed);
                if (c.Kind == TTurnActionKind::Red) {
                    // A pawn on a cell whose turn changes its doors.
                    S.PawnCoord[2] = {3, 3};
                    OpenEdge({3, 3}, {4, 3});
                    Engine.ComputeActions();
                }
                a = Offered(c.Kind);
            }
            ASSERT_TRUE(a) << "no board offers it";
            SetAnimations(animated);
            const std::string expected = Expected(*a);
            ASSERT_TRUE(Engine.ShowHint(*a, 1)) << DescribeTurnAction(*a);

            const THintMark mark = Engine.HintMark();
            EXPECT_EQ(mark.PawnRing.Visible, a->Pawn != 0 && a->Pawn != S.CurPawn) << "the pawn to select";
            if (c.IndicatorTag == 0) {
                EXPECT_FALSE(mark.Indicator.Visible);
            } else {
                ASSERT_TRUE(mark.Indicator.Visible);
                const int32_t tag = c.IndicatorTag > 0 ? c.IndicatorTag : a->Steps > 0 ? 5 : 4;
                EXPECT_EQ(mark.Indicator.Tag, tag) << "the direction";
                const TPoint at = Engine.Geometry.CellToPixel(a->Cell);
                const TRectF& r = mark.Indicator.Bounds;
                EXPECT_LT(std::abs(r.Left + r.Width / 2 - float(at.X)), Engine.Geometry.SideSize) << "over its cell";
                EXPECT_LT(std::abs(r.Top + r.Height / 2 - float(at.Y)), Engine.Geometry.SideSize);
            }
            EXPECT_EQ(mark.Badge.Visible, c.PelletRing) << "the number of single turns";
            if (c.PelletRing) {
                EXPECT_EQ(mark.Badge.Tag, std::abs(a->Steps));
            }
            EXPECT_EQ(mark.PelletRing.Visible, c.PelletRing) << "the pellet to click";
            EXPECT_EQ(mark.YellowBox.Visible, c.YellowFrame) << "the yellow box";
            EXPECT_TRUE(Host.Messages.empty()) << "no box for a hint";

            Engine.KeyActivate();
            FinishHint();
            EXPECT_EQ(Now(), expected) << "played whole: " << DescribeTurnAction(*a);
            EXPECT_FALSE(Engine.HintShown());
            EXPECT_FALSE(Engine.PelletInUse());
        }
}

TEST_F(HintTest, WithOneActionLeftAYellowPelletIsAdvisedOnTheBox) {
    for (uint32_t seed = 1; seed < 40; ++seed) {
        BlueToPlay(seed);
        // Two actions of pawn 1, then the hint for the last one.
        for (int i = 0; i < 2 && S.Players[1].RemainingActions > 1; ++i) {
            const auto move = Offered(TTurnActionKind::TurnLeft);
            if (!move) break;
            TurnLeft(move->Cell);
        }
        if (S.Players[1].RemainingActions != 1) continue;
        const auto yellow = Offered(TTurnActionKind::Yellow);
        ASSERT_TRUE(yellow);
        const std::string expected = Expected(*yellow);
        ASSERT_TRUE(Engine.ShowHint(*yellow, 1));
        EXPECT_TRUE(Engine.HintMark().YellowBox.Visible);
        EXPECT_FALSE(Engine.HintMark().PawnRing.Visible);
        // A click on the marked box spends it.
        Engine.pbYPelletClick(1);
        EXPECT_EQ(Now(), expected);
        EXPECT_EQ(S.Players[1].RemainingActions, 2);
        EXPECT_FALSE(Engine.HintShown());
        return;
    }
    FAIL() << "no board left blue one action";
}

// Pawn 1 has made two actions: the last one is pawn 2's, unless a yellow
// pellet adds one. Advice that moves pawn 1 again begins with that pellet.
TEST_F(HintTest, TheStrongestAdviceWithOneActionLeftIsPlayableNow) {
    int lockedOut = 0;
    for (uint32_t seed = 1; seed <= 20 && lockedOut < 2; ++seed) {
        SCOPED_TRACE(seed);
        BlueToPlay(seed);
        SetAnimations(false);
        for (int i = 0; i < 2; ++i) {
            const auto p = ReadPosition(Engine);
            const auto actions = TurnActions(*p);
            const auto turn = std::find_if(actions.begin(), actions.end(), [](const TTurnAction& a) {
                return a.Kind == TTurnActionKind::TurnLeft && a.Pawn == 1;
            });
            if (turn == actions.end()) break;
            TurnLeft(turn->Cell);
        }
        if (S.Players[1].RemainingActions != 1 || S.CurPawn != 2) continue;
        const TTurn advice = ChooseTurn({*ReadPosition(Engine), TAiLevel::Fort, seed});
        ASSERT_FALSE(advice.empty());
        lockedOut += advice.front().Kind == TTurnActionKind::Yellow;
        EXPECT_TRUE(Engine.ShowHint(advice.front(), 1)) << DescribeTurnAction(advice.front());
    }
    EXPECT_GT(lockedOut, 0) << "no board made the advice begin with a yellow pellet";
}

TEST_F(HintTest, AClickOnTheMarkedPelletOrCellPlaysTheWholeAction) {
    for (const bool onPellet : {true, false}) {
        SCOPED_TRACE(onPellet ? "the pellet" : "the cell");
        std::optional<TTurnAction> a;
        for (uint32_t seed = 1; seed < 40 && !a; ++seed) {
            BlueToPlay(seed);
            a = Offered(TTurnActionKind::Orange);
        }
        ASSERT_TRUE(a);
        SetAnimations(true);
        const std::string expected = Expected(*a);
        ASSERT_TRUE(Engine.ShowHint(*a, 1));
        const THintMark mark = Engine.HintMark();
        if (onPellet) {
            const int32_t k = a->Pellet != 0 ? a->Pellet : PelletToUse(*ReadPosition(Engine), 1, 0);
            Engine.rPelletClick(k);
        } else {
            const TRectF& r = mark.Indicator.Bounds;
            // The indicator stands over the middle of its region.
            const float dx = mark.Indicator.Tag == 5 ? r.Width / 4 : r.Width / 2;
            Click({r.Left + dx, r.Top + r.Height / 4});
        }
        FinishHint();
        EXPECT_EQ(Now(), expected) << DescribeTurnAction(*a);
    }
}

TEST_F(HintTest, TheMarkStaysWhileThePointerMovesAndGoesWhenTheSideDoesSomethingElse) {
    std::optional<TTurnAction> a;
    for (uint32_t seed = 1; seed < 40 && !a; ++seed) {
        BlueToPlay(seed);
        a = Offered(TTurnActionKind::Move);
    }
    ASSERT_TRUE(a);
    SetAnimations(false);
    ASSERT_TRUE(Engine.ShowHint(*a, 1));
    for (float x = 0; x < 1280; x += 37) Hover({x, 360});
    Engine.PointerLeft();
    EXPECT_TRUE(Engine.HintMark().Visible()) << "the pointer moved over the board";
    EXPECT_TRUE(Engine.HintShown());

    // Following it by hand: the advised pawn selected keeps the rest marked.
    ASSERT_EQ(a->Pawn, 2);
    SelectPawn(2);
    EXPECT_TRUE(Engine.HintShown());
    EXPECT_FALSE(Engine.HintMark().PawnRing.Visible);
    EXPECT_TRUE(Engine.HintMark().Indicator.Visible);

    // Something else: pawn 1 selected again.
    SelectPawn(1);
    EXPECT_FALSE(Engine.HintShown());
    EXPECT_FALSE(Engine.HintMark().Visible());

    // A yellow pellet spent, "Annuler" and a new board drop it too.
    ASSERT_TRUE(Engine.ShowHint(*a, 1));
    Engine.pbYPelletClick(1);
    EXPECT_FALSE(Engine.HintShown()) << "yellow pellet";
    ASSERT_TRUE(Engine.ShowHint(*a, 1));
    Undo();
    EXPECT_FALSE(Engine.HintShown()) << "undo";
    ASSERT_TRUE(Engine.ShowHint(*a, 1));
    Host.Answers.push_front(mrYes);
    Engine.btnPlayClick();
    EXPECT_FALSE(Engine.HintShown()) << "new board";
}

TEST_F(HintTest, TheComputerWaitsAMomentAfterThePersonsLastAction) {
    StartGame(3);
    SetAnimations(false);
    Host.Answers.assign(16, mrOk);
    Engine.SetSeats(2, TSeat::Computer, Engine.OpponentBegins());
    SelectPawn(1);
    ASSERT_EQ(S.GameMode, 1);
    for (int i = 0; i < 3 && S.Players[1].RemainingActions > 0; ++i) {
        const auto p = ReadPosition(Engine);
        ASSERT_TRUE(p);
        const auto actions = TurnActions(*p);
        const auto plain = std::find_if(actions.begin(), actions.end(), [](const TTurnAction& t) {
            return t.Kind == TTurnActionKind::TurnLeft && t.Pawn != 0;
        });
        ASSERT_NE(plain, actions.end());
        if (plain->Pawn != S.CurPawn) SelectPawn(plain->Pawn);
        EXPECT_FALSE(Engine.Timers.tComputerWait.Enabled) << "actions remain";
        TurnLeft(plain->Cell);
    }
    ASSERT_EQ(S.Players[1].RemainingActions, 0);
    EXPECT_TRUE(Engine.ComputerToAct());
    EXPECT_TRUE(Engine.Timers.tComputerWait.Enabled);
    EXPECT_FALSE(Engine.ComputerMayBegin()) << "the person may still take it back";
    EXPECT_TRUE(Engine.UndoOfferedToPerson());

    // "Annuler" in that moment: the computer is no longer to act.
    Undo();
    EXPECT_FALSE(Engine.ComputerToAct());
    EXPECT_FALSE(Engine.Timers.tComputerWait.Enabled);
    EXPECT_EQ(S.Players[1].RemainingActions, 1);

    // The action again, then the moment passes.
    const auto p = ReadPosition(Engine);
    const auto actions = TurnActions(*p);
    ASSERT_FALSE(actions.empty());
    const TTurnAction last = actions.front();
    if (last.Pawn != 0 && last.Pawn != S.CurPawn) SelectPawn(last.Pawn);
    ASSERT_TRUE(Engine.ShowHint(last, 1));
    Engine.KeyActivate();
    FinishHint();
    ASSERT_EQ(S.Players[1].RemainingActions, 0);
    EXPECT_TRUE(Engine.Timers.tComputerWait.Enabled);
    Engine.tComputerWaitTimer();
    EXPECT_TRUE(Engine.ComputerMayBegin());
    EXPECT_TRUE(Engine.PlayComputerStep({TGestureKind::SelectPawn, ActionNone, {}, 3, 0}));
    EXPECT_FALSE(Engine.Timers.tComputerWait.Enabled) << "its own actions start no wait";
}

TEST_F(HintTest, TheWinnerIsNamedFromThePersonsSeatAgainstTheComputer) {
    struct TCase {
        const char* Name;
        int32_t ComputerSide;
        int32_t Mover;
        const char* Text;
        TMsgType Type;
    };
    const TCase cases[] = {
        {"two people, blue", 0, 1, msg::BlueWins, mtFlag},
        {"two people, green", 0, 3, msg::GreenWins, mtFlag},
        {"the person wins", 2, 1, "Vous avez gagné\u00A0!", mtFlag},
        {"the computer wins", 2, 3, "L'ordinateur a gagné.", mtInformation},
    };
    const TPoint from[] = {{}, {9, 7}, {}, {2, 0}}, to[] = {{}, {9, 8}, {}, {1, 0}},
                 partner[] = {{}, {8, 9}, {}, {0, 1}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        StartWalledGame();
        SetAnimations(false);
        const bool blue = c.Mover <= 2;
        S.PawnCoord[blue ? 3 : 1] = {5, 5};
        S.PawnCoord[blue ? 4 : 2] = {6, 6};
        S.PawnCoord[c.Mover] = from[c.Mover];
        S.PawnCoord[OtherPawn(c.Mover)] = partner[c.Mover];
        OpenEdge(from[c.Mover], to[c.Mover]);
        Engine.SetSeats(c.ComputerSide, TSeat::Computer, Engine.OpponentBegins());
        const bool computer = c.ComputerSide == SideOfPawn(c.Mover);
        if (computer) {
            ASSERT_TRUE(Engine.PlayComputerStep({TGestureKind::SelectPawn, ActionNone, {}, c.Mover, 0}));
            ASSERT_TRUE(Engine.PlayComputerStep({TGestureKind::Action, ActionMove, to[c.Mover], 0, 0}));
        } else {
            SelectPawn(c.Mover);
            MoveTo(to[c.Mover]);
        }
        ASSERT_EQ(Host.Messages.size(), 1u);
        EXPECT_EQ(Host.Messages[0].Text, c.Text);
        EXPECT_EQ(Host.Messages[0].Type, c.Type);
        EXPECT_EQ(S.GameMode, 3);
        Engine.SetSeats(0, TSeat::Computer, Engine.OpponentBegins());
    }
}

}  // namespace
