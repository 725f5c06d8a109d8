// Every turn can be finished: the pawn lock hands the last action only to a
// pawn that can take it, and a side none of whose pawns can act gives its
// remaining actions up, so the game always goes on.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "play/Invariants.h"
#include "play/Messages.h"
#include "play/PositionIo.h"
#include "rules/Perft.h"
#include "rules/Position.h"
#include "rules/Turn.h"

using namespace torvanel;

namespace {

// Blue to play with three actions and three yellow pellets. Pawn 2 waits at
// home on (8,9); its one neighbour that may turn, (8,8), was turned by green
// in its last turn, and a rim cell cannot be turned with a red pellet.
const std::string HomeCorner =
    "tv1 0021111221/4361333131/0044241141/0412400301/0142237020/0031452211/0043120260/4222122137/0221242121/"
    "0010000000 b m1 c1 p77,89,96,87 y81,18,-44,-55,-51,84,15,48 o1111,1111 3:3:- 0:0:L884,L863,L863";

TPosition Parsed(const std::string& line) {
    std::string why;
    const auto p = ParsePosition(line, &why);
    EXPECT_TRUE(p) << why;
    return p.value_or(TPosition{});
}

// A sequence of plain actions that spends the turn's budget, gives it up or
// wins, found by the rules; empty when there is none.
bool FindWholeTurn(TGameState& s, bool red, std::vector<TTurnAction>& path) {
    if (s.GameMode != 1 && s.GameMode != 2) return true;
    if (s.Players[s.GameMode].RemainingActions <= 0) return true;
    for (const TTurnAction& a : TurnActionsToPlay(s, TOffered::Plain)) {
        const TAppliedTurnAction applied = ApplyTurnAction(s, a);
        path.push_back(a);
        const bool found = FindWholeTurn(s, red, path);
        RestoreBeforeTurnAction(s, applied);
        if (found) return true;
        path.pop_back();
    }
    return false;
}

class TurnEndTest : public EngineTest {
protected:
    // Blue holds one yellow pellet, taken from (8,1) earlier in the game.
    void GiveBlueAYellowPellet() {
        S.YPelletsCoord[1].X = -S.YPelletsCoord[1].X;
        Side(1).NbYPellets = 1;
        Engine.PlaceYPelletBox(1);
    }

    // Pawn 1 on (3,3) turns its own cell with its last red pellet so that
    // the cell's one door faces pawn 2 on (3,4): then neither pawn can act
    // and blue gives its two remaining actions up.
    void GiveUpAfterARedPellet() {
        const TPoint own{3, 3}, pawn2{3, 4};
        std::optional<std::pair<TPoint, bool>> plan;
        for (const TPoint f : {TPoint{4, 3}, TPoint{2, 4}})
            for (const bool right : {false, true}) {
                TDoorGrid g{};
                torvanel::SetEdge(g, own, f, true);
                StoreCellDoors(g, own, RotateCellDoors(GetCellDoors(g, own), !right));
                if (torvanel::IsDoor(g, own, pawn2)) plan = {f, right};
            }
        ASSERT_TRUE(plan);
        S.PawnCoord[1] = own;
        S.PawnCoord[2] = pawn2;
        OpenEdge(own, plan->first);
        S.ORPellets[4] = false;
        SelectPawn(1);
        Engine.rPelletClick(3);
        if (plan->second)
            TurnRight(own);
        else
            TurnLeft(own);
        Engine.rPelletClick(3);
        RunAnimations();
        ASSERT_EQ(Side(1).RemainingActions, 0);
        ASSERT_EQ(Side(1).Passed, 2);
    }

    // Pawn 2 on (3,3) has its one door to (3,4), where pawn 1 stands, and
    // blue holds no red pellet: pawn 2 cannot act. Pawn 1 turns (3,5) twice,
    // keeping the last action as pawn 2 cannot take it, then leaves (3,4)
    // for (4,4), which frees pawn 2 (and picks up yellow pellet 3).
    void FreePawn2WithTheLastMove() {
        S.PawnCoord[1] = {3, 4};
        S.PawnCoord[2] = {3, 3};
        OpenEdge({3, 3}, {3, 4});
        OpenEdge({3, 4}, {4, 4});
        OpenEdge({3, 5}, {3, 6});
        for (const int k : {3, 4}) S.ORPellets[k] = false;
        SelectPawn(1);
        TurnLeft({3, 5});
        TurnRight({3, 5});
        ASSERT_EQ(S.CurPawn, 1) << "pawn 2 cannot take the last action";
        MoveTo({4, 4});
        ASSERT_EQ(Side(1).RemainingActions, 0);
        ASSERT_EQ(S.CurPawn, 0);
        ASSERT_TRUE(PawnCanAct(S, 2, false)) << "pawn 2 may now move to (3,4)";
        ASSERT_TRUE(Host.Messages.empty());
    }

