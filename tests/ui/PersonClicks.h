// A person's gestures as real clicks on a main window, with the window's
// animations stepped by their handlers instead of waited for.
#pragma once

#include <gtest/gtest.h>

#include <QTest>

#include "play/Clock.h"
#include "shell/TorvanelMain.h"

namespace torvanel::test {

class TPersonClicks {
public:
    explicit TPersonClicks(TTorvanelMain& main) : Main(main) {}

    // Runs the window's animations by their handlers, without waiting.
    void FinishAnimations() {
        TEngineClock clock(Main.Engine());
        for (int guard = 0; guard < 10000; ++guard) {
            const auto row = clock.NextStep();
            if (!row) return;
            Main.Run([&] { clock.Fire(*row); });
        }
    }

    void ClickBoard(TPoint p) {
        QTest::mouseMove(Main.pbBoard, QPoint(p.X, p.Y));
        QTest::mouseClick(Main.pbBoard, Qt::LeftButton, {}, QPoint(p.X, p.Y));
        FinishAnimations();
    }

    static TPoint Centre(const TRegion& r) {
        int x = 0, y = 0;
        for (const TPoint& p : r.Polygon()) x += p.X, y += p.Y;
        return {x / 5, y / 5};
    }

    // A gesture of the person's, as a real click on the window.
    bool Click(const TGesture& step) {
        TTorvanelEngine& e = Main.Engine();
        switch (step.Kind) {
        case TGestureKind::None:
            return false;
        case TGestureKind::SelectPawn: {
            // Off the centre, where the last move's click may have been: two
            // quick presses at one spot make a double click, which selects
            // nothing.
            const TPoint c = e.Geometry.CellToPixel(e.State.PawnCoord[step.Pawn]);
            const int d = int(e.Geometry.PawnSize / 4);
            ClickBoard({c.X + d, c.Y + d});
            return e.State.CurPawn == step.Pawn;
        }
        case TGestureKind::Action:
            for (const auto& entry : e.ActionRegionList) {
                if (!(entry.CellCoord == step.Cell)) continue;
                const TRegion& r = step.Action == ActionMove       ? entry.Move
                                   : step.Action == ActionTurnLeft ? entry.TurnLeft
                                                                   : entry.TurnRight;
                if (!r.IsBuilt()) {
                    ADD_FAILURE() << "no region for " << int(step.Action) << " in state " << int(r.GetState());
                    return false;
                }
                ClickBoard(step.Action == ActionMove ? e.Geometry.CellToPixel(entry.CellCoord) : Centre(r));
                return true;
            }
            ADD_FAILURE() << "no entry for (" << step.Cell.X << "," << step.Cell.Y << "), pawn " << e.State.CurPawn
                          << ", pellet in use " << e.PelletInUse();
            return false;
        case TGestureKind::Pellet:
            QTest::mouseClick(Main.ORPellets[step.Pellet], Qt::LeftButton);
            return true;
        case TGestureKind::YellowBox: {
            QWidget* box = e.State.GameMode == 1 ? static_cast<QWidget*>(Main.pbYPelletB) : Main.pbYPelletG;
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(3, box->height() / 2));
            return true;
        }
        }
        return false;
    }

private:
    TTorvanelMain& Main;
};

}  // namespace torvanel::test
