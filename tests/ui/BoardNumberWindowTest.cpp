// Board numbers in the window: the label of the board on show and its copy,
// the "Plateau numéro…" entry and its dialog, and the board the command line
// asks for.
#include <QAction>
#include <QClipboard>
#include <QFontMetrics>
#include <QMenu>
#include <cmath>
#include <functional>

#include "play/PositionIo.h"
#include "shell/BoardNumberDialog.h"
#include "shell/Fonts.h"
#include "shell/Startup.h"
#include "UiFixture.h"

namespace torvanel::test {
namespace {

// Fixture for the label and the number dialog. The dialog is modal, so a test first arms
// WhenDialogShows and only then opens the dialog; the call that opens it returns once the dialog
// has closed.
class BoardNumberWindow : public TWindowFixture {
protected:
    // The pointer is a QPointer: if Main has already deleted the timer it reads null, and the
    // delete does nothing.
    void TearDown() override { delete Acting; }

    TBoardNumberLabel& Label() { return *Main->lBoardNumber; }

    // Once the dialog shows, act on it (then cancel it if it stays open).
    void WhenDialogShows(std::function<void(TBoardNumberDialog&)> act) {
        // Only one action waits at a time. One that never ran, because its dialog did not show, is
        // dropped here.
        delete Acting;
        Acting = new QTimer(Main.get());
        // Polls, because the dialog opens later and in its own event loop, where the timer keeps
        // ticking. Ticks before the dialog is visible do nothing.
        QObject::connect(Acting, &QTimer::timeout, Main.get(), [this, act] {
            TBoardNumberDialog& d = Main->BoardNumberDialog();
            if (!d.isVisible()) return;
            // Stopped before the action, which may run an event loop of its own, for a question
            // for instance; a further tick there would start the action again.
            Acting->stop();
            act(d);
            if (d.isVisible()) {
                // An entry in Faults thus means that the action left the dialog open. The line is
                // saved first, then Cancel lets the blocked caller go on.
                Faults.push_back(d.lFault->text());
                d.btCancel->click();
            }
        });
        Acting->start(5);
    }
    // Types a text in the dialog and presses OK.
    void TypeInDialog(const QString& text) {
        // The text is captured by value, since the action runs after this method has returned.
        // Selecting all makes the keys replace the number the dialog offers.
        WhenDialogShows([text](TBoardNumberDialog& d) {
            d.eNumber->selectAll();
            QTest::keyClicks(d.eNumber, text);
            d.btOK->click();
        });
    }
    QAction* MenuEntry(const char* name) {
        // Looks among the menu's own actions by object name, not by the text shown. The result is
        // null when there is none, so callers check it first.
        return Main->btnGame->menu()->findChild<QAction*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
    }

    QPointer<QTimer> Acting;
    QStringList Faults;  // the dialog's line when it was left open
};

TEST_F(BoardNumberWindow, TheLabelShowsTheNumberOfEachNewBoard) {
    EXPECT_FALSE(Label().isVisible()) << "no board yet";
    for (int game = 0; game < 3; ++game) {
        Main->btnPlay->click();
        const TBoardNumber n = E().BoardNumber();
        ASSERT_NE(n, NoBoardNumber);
        EXPECT_TRUE(Label().isVisible());
        EXPECT_EQ(Label().text(), QStringLiteral("Plateau n°\u00A0") + QString::number(n));
        // The number alone determines the doors, so the board can be rebuilt from it and compared.
        EXPECT_EQ(E().State.Doors, BoardDoors(n));
    }
    // A position loaded without its number shows none.
    const TPosition fresh = FreshPosition(BoardDoors(7), sdBlue);
    // The doors are those of board 7, yet no number may show: it is not worked out from the doors.
    // The ASSERT inside the lambda leaves only the lambda, not the test.
    Main->Run([&] { ASSERT_TRUE(LoadPosition(E(), fresh)); });
    EXPECT_FALSE(Label().isVisible());
}

TEST_F(BoardNumberWindow, AClickOrTheContextMenuCopiesTheNumber) {
    Main->Run([&] { E().PlayBoard(482913); });
    ASSERT_TRUE(Label().isVisible());
    EXPECT_TRUE(Label().toolTip().contains(QStringLiteral("un clic le copie"))) << Label().toolTip().toStdString();
    EXPECT_EQ(Label().contextMenuPolicy(), Qt::ActionsContextMenu);

    // Reset before each of the three ways to copy; otherwise the number left by one would let the
    // next pass without copying.
    QGuiApplication::clipboard()->setText(QStringLiteral("avant"));
    QTest::mouseClick(&Label(), Qt::LeftButton, {}, Label().rect().center());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("482913"));
    EXPECT_EQ(E().BoardNumber(), 482913u) << "the click only copies";

    QGuiApplication::clipboard()->setText(QStringLiteral("avant"));
    // With this menu policy Qt builds the context menu from the widget's actions, so this one
    // action is the whole menu.
    const QList<QAction*> actions = Label().actions();
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Copier le numéro du plateau"));
    actions[0]->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("482913"));