    void Play(const TTurnAction& a) {
        if (S.CurPawn != a.Pawn) SelectPawn(a.Pawn);
        ASSERT_EQ(S.CurPawn, a.Pawn) << DescribeTurnAction(a);
        if (a.Kind == TTurnActionKind::Move)
            MoveTo(a.Cell);
        else if (a.Kind == TTurnActionKind::TurnLeft)
            TurnLeft(a.Cell);
        else
            TurnRight(a.Cell);
    }
};

}  // namespace

TEST(TurnEnd, TheHomeCornerTurnHasWholeSequences) {
    // Under a lock that handed the last action to pawn 2 whatever it could
    // do, depth 3 gave 0: no sequence of three actions existed.
    const TPosition p = Parsed(HomeCorner);
    const std::vector<uint64_t> counts{1, 10, 103, 1075, 0};
    for (size_t depth = 0; depth < counts.size(); ++depth)
        EXPECT_EQ(Perft(p, static_cast<int>(depth)), counts[depth]) << "depth " << depth;
}

TEST_F(TurnEndTest, TheHomeCornerTurnIsFinishedThroughTheEngine) {
    StartGame();
    SetAnimations(false);
    const TPosition p = Parsed(HomeCorner);
    ASSERT_TRUE(LoadPosition(Engine, p));
    TGameState s = StateToPlay(p);
    std::vector<TTurnAction> path;
    ASSERT_TRUE(FindWholeTurn(s, true, path));
    ASSERT_EQ(path.size(), 3u);
    for (const TTurnAction& a : path) {
        Play(a);
        if (HasFatalFailure()) return;
    }
    EXPECT_EQ(Side(1).RemainingActions, 0);
    EXPECT_EQ(S.CurPawn, 0);
    EXPECT_TRUE(Host.Messages.empty());
    SelectPawn(3);
    EXPECT_EQ(S.GameMode, 2) << "the turn passes to green";
    EXPECT_EQ(Side(2).RemainingActions, 3);
}

