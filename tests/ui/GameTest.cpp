// A whole game played through the real widgets, to a win.
#include <QTest>

#include "OpenDoors.h"
#include "shell/MessageForm.h"
#include "UiFixture.h"

namespace torvanel::test {
namespace {

// Plays both sides against each other by clicks on the board until one wins, first without and
// then with animation. PlayToAWin starts a board, opens its doors and alternates the sides;
// MoveSelectedPawn clicks the offered move that Remaining scores lowest, and HexDistance supplies
// the step counts behind that score. The moves are made by clicks, but the helpers also write the
// engine's state directly, the doors for good and a pawn's cell for a moment, so each animation is
// finished before the next decision.
int HexDistance(TPoint a, TPoint b) {
    // The offset (-1, 1) is one step, (1 + 1 + 0) / 2, while (1, 1) takes two, (1 + 1 + 2) / 2.
    const int dx = a.X - b.X, dy = a.Y - b.Y;
    return (std::abs(dx) + std::abs(dy) + std::abs(dx + dy)) / 2;
}

class WholeGame : public TWindowFixture {
protected:
    // Every edge between two cells a door: pawns move freely, no cell turns.
    void OpenEveryDoor() { E().Session.SetUp().Doors = OpenDoors(); }

    void ClickAt(TPoint p) {
        QTest::mouseMove(Main->pbBoard, QPoint(p.X, p.Y));
        QTest::mouseClick(Main->pbBoard, Qt::LeftButton, {}, QPoint(p.X, p.Y));
    }

    // Steps the move animation as its timer would.
    void FinishAnimations() {
        while (E().Timers.tMove.Enabled) Main->Run([&] { E().tMoveTimer(); });
    }

    int Remaining(int pawn) {
        const bool blue = pawn <= 2;
        const TPoint g1 = blue ? TPoint{9, 8} : TPoint{1, 0}, g2 = blue ? TPoint{8, 9} : TPoint{0, 1};
        const TPoint other = E().State.PawnCoord[OtherPawn(pawn)];
        // The sums pair the pawns with the goals both ways. On a tie both pawns get g1: from (1,0)
        // and (0,1) each pairing costs 16 + 16, so the result is 16 for either.
        const TPoint me = E().State.PawnCoord[pawn];
        // Each pawn heads for the goal its partner is not nearer to.
        const int d1 = HexDistance(me, g1) + HexDistance(other, g2), d2 = HexDistance(me, g2) + HexDistance(other, g1);
        return d1 <= d2 ? HexDistance(me, g1) : HexDistance(me, g2);
    }

    // The selected pawn takes the offered move that brings it nearest its goal.
    bool MoveSelectedPawn() {
        const int pawn = E().State.CurPawn;
        const TPoint from = E().State.PawnCoord[pawn];
        int best = -1, bestScore = 1000;
        for (size_t i = 0; i < E().ActionRegionList.size(); ++i) {
            const auto& entry = E().ActionRegionList[i];
            if (!entry.Move.IsOffered()) continue;
            E().Session.SetUp().PawnCoord[pawn] = entry.CellCoord;
            const int score = Remaining(pawn);
            E().Session.SetUp().PawnCoord[pawn] = from;
            if (score < bestScore) bestScore = score, best = int(i);
        }
        if (best < 0) return false;
        ClickAt(E().Geometry.CellToPixel(E().ActionRegionList[best].CellCoord));
        FinishAnimations();
        return true;
    }

    void SelectPawn(int pawn) { ClickAt(E().Geometry.CellToPixel(E().State.PawnCoord[pawn])); }

    void PlayToAWin(bool animated) {
        Main->cbAnimation->setChecked(animated);
        Main->btnPlay->click();
        OpenEveryDoor();
        AnswerMessages(mrOk);
        int side = 1;
        for (int turn = 0; turn < 80 && E().State.GameMode != 0 && Main->MessageForm().isHidden(); ++turn) {
            const int first = side == 1 ? 1 : 3;
            // The pawn further from its goal starts.
            SelectPawn(Remaining(first) >= Remaining(first + 1) ? first : first + 1);
            while (E().State.CurPawn != 0 && E().State.GameMode != 3) {
                // A pawn without an offered move gives way to its partner; CurPawn at 0 ends the
                // turn.
                if (!MoveSelectedPawn()) SelectPawn(OtherPawn(E().State.CurPawn));
                if (E().State.GameMode == 3) break;  // a win started a new board
            }
            if (E().State.GameMode == 3) {
                Won = true;
                break;
            }
            side = 3 - side;
        }
    }

    bool Won = false;
};

TEST_F(WholeGame, BlueReachesTheGreenStartCellsAndANewBoardFollows) {
    for (bool animated : {false, true}) {
        SCOPED_TRACE(animated ? "animated" : "immediate");
        // Both passes share one fixture, so a win in the first must not count for the second.
        Won = false;
        Shown.clear();
        PlayToAWin(animated);
        ASSERT_TRUE(Won);
        EXPECT_EQ(Shown, QStringList{QStringLiteral("bleu gagne")});
        EXPECT_EQ(E().State.GameMode, 3) << "a new board, no question asked";
        EXPECT_EQ(E().State.PawnCoord[1], (TPoint{1, 0}));
        EXPECT_TRUE(E().State.Players[1].Actions.empty());
        EXPECT_FALSE(Main->btnUndo->isEnabled());
    }
}

}  // namespace
}  // namespace torvanel::test