    QGuiApplication::clipboard()->setText(QStringLiteral("avant"));
    QAction* copy = MenuEntry("actCopyBoardNumber");
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->toolTip().isEmpty());
    copy->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("482913"));
}

TEST_F(BoardNumberWindow, TheMenuEntryPlaysTheNumberTyped) {
    QAction* entry = MenuEntry("actBoardNumber");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), QStringLiteral("Plateau &numéro…"));
    EXPECT_FALSE(entry->toolTip().isEmpty());
    // Qt menus do not show the tooltips of their actions unless told to, so the text checked above
    // would never be seen.
    EXPECT_TRUE(Main->btnGame->menu()->toolTipsVisible());

    // Armed before the trigger, which blocks until the dialog has closed.
    TypeInDialog(QStringLiteral("1000"));
    entry->trigger();
    // Also empty if the dialog never showed; the board number below rules that out.
    EXPECT_TRUE(Faults.isEmpty()) << Faults.join(u'|').toStdString();
    EXPECT_EQ(E().BoardNumber(), 1000u);
    EXPECT_EQ(E().State.Doors, BoardDoors(1000));
    EXPECT_EQ(E().State.GameMode, gmFreshBoard);
    EXPECT_TRUE(Label().isVisible());
}

TEST_F(BoardNumberWindow, TheDialogShowsTheBoardOnShowAndCancelChangesNothing) {
    Main->Run([&] { E().PlayBoard(765432); });
    QString offered;
    const double scale = DialogScale(E().Geometry.ScaleFactor, 12);
    WhenDialogShows([&offered, scale](TBoardNumberDialog& d) {
        offered = d.eNumber->text();
        EXPECT_EQ(d.eNumber->selectedText(), offered) << "typing replaces it";
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Plateau numéro"));
        EXPECT_NE(d.rCaption, nullptr);
        // The message box's buttons, at least, at the window's scale.
        for (QPushButton* b : {d.btOK, d.btCancel}) {
            EXPECT_GE(b->width(), int(std::nearbyint(75 * scale)));
            EXPECT_GE(b->height(), int(std::nearbyint(25 * scale)));
        }
        // The action cancels by itself, so the fixture finds the dialog closed and records no
        // fault.
        d.btCancel->click();
    });
    // A full copy of the state, so that the comparison at the end catches a change in any compared
    // part of it, not just in the number.
    const TGameState before = E().State;
    Main->AskBoardNumber();
    EXPECT_EQ(offered, QStringLiteral("765432"));
    EXPECT_EQ(E().BoardNumber(), 765432u);
    EXPECT_TRUE(E().State == before);
}

TEST_F(BoardNumberWindow, ABadNumberGetsOneLineAndTheDialogStays) {
    struct TCase {
        const char* Text;
        const char* Line;
    };
    // Blanks count as no number. "-3" gets the line about digits, not the one about the range,
    // because the minus sign is refused first. 0 and 1000000 lie just outside the two ends of the
    // range.
    const TCase cases[] = {
        {"", "Tapez le numéro du plateau."},
        {"   ", "Tapez le numéro du plateau."},
        {"12a", "Un numéro de plateau ne s'écrit qu'avec des chiffres."},
        {"-3", "Un numéro de plateau ne s'écrit qu'avec des chiffres."},
        {"0", "Un numéro de plateau va de 1 à 999999."},
        {"1000000", "Un numéro de plateau va de 1 à 999999."},
    };
    Main->btnPlay->click();
    const TBoardNumber number = E().BoardNumber();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        Faults.clear();
        bool stayed = false;
        WhenDialogShows([&](TBoardNumberDialog& d) {
            d.eNumber->setText(QString::fromUtf8(c.Text));
            d.btOK->click();
            stayed = d.isVisible();
            EXPECT_TRUE(d.eNumber->hasSelectedText() || d.eNumber->text().isEmpty()) << "ready to be typed over";
        });
        Main->AskBoardNumber();
        EXPECT_TRUE(stayed);
        // The fixture adds one line per dialog left open, and the list is cleared for each case,
        // so exactly one is due.
        ASSERT_EQ(Faults.size(), 1);
        EXPECT_EQ(Faults[0], QString::fromUtf8(c.Line));
        EXPECT_FALSE(Faults[0].contains(u'\n')) << "one line";
        EXPECT_EQ(E().BoardNumber(), number);
    }
    // Typing again clears the line; Enter in the field is OK.
    Faults.clear();
    WhenDialogShows([](TBoardNumberDialog& d) {
        d.eNumber->setText(QStringLiteral("x"));
        d.btOK->click();
        // If this fails, the lambda returns with the dialog still open. The fixture then records a
        // fault, and the check after the call fails too.
        ASSERT_FALSE(d.lFault->text().isEmpty());
        d.eNumber->selectAll();
        // The blanks around the number are ignored: " 42 " plays board 42.
        QTest::keyClicks(d.eNumber, QStringLiteral(" 42 "));
        EXPECT_TRUE(d.lFault->text().isEmpty());
        QTest::keyClick(d.eNumber, Qt::Key_Return);
    });
    Main->AskBoardNumber();
    EXPECT_TRUE(Faults.isEmpty());
    EXPECT_EQ(E().BoardNumber(), 42u);
}

