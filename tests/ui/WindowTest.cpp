#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "shell/MessageForm.h"
#include "UiFixture.h"

namespace torvanel::test {

// Must be called before the click that opens a message, because the answer comes from a timer that
// fires while the dialog is up. A later call replaces the earlier answer, while Shown goes on
// collecting texts.
void TWindowFixture::AnswerMessages(int result) {
    // Removes the earlier timer, and its connection with it, so two results never compete for one
    // dialog. On the first call the pointer is null and the delete does nothing.
    delete Answering;
    // The window owns the timer; when the window goes, the QPointer turns null instead of
    // dangling.
    Answering = new QTimer(Main.get());
    QObject::connect(Answering, &QTimer::timeout, Main.get(), [this, result] {
        // The timer keeps ticking between messages, so one call can answer several in a row.
        if (!Main->MessageForm().isVisible()) return;
        Shown.push_back(Main->MessageForm().lMessage->text());
        Main->MessageForm().done(result);
    });
    // A short interval in milliseconds keeps the dialog from holding the test up.
    Answering->start(5);
}

namespace {

// Covers the choice between half the screen's width and the largest window of the 10:7 shape that
// fits the available area.
TEST(MainWindowBounds, HalfTheScreenWhereTheTextIsLegibleElseTheLargestThatFits) {
    struct TCase {
        const char* Name;
        QRect Screen, Available;
        QRect Expected;
    };
    // Half of 1920 is 960, and 7 * 960 / 10 gives the height 672, which is legible. Half of 1024
    // would give a height of only 358, so the whole width is taken. With 540 pixels of height left
    // by the panel, the width is 540 * 10 / 7 = 771 and the height 7 * 771 / 10 = 539, both cut to
    // whole pixels.
    const TCase cases[] = {
        {"1920 x 1080: half the width", QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1080), QRect(480, 168, 960, 672)},
        {"1366 x 768: half the width, text at 11 px", QRect(0, 0, 1366, 768), QRect(0, 0, 1366, 768),
         QRect(341, 119, 683, 478)},
        // Half the width would give 360 x 250 and text 6 px high.
        {"640 x 480: the whole width", QRect(0, 0, 640, 480), QRect(0, 0, 640, 480), QRect(0, 16, 640, 448)},
        {"800 x 600: the whole width", QRect(0, 0, 800, 600), QRect(0, 0, 800, 600), QRect(0, 20, 800, 560)},
        {"800 x 600 with a panel: the height left", QRect(0, 0, 800, 600), QRect(0, 30, 800, 540),
         QRect(14, 30, 771, 539)},
        {"a second screen to the right", QRect(1920, 0, 1024, 768), QRect(1920, 0, 1024, 768),
         QRect(1920, 26, 1024, 716)},
        {"a wide, low screen: the height decides", QRect(0, 0, 3840, 1080), QRect(0, 0, 3840, 1080),
         QRect(1149, 0, 1542, 1079)},
    };
    for (const TCase& c : cases) {
        const QRect r = TTorvanelMain::InitialBounds(c.Screen, c.Available);
        EXPECT_EQ(r, c.Expected) << c.Name;
        // The available area can be smaller than the screen and start elsewhere, as with the panel
        // that leaves it starting at y = 30.
        EXPECT_TRUE(c.Available.contains(r)) << c.Name;
        // Integer division is part of the expected value: 7 * 683 / 10 is 478, not 478.1.
        EXPECT_EQ(r.height(), 7 * r.width() / 10) << c.Name;
    }
}

// The pair 458 and 459 pins the exact step, and 478 is the height the 1366 x 768 screen gets
// above, so raising the limit past it would change that case too.
TEST(MainWindowBounds, TextIsLegibleFromAHeightOf459) {
    EXPECT_FALSE(TTorvanelMain::LegibleAtHeight(250));
    EXPECT_FALSE(TTorvanelMain::LegibleAtHeight(458));
    EXPECT_TRUE(TTorvanelMain::LegibleAtHeight(459));
    EXPECT_TRUE(TTorvanelMain::LegibleAtHeight(478));
}

using MainWindow = TWindowFixture;

TEST_F(MainWindow, StartsWithNoGame) {
    EXPECT_FALSE(Main->btnUndo->isEnabled());
    EXPECT_TRUE(Main->lNbActionsB->text().isEmpty());
    EXPECT_TRUE(Main->lNbActionsG->text().isEmpty());
    EXPECT_TRUE(Main->cbAnimation->isChecked());
    for (int k = 1; k <= 8; ++k) EXPECT_FALSE(Main->ORPellets[k]->isVisible()) << k;
    EXPECT_EQ(E().State.GameMode, 0);
    // The mask looks at the frameless bit alone, so other window flags may change without failing
    // this.
    EXPECT_EQ(Main->windowFlags() & Qt::FramelessWindowHint, Qt::FramelessWindowHint);
}

// The side of a cell in a window of that size: the board fills the window
// below its title strip.
float SideBelowStrip(float w, float h) { return std::min(w / 27, (h - TitleStripHeight(h)) / 18); }

TEST_F(MainWindow, LaysTheBoardOutForItsSize) {
    EXPECT_FLOAT_EQ(E().Geometry.SideSize, 690.0f / 18) << "the height below the 30-pixel strip governs";
    // The scaled controls stretch by independent factors.
    EXPECT_EQ(Main->btnPlay->geometry(), QRect(37, 51, 131, 39));
    EXPECT_EQ(Main->rTitleBar->geometry(), QRect(0, 0, 1280, 30));
}

// The board picture keeps clear of the title strip at every size, and fills
// the rest of the window as far as its proportions allow.
TEST_F(MainWindow, TheBoardKeepsClearOfTheTitleStrip) {
    const QSize sizes[] = {{960, 672}, {1110, 772}, {1920, 1080}, {1280, 720}, {700, 480},
                           {360, 250}, {1600, 400}, {540, 900},   {2560, 1440}};
    for (const QSize size : sizes) {
        const std::string name = std::to_string(size.width()) + " x " + std::to_string(size.height());
        Main->resize(size);
        QApplication::processEvents();
        Layout();
        const QRect strip = Main->rTitleBar->geometry();
        const TRectF board = E().Geometry.BackgroundRect();
        EXPECT_GE(board.Top, float(strip.bottom() + 1)) << name;
        EXPECT_GE(board.Left, 0) << name;
        EXPECT_LE(board.Left + board.Width, float(size.width()) + 0.01f) << name;
        EXPECT_LE(board.Top + board.Height, float(size.height()) + 0.01f) << name;
        EXPECT_FLOAT_EQ(TitleStripHeight(float(size.height())), float(strip.height())) << name;
        EXPECT_FLOAT_EQ(E().Geometry.SideSize, SideBelowStrip(float(size.width()), float(size.height()))) << name;
    }
}

// Where online play cannot be loaded (no module beside the tests), the
// player is told so in a sentence.
TEST_F(MainWindow, OnlinePlayThatCannotBeLoadedIsToldInASentence) {
    AnswerMessages(mrOk);
    EXPECT_EQ(Main->LoadOnline(), nullptr);
    ASSERT_EQ(Shown.size(), 1);
    EXPECT_EQ(Shown[0], QStringLiteral("Le jeu en ligne ne peut être chargé\u00A0: module introuvable."));
}

TEST_F(MainWindow, TheAnimationCheckBoxLabelFitsAnyShape) {
    // An ordinary, a tall and a low shape, since width and height are scaled separately and a
    // label can fit one and be cut in another.
    for (const QSize size : {QSize(1280, 720), QSize(700, 1000), QSize(1900, 400)}) {
        Main->resize(size);
        QApplication::processEvents();
        const QCheckBox& cb = *Main->cbAnimation;
        // The size hint is the room the box and its label need in the current font; one pixel is
        // allowed for rounding.
        EXPECT_LE(cb.sizeHint().width(), cb.width() + 1) << size.width() << "x" << size.height();
    }
}

TEST_F(MainWindow, KeepsItsMinimumSize) {
    const float before = E().Geometry.SideSize;
    Main->resize(300, 400);
    QApplication::processEvents();
    Main->Run([&] { E().tResizeTimer(); });
    EXPECT_EQ(Main->size(), QSize(360, 400));
    EXPECT_FLOAT_EQ(E().Geometry.SideSize, before) << "the layout waits for the next countdown";
    EXPECT_TRUE(Main->tResize.isActive());
    Main->Run([&] { E().tResizeTimer(); });
    EXPECT_FLOAT_EQ(E().Geometry.SideSize, 360.0f / 27);
}

// Each timer of the engine's table has its timer in the window, which
// starts and stops with the engine's.
TEST_F(MainWindow, EveryTimerOfTheEngineRunsItsWindowTimer) {
    for (size_t i = 0; i < EngineTimers.size(); ++i) {
        const TEngineTimer& row = EngineTimers[i];
        SCOPED_TRACE(row.Name);
        TTimerState& s = E().Timers.*row.State;
        const QTimer& t = Main->Timers[i];
        EXPECT_EQ(t.interval(), s.Interval);
        EXPECT_EQ(t.isSingleShot(), row.Once);
        EXPECT_EQ(t.timerType() == Qt::PreciseTimer, row.Kind == tkFrame);
        const bool was = s.Enabled;
        s.Enable();
        Main->Sync();
        EXPECT_TRUE(t.isActive());
        s.Disable();
        Main->Sync();
        EXPECT_FALSE(t.isActive());
        s.SetEnabled(was);
        Main->Sync();
    }
}

TEST_F(MainWindow, ItsOwnSizeIsItsOuterSize) {
    // The window has no frame: the layout reads and sets its own size.
    Main->SetWindowSize(400, 300);
    EXPECT_EQ(Main->size(), QSize(400, 300));
    const TWindowSize ws = Main->GetWindowSize();
    EXPECT_EQ(QSize(ws.OuterWidth, ws.OuterHeight), QSize(400, 300));
}

TEST_F(MainWindow, ResizeBurstGivesOneCountdown) {
    const float before = E().Geometry.SideSize;
    for (int i = 0; i < 10; ++i) Main->resize(1000 + i, 700);
    QApplication::processEvents();
    EXPECT_TRUE(Main->tResize.isActive());
    EXPECT_FLOAT_EQ(E().Geometry.SideSize, before) << "no layout before the countdown ends";
    QTRY_COMPARE_WITH_TIMEOUT(Main->tResize.isActive(), false, 2000);
    EXPECT_FLOAT_EQ(E().Geometry.SideSize, SideBelowStrip(1009, 700)) << "laid out once, for the last size";
}

TEST_F(MainWindow, MaximiseButtonAlternates) {
    Main->btnMaximize->click();
    EXPECT_EQ(Main->btnMaximize->GetGlyph(), TTitleButton::gRestore);
    Main->btnMaximize->click();
    EXPECT_EQ(Main->btnMaximize->GetGlyph(), TTitleButton::gMaximize);
}

TEST_F(MainWindow, MaximiseTooltipNamesWhatTheSymbolDoes) {
    EXPECT_EQ(Main->btnMaximize->toolTip(), QStringLiteral("Agrandir"));
    Main->btnMaximize->click();
    EXPECT_EQ(Main->btnMaximize->toolTip(), QStringLiteral("Restaurer"));
    Main->btnMaximize->click();
    EXPECT_EQ(Main->btnMaximize->toolTip(), QStringLiteral("Agrandir"));
}

// A drag of the maximised window's strip restores it; a click alone, or a
// press with another button or a modifier, leaves it as it is.
TEST_F(MainWindow, TitleStripRestoresOnlyForAPlainLeftDrag) {
    Main->btnMaximize->click();
    ASSERT_EQ(Main->btnMaximize->GetGlyph(), TTitleButton::gRestore);
    const QPoint p(300, 5), q(340, 8);
    auto drag = [&](Qt::MouseButton button, Qt::KeyboardModifiers mods) {
        QTest::mousePress(Main->rTitleBar, button, mods, p);
        QTest::mouseMove(Main->rTitleBar, q);
        QTest::mouseRelease(Main->rTitleBar, button, mods, q);
    };
    drag(Qt::RightButton, {});
    drag(Qt::LeftButton, Qt::ControlModifier);
    drag(Qt::LeftButton, Qt::AltModifier);
    QTest::mouseClick(Main->rTitleBar, Qt::LeftButton, {}, p);
    EXPECT_EQ(Main->btnMaximize->GetGlyph(), TTitleButton::gRestore);
    drag(Qt::LeftButton, {});
    EXPECT_EQ(Main->btnMaximize->GetGlyph(), TTitleButton::gMaximize);
    EXPECT_EQ(QGuiApplication::mouseButtons(), Qt::NoButton);
}

// A double click on the strip maximises the window, and another restores
// it, as the maximise button does.
TEST_F(MainWindow, ADoubleClickOnTheTitleStripMaximisesAndRestores) {
    const QPoint p(300, 5);
    for (const TTitleButton::TGlyph after : {TTitleButton::gRestore, TTitleButton::gMaximize}) {
        QTest::mouseDClick(Main->rTitleBar, Qt::LeftButton, {}, p);
        // QTest's double click on a widget leaves the application's button
        // state pressed; the release a real double click ends with keeps
        // the next tests of this process from seeing a button held.
        QTest::mouseRelease(Main->rTitleBar, Qt::LeftButton, {}, p);
        EXPECT_EQ(Main->btnMaximize->GetGlyph(), after);
        EXPECT_EQ(Main->isMaximized(), after == TTitleButton::gRestore);
    }
    // With a modifier it does nothing.
    QTest::mouseDClick(Main->rTitleBar, Qt::LeftButton, Qt::ControlModifier, p);
    QTest::mouseRelease(Main->rTitleBar, Qt::LeftButton, Qt::ControlModifier, p);
    EXPECT_EQ(Main->btnMaximize->GetGlyph(), TTitleButton::gMaximize);
    EXPECT_EQ(QGuiApplication::mouseButtons(), Qt::NoButton);
}

TEST_F(MainWindow, NewGameShowsPelletsAndAsksDuringATurn) {
    Main->btnPlay->click();
    // Mode 3 is a game whose side has yet to choose a pawn; the click on pawn 1 below takes it to
    // mode 1, where a new game has to be confirmed.
    ASSERT_EQ(E().State.GameMode, 3);
    for (int k = 1; k <= 8; ++k) EXPECT_TRUE(Main->ORPellets[k]->isVisible()) << k;

    // Select pawn 1: blue begins.
    const TPoint c = E().Geometry.CellToPixel(E().State.PawnCoord[1]);
    // The move comes before the click, as with a real pointer, and lets the cursor show that the
    // pawn can be chosen.
    QTest::mouseMove(Main->pbBoard, QPoint(c.X, c.Y));
    EXPECT_EQ(Main->pbBoard->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(Main->pbBoard, Qt::LeftButton, {}, QPoint(c.X, c.Y));
    ASSERT_EQ(E().State.GameMode, 1);
    EXPECT_EQ(Main->lNbActionsB->text(), QStringLiteral("3"));

    // A copy of the whole state, so the comparison after the refusal catches a change in any field
    // that its equality covers.
    const TGameState before = E().State;
    AnswerMessages(mrNo);
    Main->btnPlay->click();
    EXPECT_EQ(E().State, before) << "refusing keeps the game";
    // The same click with the other answer: mode 3 and an empty counter show a new game, not the
    // old one carried on.
    AnswerMessages(mrYes);
    Main->btnPlay->click();
    EXPECT_EQ(E().State.GameMode, 3);
    EXPECT_TRUE(Main->lNbActionsB->text().isEmpty());
}

// A held turn with an orange pellet, in the real widgets: the pellet's own
// clicks never reach the board behind it.
TEST_F(MainWindow, PelletUseWithAHeldButtonEndsOnTheSecondPelletClick) {
    E().Controls.cbAnimationChecked = false;
    Main->btnPlay->click();
    E().Session.SetUp().Doors[1][1] = 1;  // (1,1) can be turned: one door, not to pawn 1
    const TPoint pawn = E().Geometry.CellToPixel({1, 0});
    QTest::mouseMove(Main->pbBoard, QPoint(pawn.X, pawn.Y));
    QTest::mouseClick(Main->pbBoard, Qt::LeftButton, {}, QPoint(pawn.X, pawn.Y));
    ASSERT_EQ(E().State.CurPawn, 1);
    ASSERT_EQ(E().Controls.ORPellets[1].Cursor, crHandPoint);

    const QPoint pelletAt = Main->ORPellets[1]->rect().center();
    QTest::mouseClick(Main->ORPellets[1], Qt::LeftButton, {}, pelletAt);
    ASSERT_TRUE(E().PelletInUse());
    EXPECT_TRUE(Main->ORPellets[2]->CurrentOpacity() < 1 || Main->faFadingRunning());

    const TPoint cell = E().Geometry.CellToPixel({1, 1});
    const QPoint turnLeft(cell.X - 10, cell.Y - 25);
    QTest::mouseMove(Main->pbBoard, turnLeft);
    QTest::mousePress(Main->pbBoard, Qt::LeftButton, {}, turnLeft);
    Main->Run([&] { E().tRepeatTimer(); });
    QTest::mouseRelease(Main->pbBoard, Qt::LeftButton, {}, turnLeft);
    Main->Run([&] { E().tRepeatTimer(); });
    EXPECT_FALSE(E().Timers.tRepeat.Enabled);
    EXPECT_EQ(E().PendingAction.Pellet, -2);

    // The pointer goes over the pellet and clicks it: the pending turn under
    // the pointer's last board position must not run.
    QTest::mouseMove(Main->ORPellets[1], pelletAt);
    QTest::mouseClick(Main->ORPellets[1], Qt::LeftButton, {}, pelletAt);
    EXPECT_FALSE(E().PelletInUse());
    EXPECT_FALSE(E().Input.LMouseIsDown);
    ASSERT_EQ(E().State.Players[1].Actions.size(), 1u);
    EXPECT_EQ(E().State.Players[1].Actions[0].Action, ActionTurnLeft);
    EXPECT_EQ(E().State.Players[1].Actions[0].Pellet, 2);
    // A use takes the last pellet of the pair held, whichever was clicked.
    EXPECT_FALSE(Main->ORPellets[2]->isVisible()) << "two steps use the orange pellet up";
    EXPECT_EQ(Main->ORPellets[1]->CurrentOpacity(), 1.0);
}

TEST_F(MainWindow, ReleaseOutsideOrLosingFocusClearsTheHeldButton) {
    QTest::mousePress(Main->pbBoard, Qt::LeftButton, {}, QPoint(600, 300));
    ASSERT_TRUE(E().Input.LMouseIsDown);
    QTest::mouseRelease(Main->pbBoard, Qt::LeftButton, {}, QPoint(-50, 2000));
    EXPECT_FALSE(E().Input.LMouseIsDown) << "released outside the window";
    E().Input.LMouseIsDown = true;
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(Main.get(), &out);
    EXPECT_FALSE(E().Input.LMouseIsDown);
}

TEST_F(MainWindow, ReportsABrokenInvariantAfterAnEvent) {
    Main->btnPlay->click();
    const TPoint c = E().Geometry.CellToPixel(E().State.PawnCoord[1]);
    QTest::mouseMove(Main->pbBoard, QPoint(2, 2));
    QTest::mouseMove(Main->pbBoard, QPoint(c.X, c.Y));
    QTest::mouseClick(Main->pbBoard, Qt::LeftButton, {}, QPoint(c.X, c.Y));
    ASSERT_EQ(E().State.GameMode, 1);
    EXPECT_EQ(Main->Violations, 0);
    // A pawn stacked on another is reported after the next event.
    E().Session.SetUp().PawnCoord[2] = E().Session.SetUp().PawnCoord[1];
    QTest::mouseMove(Main->pbBoard, QPoint(c.X + 3, c.Y + 3));
    EXPECT_EQ(Main->Violations, 1);
    QTest::mouseMove(Main->pbBoard, QPoint(2, 2));
}

}  // namespace
}  // namespace torvanel::test
