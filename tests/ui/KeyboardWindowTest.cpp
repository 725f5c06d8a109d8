// The keys of the real window, and the real timers and animations run to
// their end. The other window tests step the timers by hand; the cases here
// wait on real time, with generous limits.
#include <QAbstractButton>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include "UiFixture.h"
#include "shell/AboutForm.h"

namespace torvanel::test {
namespace {

constexpr int Patience = 10000;  // ms; an animation takes well under one second

class KeyboardWindow : public TWindowFixture {
protected:
    // Pawn 1 on (4,4), with doors to (4,5) and (3,4); pawn 2 on (0,1) may
    // step to (0,2) when the pawn lock hands it the last action.
    void StartKeyGame() {
        Main->btnPlay->click();
        ASSERT_EQ(E().State.GameMode, 3);
        E().Session.SetUp().Doors = {};
        E().Session.SetUp().PawnCoord[1] = {4, 4};
        SetEdge(E().Session.SetUp().Doors, {4, 4}, {4, 5}, true);
        SetEdge(E().Session.SetUp().Doors, {4, 4}, {3, 4}, true);
        SetEdge(E().Session.SetUp().Doors, {0, 1}, {0, 2}, true);
        // The pointer rests away from the board.
        QCursor::setPos(Main->mapToGlobal(QPoint(-100, -100)));
    }

    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(Main.get(), key, mods); }
    void FocusOn(const TGesture& t) {
        for (size_t i = 0; i <= E().KeyTargets().size() && !(E().Input.KeyFocus == t); ++i) Key(Qt::Key_Tab);
        ASSERT_EQ(E().Input.KeyFocus, t);
    }
    void SelectPawn1() {
        FocusOn({TGestureKind::SelectPawn, ActionNone, {}, 1, 0});
        Key(Qt::Key_Return);
        ASSERT_EQ(E().State.CurPawn, 1);
    }
    bool AtRest() {
        return !E().Animating && !Main->tMove.isActive() && !Main->tRotate.isActive() &&
               Main->aRotate.state() != QAbstractAnimation::Running;
    }
    static void SetEdge(TDoorGrid& d, TPoint a, TPoint b, bool door) {
        const int dx = b.X - a.X, dy = b.Y - a.Y;
        auto set = [&](TPoint c, uint8_t bit) { d[c.Y][c.X] = door ? (d[c.Y][c.X] | bit) : (d[c.Y][c.X] & ~bit); };
        if (dx == -1 && dy == 0) set(a, 1);
        if (dx == -1 && dy == 1) set(a, 2);
        if (dx == 0 && dy == 1) set(a, 4);
        if (dx == 1 && dy == 0) set(b, 1);
        if (dx == 1 && dy == -1) set(b, 2);
        if (dx == 0 && dy == -1) set(b, 4);
    }
};

TEST_F(KeyboardWindow, TheKeysPlayAndTheButtonsTakeNone) {
    StartKeyGame();
    for (QWidget* w : {static_cast<QWidget*>(Main->btnPlay), static_cast<QWidget*>(Main->btnUndo),
                       static_cast<QWidget*>(Main->cbAnimation)})
        EXPECT_EQ(w->focusPolicy(), Qt::NoFocus) << w->objectName().toStdString();
    Main->cbAnimation->setChecked(false);

    Key(Qt::Key_Down);
    EXPECT_EQ(E().Input.KeyFocus, (TGesture{TGestureKind::SelectPawn, ActionNone, {}, 1, 0}));
    Key(Qt::Key_Right);
    Key(Qt::Key_Left);
    Key(Qt::Key_Up);
    Key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(E().Input.KeyFocus, (TGesture{TGestureKind::SelectPawn, ActionNone, {}, 3, 0}))
        << "up wrapped to the last pawn, Shift+Tab went back one";
    FocusOn({TGestureKind::SelectPawn, ActionNone, {}, 1, 0});
    Key(Qt::Key_Space);
    ASSERT_EQ(E().State.CurPawn, 1);
    EXPECT_FALSE(Main->cbAnimation->isChecked()) << "Space is the game's, not the check box's";

    Key(Qt::Key_Return);
    ASSERT_EQ(E().State.Players[1].Actions.size(), 1u) << "the first action, a move to (4,5)";
    EXPECT_EQ(E().State.PawnCoord[1], (TPoint{4, 5}));
    EXPECT_TRUE(Main->btnUndo->isEnabled());

    // A held key repeats its press: the repeats do nothing.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(Main.get(), &repeat);
    EXPECT_EQ(E().State.Players[1].Actions.size(), 1u);

    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(E().State.Players[1].Actions.empty()) << "Ctrl+Z is \"Annuler\"";
    EXPECT_EQ(E().State.PawnCoord[1], (TPoint{4, 4}));
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(E().State.PawnCoord[1], (TPoint{4, 4})) << "a disabled \"Annuler\" does nothing";

    Key(Qt::Key_O);
    EXPECT_TRUE(E().PelletInUse());
    EXPECT_TRUE(Main->faFadingRunning());
    Key(Qt::Key_O);
    EXPECT_FALSE(E().PelletInUse());
    Key(Qt::Key_Escape);
    EXPECT_FALSE(E().HasKeyFocus());

    Key(Qt::Key_Return);  // a pawn is selected: the first press shows the focus again
    AnswerMessages(mrNo);
    Key(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(Shown, QStringList{QStringLiteral("Abandonner la partie\u00A0?")});
    EXPECT_EQ(E().State.GameMode, 1) << "\"Non\" keeps the game";
    AnswerMessages(mrYes);
    Key(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(E().State.GameMode, 3);
    EXPECT_EQ(Main->Violations, 0);
}

// The pictures on the board follow the focus: the ring of a pawn and the
// indicator of an action are painted where the mark says.
TEST_F(KeyboardWindow, TheMarkIsPaintedAndFollowsTheFocus) {
    StartKeyGame();
    Key(Qt::Key_Tab);
    const TPictureRect ring = E().KeyFocusMark();
    ASSERT_TRUE(ring.Visible);
    QApplication::processEvents();
    const QImage withRing = Board();
    Key(Qt::Key_Escape);
    QApplication::processEvents();
    const QImage without = Board();
    const QRect r = QRectF(ring.Bounds.Left, ring.Bounds.Top, ring.Bounds.Width, ring.Bounds.Height).toAlignedRect();
    int changed = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) changed += withRing.pixel(x, y) != without.pixel(x, y);
    EXPECT_GT(changed, 20) << "the ring shows around the pawn";
}

TEST_F(KeyboardWindow, RealTimersRunAnAnimatedMoveAndTurnToTheirEnd) {
    AnswerMessages(mrOk);  // none is expected; a test must not hang on one
    StartKeyGame();
    ASSERT_TRUE(Main->cbAnimation->isChecked());
    SelectPawn1();

    // The move, by a click: the move timer's ten steps, then the end.
    const TPoint c = E().Geometry.CellToPixel({4, 5});
    QTest::mouseMove(Main->pbBoard, QPoint(c.X, c.Y));
    QTest::mouseClick(Main->pbBoard, Qt::LeftButton, {}, QPoint(c.X, c.Y));
    ASSERT_TRUE(E().Animating);
    EXPECT_TRUE(Main->tMove.isActive());
    QTRY_VERIFY_WITH_TIMEOUT(AtRest(), Patience);
    EXPECT_FALSE(E().Controls.rPawnMove.Visible);
    ASSERT_EQ(E().State.Players[1].Actions.size(), 1u);
    EXPECT_EQ(E().State.Players[1].Actions[0].Action, ActionMove);

    // The turn, by the keyboard: the rotation timer, the turning animation,
    // the rotation timer again.
    const uint8_t mask = GetCellDoors(E().State.Doors, {4, 4});
    ASSERT_NE(mask, 0);
    FocusOn({TGestureKind::Action, ActionTurnRight, {4, 4}, 0, 0});
    Key(Qt::Key_Return);
    ASSERT_TRUE(E().Animating);
    QSignalSpy turned(&Main->aRotate, &QVariantAnimation::finished);
    QTRY_VERIFY_WITH_TIMEOUT(AtRest(), Patience);
    EXPECT_EQ(turned.count(), 1);
    EXPECT_FALSE(E().Controls.rCellRotate.Visible);
    EXPECT_EQ(GetCellDoors(E().State.Doors, {4, 4}), RotateCellDoors(mask, false));
    ASSERT_EQ(E().State.Players[1].Actions.size(), 2u);
    EXPECT_EQ(E().State.Players[1].Actions[1].Action, ActionTurnRight);
    EXPECT_EQ(Main->Violations, 0);
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
}

// A held key during a pellet use keeps the turning animation going, step
// after step, until it comes up; a held button does the same.
TEST_F(KeyboardWindow, RealTimersRunAHeldAnimatedPelletSeriesToItsEnd) {
    struct TCase {
        const char* Name;
        bool ByKey;
    };
    AnswerMessages(mrYes);  // the second board abandons the first game
    for (const TCase c : {TCase{"held Enter", true}, TCase{"held button", false}}) {
        SCOPED_TRACE(c.Name);
        StartKeyGame();
        SelectPawn1();
        const uint8_t mask = GetCellDoors(E().State.Doors, {3, 4});
        Key(Qt::Key_O);
        ASSERT_TRUE(E().PelletInUse());
        FocusOn({TGestureKind::Action, ActionTurnLeft, {3, 4}, 0, 0});
        const TPoint cell = E().Geometry.CellToPixel({3, 4});
        const QPoint turnLeft(cell.X - 10, cell.Y - 25);
        if (c.ByKey) {
            QTest::keyPress(Main.get(), Qt::Key_Return);
        } else {
            QTest::mouseMove(Main->pbBoard, turnLeft);
            QTest::mousePress(Main->pbBoard, Qt::LeftButton, {}, turnLeft);
        }
        ASSERT_TRUE(E().Animating);
        // Three single turns are counted while it is held.
        QTRY_VERIFY_WITH_TIMEOUT(E().PendingAction.Pellet <= -3, Patience);
        EXPECT_TRUE(E().Animating) << "still turning";
        if (c.ByKey)
            QTest::keyRelease(Main.get(), Qt::Key_Return);
        else
            QTest::mouseRelease(Main->pbBoard, Qt::LeftButton, {}, turnLeft);
        QTRY_VERIFY_WITH_TIMEOUT(AtRest(), Patience);
        // The step under way when it comes up is the last.
        const int steps = -E().PendingAction.Pellet;
        EXPECT_GE(steps, 4);
        uint8_t expected = mask;
        for (int i = 0; i < steps; ++i) expected = RotateCellDoors(expected, true);
        EXPECT_EQ(E().ShownCellDoors({3, 4}), expected);
        EXPECT_TRUE(E().State.Players[1].Actions.empty()) << "nothing recorded before the pellet again";

        Key(Qt::Key_O);
        EXPECT_FALSE(E().PelletInUse());
        // A slow machine may have turned a whole turn, which records nothing.
        ASSERT_EQ(E().State.Players[1].Actions.size(), steps % 6 == 0 ? 0u : 1u);
        if (steps % 6 != 0) {
            EXPECT_EQ(E().State.Players[1].Actions[0].Pellet, steps % 6);
        }
        EXPECT_EQ(Main->Violations, 0);
    }
    EXPECT_EQ(Shown, QStringList{QStringLiteral("Abandonner la partie\u00A0?")});
}

// Every control of the window has its key: the buttons and the check box by
// the letter underlined in their texts, the title strip's buttons by the
// keys desktop programs give them.
TEST_F(KeyboardWindow, EveryControlHasItsKey) {
    for (const auto& [w, text] : {std::pair<QAbstractButton*, const char*>{Main->btnPlay, "&Jouer"},
                                  {Main->btnUndo, "&Annuler"},
                                  {Main->cbAnimation, "a&nimations"},
                                  {Main->btnOpponent, "A&dversaire"},
                                  {Main->btnHint, "&Conseil"}})
        EXPECT_TRUE(w->text().contains(QString::fromUtf8(text))) << text;

    const bool animated = Main->cbAnimation->isChecked();
    Key(Qt::Key_N, Qt::AltModifier);
    QTRY_VERIFY_WITH_TIMEOUT(Main->cbAnimation->isChecked() != animated, Patience);
    EXPECT_EQ(E().Controls.cbAnimationChecked, !animated);
    Key(Qt::Key_N, Qt::AltModifier);
    QTRY_VERIFY_WITH_TIMEOUT(Main->cbAnimation->isChecked() == animated, Patience);

    Key(Qt::Key_J, Qt::AltModifier);
    QTRY_COMPARE_WITH_TIMEOUT(E().State.GameMode, 3, Patience);
    // One move by the keys, taken back by Alt+A.
    E().Session.SetUp().Doors = {};
    E().Session.SetUp().PawnCoord[1] = {4, 4};
    SetEdge(E().Session.SetUp().Doors, {4, 4}, {4, 5}, true);
    QCursor::setPos(Main->mapToGlobal(QPoint(-100, -100)));
    SelectPawn1();
    FocusOn({TGestureKind::Action, ActionMove, {4, 5}, 0, 0});
    Key(Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(AtRest() && E().State.Players[1].Actions.size() == 1, Patience);
    Key(Qt::Key_A, Qt::AltModifier);
    QTRY_VERIFY_WITH_TIMEOUT(AtRest() && E().State.Players[1].Actions.empty(), Patience);
    EXPECT_EQ(E().State.PawnCoord[1], (TPoint{4, 4}));

    // Alt+D opens the opponent's menu, Alt+P the about box.
    bool menuShown = false, aboutShown = false;
    QTimer::singleShot(300, Main.get(), [&] {
        menuShown = Main->btnOpponent->menu()->isVisible();
        Main->btnOpponent->menu()->close();
    });
    Key(Qt::Key_D, Qt::AltModifier);
    QTRY_VERIFY_WITH_TIMEOUT(menuShown, Patience);
    QTimer::singleShot(0, Main.get(), [&] {
        aboutShown = Main->AboutForm().isVisible();
        Main->AboutForm().done(mrCancel);
    });
    Key(Qt::Key_P, Qt::AltModifier);
    QTRY_VERIFY_WITH_TIMEOUT(aboutShown, Patience);

    Key(Qt::Key_F10, Qt::AltModifier);
    QTRY_VERIFY_WITH_TIMEOUT(Main->isMaximized(), Patience);
    Key(Qt::Key_F10, Qt::AltModifier);
    QTRY_VERIFY_WITH_TIMEOUT(!Main->isMaximized(), Patience);
    Key(Qt::Key_F4, Qt::AltModifier);
    QTRY_VERIFY_WITH_TIMEOUT(!Main->isVisible(), Patience);
}

// J, O and R with nothing to act on say so on the prompt line, which says
// what to do before the first board and on a new board.
TEST_F(KeyboardWindow, ThePromptLineShowsWhatTheEngineSays) {
    ASSERT_TRUE(Main->lPrompt->isVisible());
    EXPECT_EQ(Main->lPrompt->text(), QString::fromUtf8(E().Prompt()));
    EXPECT_TRUE(Main->lPrompt->text().contains(QStringLiteral("«\u00A0Jouer\u00A0»")));
    StartKeyGame();
    EXPECT_EQ(Main->lPrompt->text(), QString::fromUtf8(E().Prompt()));
    SelectPawn1();
    EXPECT_FALSE(Main->lPrompt->isVisible()) << "no longer news";
    Key(Qt::Key_J);
    ASSERT_TRUE(Main->lPrompt->isVisible());
    EXPECT_EQ(Main->lPrompt->text(), QString::fromUtf8(E().Prompt()));
    EXPECT_TRUE(Main->tAnswer.isActive());
    QTRY_VERIFY_WITH_TIMEOUT(!Main->lPrompt->isVisible(), Patience);
}

}  // namespace
}  // namespace torvanel::test