TEST_F(BoardNumberWindow, DuringAGameTheNumberAsksAsJouerDoes) {
    struct TCase {
        const char* Name;
        int Answer;
        bool Dealt;
    };
    for (const TCase c : {TCase{"Oui", mrYes, true}, TCase{"Non", mrNo, false}}) {
        SCOPED_TRACE(c.Name);
        Main->Run([&] { E().PlayBoard(1); });
        // Blue begins: its first pawn selected.
        const TPoint at = E().Geometry.CellToPixel(E().State.PawnCoord[1]);
        // Moves to the pawn, presses and releases there. This puts a game under way, which is what
        // makes the number ask before it drops the board.
        Main->Run([&] {
            E().FormMouseMove(0, float(at.X), float(at.Y));
            E().FormMouseDown(mbLeft, ssLeft, float(at.X), float(at.Y));
            E().FormMouseUp();
        });
        ASSERT_TRUE(SidePlays(E().State.GameMode));
        const TGameState before = E().State;
        Shown.clear();
        // Set before the dialog opens, because the question comes up while AskBoardNumber is still
        // running.
        AnswerMessages(c.Answer);
        WhenDialogShows([](TBoardNumberDialog& d) {
            d.eNumber->setText(QStringLiteral("2"));
            d.btOK->click();
        });
        Main->AskBoardNumber();
        // Exactly one question, the same for both answers. After "Oui" board 2 is dealt; after
        // "Non" board 1 stays, with the pawn still selected, as the whole state is compared.
        EXPECT_EQ(Shown, QStringList{QStringLiteral("Abandonner la partie\u00A0?")});
        EXPECT_EQ(E().BoardNumber(), c.Dealt ? 2u : 1u);
        if (c.Dealt)
            EXPECT_EQ(E().State.Doors, BoardDoors(2));
        else
            EXPECT_TRUE(E().State == before);
    }
}

TEST_F(BoardNumberWindow, TheLabelFitsAndKeepsClearOfTheBoardAtEveryShape) {
    // The game's own font and style are set because the widths measured below depend on them. They
    // belong to the application and not to the window, so the end of the test puts them back for
    // the tests that follow.
    qApp->setFont(TextFont());
    ASSERT_TRUE(ApplyVisualStyle(*qApp));
    // The highest number, with the full six digits, so the label has to hold a text of the
    // greatest length.
    Main->Run([&] { E().PlayBoard(999999); });
    const QSize shapes[] = {{360, 250}, {360, 400},  {500, 700},   {500, 900},  {360, 900}, {700, 480},
                            {960, 672}, {1280, 720}, {1920, 1080}, {2000, 600}, {2000, 250}};
    for (const QSize shape : shapes) {
        SCOPED_TRACE(::testing::Message() << shape.width() << " x " << shape.height());
        Main->resize(shape);
        // The resize must be handled before the geometry is read, or the label would still be
        // where the previous shape put it.
        QApplication::processEvents();
        Layout();
        const QRect label = Label().geometry();
        EXPECT_TRUE(Main->rect().contains(label));
        const QFontMetrics fm(Label().font());
        EXPECT_LE(fm.horizontalAdvance(Label().text()), Label().contentsRect().width());
        // Compares the height of the ink, not that of the line, which includes room above and
        // below the glyphs that may be cut without harm.
        EXPECT_LE(fm.tightBoundingRect(Label().text()).height(), Label().contentsRect().height());
        // Each cell within a square of its side around its centre, and the
        // board's rim around it.
        const TGeometry& g = E().Geometry;
        // Rounded up so that the square never falls short of the cell. With a side of 20 and a
        // door of 3.5, the reach is 24 and the square 48 pixels wide.
        const int reach = int(std::ceil(g.SideSize + g.DoorSize));
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                // The 10 by 10 grid holds places that are not cells of the board; the label may
                // lie over those.
                if (!IsBoardCell({x, y})) continue;
                const TPoint c = g.CellToPixel({x, y});
                const QRect cell(c.X - reach, c.Y - reach, 2 * reach, 2 * reach);
                EXPECT_FALSE(cell.intersects(label)) << "cell (" << x << "," << y << ")";
            }
    }
    qApp->setStyleSheet(QString());
    qApp->setFont(QFont());
}

// Builds its own window instead of using the fixture, since the board has to be asked for before
// the window shows.
TEST(BoardNumberStart, TheCommandLinesBoardIsPlayedOnceTheWindowShows) {
    TTorvanelMain main;
    main.resize(1280, 720);
    main.StartWithBoard(123456);
    main.show();
    // The board is not there as soon as show returns; this runs the event loop and looks again
    // until the number matches or 5 seconds have passed.
    QTRY_COMPARE_WITH_TIMEOUT(main.Engine().BoardNumber(), 123456u, 5000);
    EXPECT_EQ(main.Engine().State.Doors, BoardDoors(123456));
    EXPECT_EQ(main.Engine().State.GameMode, gmFreshBoard);
}

}  // namespace
}  // namespace torvanel::test