TEST_F(TurnEndTest, TheLockHandsTheLastActionOnlyToAPawnThatCanAct) {
    struct TCase {
        const char* Name;
        bool Green;
        bool RedHeld;
        int32_t LastPawn;  // the pawn that takes the last action
    };
    const TCase cases[] = {
        {"green, pawn 4 shut in at home", true, true, 3},
        {"blue, pawn 2 can only turn its own cell with a red pellet", false, true, 2},
        {"blue, the same without a red pellet", false, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        StartWalledGame();
        SetAnimations(false);
        if (c.Green) {
            // Pawn 3 runs up the rim; pawn 4 on (8,9) has walls all round
            // and (8,8) has no door to turn.
            OpenEdge({9, 8}, {9, 7});
            OpenEdge({9, 7}, {9, 6});
            OpenEdge({9, 6}, {9, 5});
            SelectPawn(3);
            MoveTo({9, 7});
            MoveTo({9, 6});
            EXPECT_EQ(S.CurPawn, c.LastPawn);
            MoveTo({9, 5});
            EXPECT_EQ(Side(2).RemainingActions, 0);
        } else {
            // Pawn 1 comes next to pawn 2 on (3,3), whose one door leads to
            // pawn 1's cell: pawn 2 cannot move or turn a neighbour.
            S.PawnCoord[1] = {3, 6};
            S.PawnCoord[2] = {3, 3};
            OpenEdge({3, 6}, {3, 5});
            OpenEdge({3, 5}, {3, 4});
            OpenEdge({3, 4}, {3, 3});
            if (!c.RedHeld) S.ORPellets[3] = S.ORPellets[4] = false;
            SelectPawn(1);
            MoveTo({3, 5});
            MoveTo({3, 4});
            EXPECT_EQ(S.CurPawn, c.LastPawn);
            if (c.LastPawn == 2) {
                EXPECT_TRUE(Engine.ActionRegionList.empty());
                ASSERT_EQ(Engine.Controls.ORPellets[3].Cursor, crHandPoint) << "the red pellet turns (3,3)";
                Engine.rPelletClick(3);
                TurnRight({3, 3});
                Engine.rPelletClick(3);
            } else {
                MoveTo({3, 5});
            }
            EXPECT_EQ(Side(1).RemainingActions, 0);
        }
        EXPECT_TRUE(Host.Messages.empty());
    }
}

TEST_F(TurnEndTest, ASideWhosePawnsCannotActGivesItsActionsUp) {
    StartWalledGame();
    SelectPawn(1);
    ASSERT_EQ(Host.Messages.size(), 1u);
    EXPECT_EQ(Host.Messages[0].Text,
              "Aucun de vos pions n'a d'action possible.\r\nLes actions restantes sont perdues.");
    EXPECT_EQ(Host.Messages[0].Type, mtWarning);
    EXPECT_EQ(S.GameMode, 1);
    EXPECT_EQ(Side(1).RemainingActions, 0);
    EXPECT_EQ(Side(1).Passed, 3);
    EXPECT_EQ(S.CurPawn, 0);
    EXPECT_EQ(Engine.Controls.lNbActionsB, "0");
    EXPECT_FALSE(Engine.Controls.btnUndoEnabled) << "nothing was played";
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(Engine.Controls.ORPellets[k].Cursor, crDefault) << "pellet " << k;

    const auto line = ReadPosition(Engine);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->Side, 2);
    EXPECT_NE(FormatPosition(*line).find(" 0:0:-:3 "), std::string::npos) << FormatPosition(*line);
    EXPECT_EQ(ParsePosition(FormatPosition(*line)), line) << "the count given up is kept";
    EXPECT_EQ(Perft(*line, 1), 0u);

    // Green is walled in too: it gives up the four actions of its first turn.
    Host.Messages.clear();
    SelectPawn(3);
    EXPECT_EQ(S.GameMode, 2);
    EXPECT_EQ(Side(2).Passed, 4);
    EXPECT_EQ(Host.Messages.size(), 1u);
    OpenEdge({1, 0}, {1, 1});
    SelectPawn(1);
    EXPECT_EQ(S.GameMode, 1);
    EXPECT_EQ(Side(1).RemainingActions, 3) << "the next turn has its whole budget";
    EXPECT_EQ(Side(1).Passed, 0);
}

TEST_F(TurnEndTest, AnnulerTakesBackTheActionsGivenUpWithTheActionBefore) {
    // Pawn 1 on (3,3) turns its own cell with its last red pellet, so that
    // the cell's one door faces pawn 2 on (3,4): then neither pawn can act.
    // Find the neighbour F of (3,3) and the direction that do it.
    const TPoint own{3, 3}, pawn2{3, 4};
    for (const bool animated : {false, true}) {
        SCOPED_TRACE(animated ? "animated" : "immediate");
        StartWalledGame();
        SetAnimations(animated);
        std::optional<std::pair<TPoint, bool>> plan;
        for (const TPoint f : {TPoint{4, 3}, TPoint{2, 4}})
            for (const bool right : {false, true}) {
                TDoorGrid g{};
                torvanel::SetEdge(g, own, f, true);
                StoreCellDoors(g, own, RotateCellDoors(GetCellDoors(g, own), !right));
                if (torvanel::IsDoor(g, own, pawn2)) plan = {f, right};
            }
        ASSERT_TRUE(plan);
        S.PawnCoord[1] = own;
        S.PawnCoord[2] = pawn2;
        OpenEdge(own, plan->first);
        S.ORPellets[4] = false;
        SelectPawn(1);
        const TPosition start = *ReadPosition(Engine);
        Engine.rPelletClick(3);
        if (plan->second)
            TurnRight(own);
        else
            TurnLeft(own);
        Engine.rPelletClick(3);
        RunAnimations();

        ASSERT_EQ(Host.Messages.size(), 1u);
        EXPECT_EQ(Host.Messages[0].Text, msg::ActionsGivenUp);
        EXPECT_EQ(Side(1).RemainingActions, 0);
        EXPECT_EQ(Side(1).Passed, 2);
        EXPECT_EQ(S.CurPawn, 0);
        EXPECT_TRUE(Engine.Controls.btnUndoEnabled);

        Undo();
        EXPECT_EQ(Side(1).RemainingActions, 3);
        EXPECT_EQ(Side(1).Passed, 0);
        EXPECT_EQ(Engine.Controls.lNbActionsB, "3");
        EXPECT_TRUE(Engine.State.ORPellets[3]) << "the red pellet is given back";
        const auto back = ReadPosition(Engine);
        ASSERT_TRUE(back);
        EXPECT_EQ(FormatPosition(*back), FormatPosition(start));
    }
}

