// Every control of the main window says what it does.
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

#include "shell/Tooltips.h"
#include "UiFixture.h"

namespace torvanel::test {
namespace {

using Tooltips = TWindowFixture;

// The tooltip a widget shows when the pointer rests at a point of it.
QString TipAt(QWidget* w, QPoint p) {
    // The event carries both the local and the global point, as Qt's own tooltip events do.
    QHelpEvent ev(QEvent::ToolTip, p, w->mapToGlobal(p));
    // sendEvent delivers the event before it returns, so a handler that shows its own tip has
    // already run when the next line looks. Where no tip is visible, the widget's fixed toolTip
    // text stands in for it.
    QApplication::sendEvent(w, &ev);
    return QToolTip::isVisible() ? QToolTip::text() : w->toolTip();
}

TEST_F(Tooltips, EveryControlHasOne) {
    const std::pair<const char*, QWidget*> controls[] = {
        {"btnPlay", Main->btnPlay},   {"btnUndo", Main->btnUndo},         {"cbAnimation", Main->cbAnimation},
        {"btnAbout", Main->btnAbout}, {"btnMinimize", Main->btnMinimize}, {"btnMaximize", Main->btnMaximize},
        {"btnClose", Main->btnClose}, {"pbYPelletB", Main->pbYPelletB},   {"pbYPelletG", Main->pbYPelletG}};
    for (const auto& [name, w] : controls) EXPECT_FALSE(w->toolTip().isEmpty()) << name;
    EXPECT_EQ(Main->btnAbout->toolTip(), QStringLiteral("À propos"));
    EXPECT_EQ(Main->btnMinimize->toolTip(), QStringLiteral("Réduire"));
    EXPECT_EQ(Main->btnClose->toolTip(), QStringLiteral("Fermer"));
    // The two yellow pellet controls must be told apart by their texts, so a shared one fails even
    // though it is not empty.
    EXPECT_NE(Main->pbYPelletB->toolTip(), Main->pbYPelletG->toolTip());
}

TEST_F(Tooltips, PelletsSayWhatTheirColourDoes) {
    Main->btnPlay->click();
    QApplication::processEvents();
    // Pellets are numbered from 1; index 0 is left out here as in the other pellet loops.
    for (int k = 1; k <= 8; ++k) {
        // The expected text comes from the tag the engine holds, so the test does not depend on
        // which pellets are orange in this game.
        const int tag = E().Controls.ORPellets[k].Tag;
        EXPECT_EQ(TipAt(Main->ORPellets[k], QPoint(2, 2)), PelletTooltip(tag)) << k;
        // Comparing with PelletTooltip alone would pass if that function gave a wrong text; the
        // prefix ties tag 0 to orange and other tags to red.
        EXPECT_TRUE(PelletTooltip(tag).startsWith(tag == 0 ? QStringLiteral("Pastille orange")
                                                           : QStringLiteral("Pastille rouge")))
            << k;
    }
}

TEST_F(Tooltips, TheBoardNamesTheCountersAndTheYellowPellets) {
    Main->btnPlay->click();
    QApplication::processEvents();
    // No counter is shown before a side plays.
    EXPECT_TRUE(BoardTooltipAt(*Main, Main->lNbActionsB->geometry().center()).isEmpty());
    // The label's text is set directly, with no turn played: a counter with a text is enough for
    // the board to name it.
    Main->lNbActionsB->setText(QStringLiteral("3"));
    EXPECT_EQ(BoardTooltipAt(*Main, Main->lNbActionsB->geometry().center()), QString::fromUtf8(tips::ActionsBlue));
    Main->lNbActionsG->setText(QStringLiteral("2"));
    EXPECT_EQ(BoardTooltipAt(*Main, Main->lNbActionsG->geometry().center()), QString::fromUtf8(tips::ActionsGreen));
    int pellets = 0;
    for (int i = 1; i <= 8; ++i) {
        const TPoint c = E().State.YPelletsCoord[i];
        // A coordinate without a positive X is no place on the board and has no point to hover
        // over.
        if (c.X <= 0) continue;
        ++pellets;
        const TPointF p = E().Geometry.CellToPoint(c);
        // Fractions of a pixel are dropped, since mouse positions are whole pixels.
        const QPoint at(int(p.X), int(p.Y));
        EXPECT_EQ(BoardTooltipAt(*Main, at), QString::fromUtf8(tips::BoardYPellet)) << i;
        EXPECT_EQ(TipAt(Main->pbBoard, at), QString::fromUtf8(tips::BoardYPellet)) << i;
    }
    // Without this count the loop would pass on a board with no yellow pellets, having checked
    // nothing.
    EXPECT_EQ(pellets, 8);
    // An empty corner of the board says nothing.
    EXPECT_TRUE(BoardTooltipAt(*Main, QPoint(Main->width() / 2, Main->height() - 3)).isEmpty());
}

}  // namespace
}  // namespace torvanel::test