TEST_F(TurnEndTest, AnnulerAfterAYellowPelletSpentAfterAGiveUpTakesBackOnlyThatPellet) {
    for (const bool animated : {false, true}) {
        SCOPED_TRACE(animated ? "animated" : "immediate");
        StartWalledGame();
        SetAnimations(animated);
        GiveBlueAYellowPellet();
        GiveUpAfterARedPellet();
        if (HasFatalFailure()) return;
        const TPosition before = *ReadPosition(Engine);
        Host.Messages.clear();

        Engine.pbYPelletClick(1);
        ASSERT_EQ(Host.Messages.size(), 1u) << "still no pawn can act";
        EXPECT_EQ(Host.Messages[0].Text, msg::ActionsGivenUp);
        EXPECT_EQ(Side(1).RemainingActions, 0);
        EXPECT_EQ(Side(1).Passed, 3);
        const TPosition after = *ReadPosition(Engine);

        Undo();
        EXPECT_EQ(Side(1).RemainingActions, 0) << "no pawn can use an action given back";
        EXPECT_EQ(Side(1).Passed, 2);
        EXPECT_EQ(Side(1).NbYPellets, 1);
        EXPECT_EQ(Engine.Controls.lNbActionsB, "0");
        EXPECT_EQ(S.CurPawn, 0);
        EXPECT_TRUE(TInvariantChecker().Check(Engine).empty());
        const auto back = ReadPosition(Engine);
        ASSERT_TRUE(back);
        EXPECT_EQ(FormatPosition(*back), FormatPosition(before));

        // The rules take the same entry back to the same position.
        TPosition rules = after;
        UndoTurnAction(rules, {{TTurnActionKind::Yellow}, 1});
        EXPECT_EQ(FormatPosition(rules), FormatPosition(before));

        // The red pellet's turn comes next, with the actions given up after it.
        Undo();
        EXPECT_EQ(Side(1).RemainingActions, 3);
        EXPECT_EQ(Side(1).Passed, 0);
    }
}

TEST_F(TurnEndTest, AYellowPelletBoughtAfterTheBudgetHandsTheLastActionToTheLockedPawn) {
    for (const bool animated : {false, true}) {
        SCOPED_TRACE(animated ? "animated" : "immediate");
        StartWalledGame();
        SetAnimations(animated);
        GiveBlueAYellowPellet();
        FreePawn2WithTheLastMove();
        if (HasFatalFailure()) return;
        const TPosition before = *ReadPosition(Engine);

        Engine.pbYPelletClick(1);
        EXPECT_TRUE(Host.Messages.empty());
        EXPECT_EQ(Side(1).RemainingActions, 1);
        EXPECT_EQ(S.CurPawn, 2) << "pawn 1 made every move and turn of the turn";
        EXPECT_NE(EntryFor({3, 4}), nullptr) << "pawn 2 is offered its move";
        Hover(PawnPoint(1));
        EXPECT_EQ(Engine.PendingAction.Action, ActionNone) << "pawn 1 cannot be selected";
        for (const TGesture& t : Engine.KeyTargets())
            EXPECT_FALSE(t.Kind == TGestureKind::SelectPawn && t.Pawn == 1) << "the keyboard cannot select pawn 1";
        EXPECT_TRUE(TInvariantChecker().Check(Engine).empty());
        const auto line = ReadPosition(Engine);
        ASSERT_TRUE(line);
        std::string why;
        EXPECT_TRUE(CheckPosition(*line, &why)) << why;
        EXPECT_EQ(LockedPawn(S, false), 2);

        // The rules offer the same last action, and take the pellet back to
        // the same position.
        std::vector<TTurnAction> offered = TurnActions(*line);
        ASSERT_FALSE(offered.empty());
        for (const TTurnAction& a : offered) {
            if (a.Kind == TTurnActionKind::Yellow) continue;
            EXPECT_EQ(a.Pawn, 2) << DescribeTurnAction(a);
        }
        TPosition rules = *line;
        UndoTurnAction(rules, {{TTurnActionKind::Yellow}, 1});
        EXPECT_EQ(FormatPosition(rules), FormatPosition(before));

        MoveTo({3, 4});
        EXPECT_EQ(Side(1).RemainingActions, 0);
        Undo();
        EXPECT_EQ(S.CurPawn, 2);
        Undo();
        EXPECT_EQ(Side(1).RemainingActions, 0);
        EXPECT_EQ(S.CurPawn, 0);
        EXPECT_EQ(FormatPosition(*ReadPosition(Engine)), FormatPosition(before));
    }
}

TEST(TurnEnd, ThePositionCheckAndTheRulesAgreeOnTheLockAfterAYellowPellet) {
    // Blue after the turn of the fixture above and a yellow pellet: one action
    // left, every move and turn made by pawn 1, pawn 2 free on (3,3).
    TDoorGrid doors{};
    torvanel::SetEdge(doors, {3, 3}, {3, 4}, true);
    torvanel::SetEdge(doors, {3, 4}, {4, 4}, true);
    torvanel::SetEdge(doors, {3, 5}, {3, 6}, true);
    TPosition p = FreshPosition(doors, 1);
    TGameState& s = p.State;
    s.GameMode = 1;
    s.PawnCoord[1] = {4, 4};
    s.PawnCoord[2] = {3, 3};
    // Yellow pellet 1 was taken earlier, pellet 3 on (4,4) by the move.
    s.YPelletsCoord[1].X = -s.YPelletsCoord[1].X;
    s.YPelletsCoord[3].X = -s.YPelletsCoord[3].X;
    s.Players[2].RemainingActions = -1;
    s.Players[1].RemainingActions = 1;
    s.Players[1].NbYPellets = 1;
    s.Players[1].Actions = {{ActionTurnLeft, {3, 5}, 1, 0},
                            {ActionTurnRight, {3, 5}, 1, 0},
                            {ActionMove, {3, 4}, 1, 1},
                            {ActionYPellet, {}, 0, 0}};
    s.ORPellets[3] = s.ORPellets[4] = false;
    p.Side = 1;
    for (const int32_t pawn : {0, 1, 2}) {
        s.CurPawn = pawn;
        std::string why;
        EXPECT_EQ(CheckPosition(p, &why), pawn == 2) << "pawn " << pawn << ": " << why;
    }
    EXPECT_EQ(LockedPawn(s, false), 2);
}

TEST_F(TurnEndTest, TheRedPelletsAreMarkedWhenTheyAreTheSelectedPawnsOnlyAction) {
    auto marked = [&] {
        std::vector<int> out;
        for (int k = 1; k <= 8; ++k)
            if (Engine.Controls.ORPellets[k].Marked) out.push_back(k);
        return out;
    };
    const std::vector<int> none, blueRed{3, 4};
    for (const bool animated : {false, true}) {
        SCOPED_TRACE(animated ? "animated" : "immediate");
        StartWalledGame();
        SetAnimations(animated);
        // Pawn 2 on (3,3) has its one door to the cell pawn 1 comes to.
        S.PawnCoord[1] = {3, 6};
        S.PawnCoord[2] = {3, 3};
        OpenEdge({3, 6}, {3, 5});
        OpenEdge({3, 5}, {3, 4});
        OpenEdge({3, 4}, {3, 3});
        SelectPawn(1);
        MoveTo({3, 5});
        EXPECT_EQ(Engine.Controls.ORPellets[3].Cursor, crHandPoint) << "pawn 1 may turn its own cell";
        EXPECT_EQ(marked(), none) << "pawn 1 has moves on the board";
        MoveTo({3, 4});
        ASSERT_EQ(S.CurPawn, 2);
        ASSERT_TRUE(Engine.ActionRegionList.empty());
        EXPECT_EQ(marked(), blueRed) << "the board offers pawn 2 nothing";

        Engine.rPelletClick(3);
        EXPECT_EQ(marked(), none) << "the pellet in use blinks instead";
        TurnRight({3, 3});
        Engine.rPelletClick(3);
        RunAnimations();
        EXPECT_EQ(Side(1).RemainingActions, 0);
        EXPECT_EQ(marked(), none);

        Undo();
        ASSERT_EQ(S.CurPawn, 2);
        EXPECT_EQ(marked(), blueRed) << "taken back, the red pellet is the only way again";
        EXPECT_TRUE(Engine.PelletMarkShown(3));
        Engine.SetSeats(1, TSeat::Computer, Engine.OpponentBegins());
        EXPECT_FALSE(Engine.PelletMarkShown(3)) << "the computer's pellets are not offered to the person";
        Engine.SetSeats(0, TSeat::Computer, Engine.OpponentBegins());

        // With one red pellet left, only that one is marked.
        S.ORPellets[4] = false;
        Engine.ComputeActions();
        EXPECT_EQ(marked(), std::vector<int>{3});
    }
}
