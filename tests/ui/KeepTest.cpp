// The settings and the game in progress kept across runs of the window:
// each run is a new window over the same two files, in a temporary folder.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "OpenDoors.h"
#include "play/PositionIo.h"
#include "rules/SaveFile.h"
#include "shell/Keeper.h"
#include "shell/MessageForm.h"
#include "shell/SavedGame.h"
#include "shell/Settings.h"
#include "UiFixture.h"

namespace torvanel::test {
namespace {

// Open and Close bound one run, and only the files in Dir pass from one to the next. Each message
// is answered OK, which for the question about abandoning a game means that it goes on. A test
// that needs another answer must stop the timer first.
class KeepAcrossRuns : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Dir.isValid()); }

    QString SettingsFile() const { return Dir.filePath(QStringLiteral("config/Torvanel.conf")); }
    QString GameFile() const { return Dir.filePath(QStringLiteral("data/game.sav")); }

    // A run of the program: a window over the two files, shown and laid out;
    // its messages are answered OK and recorded with their picture.
    void Open(QSize size = QSize(1280, 720)) {
        Main = std::make_unique<TTorvanelMain>();
        // An invalid size leaves the window to the bounds it chooses or restores itself, which the
        // placement test needs.
        if (size.isValid()) Main->resize(size);
        Main->KeepAcrossRuns(SettingsFile(), GameFile());
        Answering = new QTimer(Main.get());
        QObject::connect(Answering, &QTimer::timeout, Main.get(), [this] {
            TMessageForm& m = Main->MessageForm();
            if (!m.isVisible()) return;
            // The picture's name follows the text in brackets, as in "… [Warning]", so one
            // comparison covers both.
            Shown.push_back(m.lMessage->text() + QStringLiteral(" [") + m.rImage->GetName() + QStringLiteral("]"));
            m.done(mrOk);
        });
        // Started before the window shows, since a refused file raises its message then and nobody
        // else would answer it.
        Answering->start(5);
        Main->show();
        QApplication::processEvents();
        Main->Run([&] { E().tResizeTimer(); });
        // The message about a refused game comes once the window shows.
        QTRY_VERIFY_WITH_TIMEOUT(Main->MessageForm().isHidden(), 2000);
        QApplication::processEvents();
    }

    void Close() {
        Main->close();
        Main.reset();
    }

    TTorvanelEngine& E() { return Main->Engine(); }

    void ClickAt(TPoint p) {
        QTest::mouseMove(Main->pbBoard, QPoint(p.X, p.Y));
        QTest::mouseClick(Main->pbBoard, Qt::LeftButton, {}, QPoint(p.X, p.Y));
    }
    // The pixel is worked out at each click from the current geometry, so it stays right whatever
    // size the window was opened with.
    void ClickCell(TPoint cell) { ClickAt(E().Geometry.CellToPixel(cell)); }
    void SelectPawn(int pawn) { ClickCell(E().State.PawnCoord[pawn]); }

    // Every edge between two board cells a door: every move is offered.
    void OpenEveryDoor() {
        E().Session.SetUp().Doors = OpenDoors();
        // The offered actions were worked out for the old doors. Without this step the clicks that
        // follow would meet the old offers.
        Main->Run([&] { E().ComputeActions(); });
    }

    void WriteFile(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    QByteArray ReadFile(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Destroyed last, being declared first, so the folder outlives a window that a test leaves
    // open.
    QTemporaryDir Dir;
    std::unique_ptr<TTorvanelMain> Main;
    QPointer<QTimer> Answering;
    QStringList Shown;
};

// Blue plays pawn 1 forward twice on a board of doors; the window runs
// without animation so that each click finishes its action.
TEST_F(KeepAcrossRuns, AGameClosedMidTurnComesBackAndAnnulerTakesItsActionsBack) {
    Open();
    Main->cbAnimation->setChecked(false);
    Main->btnPlay->click();
    OpenEveryDoor();
    SelectPawn(1);
    ClickCell({1, 1});
    ClickCell({2, 1});
    ASSERT_EQ(E().State.Players[1].Actions.size(), 2u);
    // A turn has three actions. After two by pawn 1 the lock passes the last one to pawn 2, so the
    // game is closed with a pawn selected that has not moved yet.
    ASSERT_EQ(E().State.CurPawn, 2) << "the pawn lock";
    const auto before = ReadPosition(E());
    // Both sides of the later comparison are optionals, and two empty ones would be equal. This
    // makes sure that there is a position to compare with.
    ASSERT_TRUE(before.has_value());
    Close();
    ASSERT_TRUE(QFile::exists(GameFile()));

    Open();
    EXPECT_EQ(ReadPosition(E()), before);
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(Main->cbAnimation->isChecked()) << "the setting came back too";
    // Three actions less the two played.
    EXPECT_EQ(Main->lNbActionsB->text(), QStringLiteral("1"));
    EXPECT_TRUE(Main->lNbActionsG->text().isEmpty());
    EXPECT_TRUE(Main->btnUndo->isEnabled());
    for (int k = 1; k <= 8; ++k) EXPECT_TRUE(Main->ORPellets[k]->isVisible()) << k;
    EXPECT_EQ(Main->Violations, 0);

    Main->btnUndo->click();
    // The actions restored from the file can be undone one at a time, newest first: (2,1) back to
    // (1,1), then (1,1) back to (1,0).
    EXPECT_EQ(E().State.PawnCoord[1], (TPoint{1, 1}));
    EXPECT_EQ(E().State.CurPawn, 1);
    Main->btnUndo->click();
    EXPECT_EQ(E().State.PawnCoord[1], (TPoint{1, 0}));
    EXPECT_EQ(Main->lNbActionsB->text(), QStringLiteral("3"));
    // With the turn's three actions all available again, nothing is left to take back.
    EXPECT_FALSE(Main->btnUndo->isEnabled());
    EXPECT_EQ(Main->Violations, 0);
}

TEST_F(KeepAcrossRuns, EachHandOverKeepsTheGameAndANewBoardDropsIt) {
    Open();
    Main->cbAnimation->setChecked(false);
    Main->btnPlay->click();
    EXPECT_FALSE(QFile::exists(GameFile())) << "an unplayed board is not kept";
    OpenEveryDoor();
    // Choosing the first pawn begins blue's turn, and that is what writes the file for the first
    // time.
    SelectPawn(1);
    const QByteArray first = ReadFile(GameFile());
    EXPECT_TRUE(first.startsWith("torvanel-save 2\ntv1 ")) << first.toStdString();
    EXPECT_TRUE(first.contains(" m1 c1 ")) << "blue has begun with pawn 1";
    ClickCell({1, 1});
    // Byte for byte the same although a move was played in between. The action is not lost on a
    // normal exit, because closing keeps the game as well.
    EXPECT_EQ(ReadFile(GameFile()), first) << "written at hand-overs, not at every action";
    ClickCell({2, 1});
    // Pawn 2 takes the third action and ends blue's turn, so that choosing pawn 3 next begins
    // green's.
    ClickCell({0, 2});
    SelectPawn(3);
    EXPECT_TRUE(ReadFile(GameFile()).contains(" m2 c3 ")) << "green's turn, pawn 3";

    Shown.clear();
    Main->btnPlay->click();  // "Abandonner la partie ?" answered OK: the game goes on
    EXPECT_TRUE(QFile::exists(GameFile()));
    // The repeating timer would answer OK and keep the game, so it is stopped and a single Yes is
    // queued. It must be queued before the click, since the click waits for its message to be
    // answered.
    Answering->stop();
    QTimer::singleShot(5, Main.get(), [this] { Main->MessageForm().done(mrYes); });
    Main->btnPlay->click();
    EXPECT_EQ(E().State.GameMode, 3);
    // The file goes as soon as the new board comes, not at the next close.
    EXPECT_FALSE(QFile::exists(GameFile())) << "the abandoned game is not kept";
    Close();
    Open();
    EXPECT_EQ(E().State.GameMode, 0) << "the empty board, as at any start";
}

// The kept game holds its whole record, and the next run goes on with it.
TEST_F(KeepAcrossRuns, AResumedGameKeepsItsWholeRecord) {
    Open();
    Main->cbAnimation->setChecked(false);
    Main->btnPlay->click();
    OpenEveryDoor();
    // The doors opened by hand make the board the record starts from.
    E().Session.NewBoard(E().State.Doors);
    SelectPawn(1);
    ClickCell({1, 1});
    ClickCell({2, 1});
    ClickCell({0, 2});
    SelectPawn(3);
    // A copy, since the session it comes from is destroyed with the window at Close.
    const TGameRecord kept = E().Session.Record();
    // Blue's finished turn and green's, which has begun without any action yet. The file shows the
    // latter as an empty "g:" line.
    ASSERT_EQ(kept.Turns.size(), 2u);
    const QByteArray file = ReadFile(GameFile());
    EXPECT_TRUE(file.contains("\ntorvanel-record 1\ntv1 ")) << file.toStdString();
    EXPECT_TRUE(file.endsWith("\nb: pawn 1 move (1,1); pawn 1 move (2,1); pawn 2 move (0,2)\ng:\n"))
        << file.toStdString();
    Close();

    Open();
    EXPECT_EQ(E().State.GameMode, 2);
    EXPECT_EQ(E().Session.Record(), kept);
    ClickCell({8, 8});
    // Green's move joins the turn left open before the restart. A third turn here would mean that
    // the resumed game had started a new one.
    ASSERT_EQ(E().Session.Record().Turns.size(), 2u);
    EXPECT_EQ(E().Session.Record().Turns[1].Entries.size(), 1u) << "green's move goes on the record";
    EXPECT_EQ(Main->Violations, 0);
}

TEST_F(KeepAcrossRuns, ClosingDuringAnAnimatedMoveKeepsTheMoveMade) {
    Open();
    Main->cbAnimation->setChecked(true);
    Main->btnPlay->click();
    OpenEveryDoor();
    SelectPawn(1);
    ClickCell({1, 1});
    ASSERT_TRUE(E().Animating) << "the pawn is on its way";
    ASSERT_TRUE(Main->tMove.isActive());
    // Closed while the move timer is still active, so the move is kept although its animation
    // never reached its end.
    Close();

    Open();
    EXPECT_EQ(E().State.PawnCoord[1], (TPoint{1, 1}));
    ASSERT_EQ(E().State.Players[1].Actions.size(), 1u);
    EXPECT_EQ(E().State.Players[1].Actions[0].Action, ActionMove);
    // The interrupted move has used one of the three actions.
    EXPECT_EQ(Main->lNbActionsB->text(), QStringLiteral("2"));
    EXPECT_EQ(Main->Violations, 0);
}

TEST_F(KeepAcrossRuns, ABadFileIsMovedAsideAndSaidInOneLine) {
    // A valid save to spoil in different ways. Formatted from a position alone, without a record,
    // it has the header "torvanel-save 1", which the newer version's case relies on replacing.
    const std::string good = FormatSaveFile(*ParsePosition(
        "tv1 0440110115/0332413264/4521146742/4024444102/4104210421/0421620425/0116405511/0434202241/0441514251/"
        "0000011100 b m1 c2 p11,01,98,89 y81,18,44,55,51,84,15,48 o0111,1111 1:0:M101,R211+2 -1:0:-"));
    const QByteArray goodBytes = QByteArray::fromStdString(good);
    struct TCase {
        const char* Name;
        QByteArray Bytes;
        TSaveFileStatus Status;
    };
    // Each case fails for its own reason. The oversized one starts with a whole valid game, so its
    // length is what condemns it: the padding alone already equals MaxSaveFileSize. Version 4 is
    // above the highest these tests see written, 3, and gets the separate status sfNewer.
    const TCase cases[] = {
        {"empty", QByteArray(), sfDamaged},
        {"cut off", goodBytes.left(goodBytes.size() - 20), sfDamaged},
        {"too large", goodBytes + QByteArray(int(MaxSaveFileSize), ' '), sfDamaged},
        {"another program's", QByteArray("[General]\nanimations=true\n"), sfDamaged},
        {"from a newer version", QByteArray(goodBytes).replace("torvanel-save 1", "torvanel-save 4"), sfNewer},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A file left by the previous case could pass for this one's.
        QFile::remove(GameFile() + QStringLiteral(".bad"));
        WriteFile(GameFile(), c.Bytes);
        Shown.clear();
        Open();
        EXPECT_EQ(E().State.GameMode, 0) << "the empty board";
        // Comparing the whole list also proves that there was one message and no more.
        EXPECT_EQ(Shown, QStringList{RefusalMessage(c.Status) + QStringLiteral(" [Warning]")});
        EXPECT_FALSE(QFile::exists(GameFile()));
        // The bytes are compared in full: the file is moved and not rewritten, so even an
        // oversized one is kept whole.
        EXPECT_EQ(ReadFile(GameFile() + QStringLiteral(".bad")), c.Bytes) << "nothing is lost";
        EXPECT_EQ(Main->Violations, 0);
        Close();
    }
    // A folder in the file's place is moved aside as well.
    QFile::remove(GameFile() + QStringLiteral(".bad"));
    // Creates a directory named game.sav, something that can be neither read as a save nor
    // overwritten as a file.
    ASSERT_TRUE(QDir().mkpath(GameFile()));
    Shown.clear();
    Open();
    EXPECT_EQ(Shown.size(), 1);
    EXPECT_TRUE(QFileInfo(GameFile() + QStringLiteral(".bad")).isDir());
    Close();
    // The next run starts quietly.
    Shown.clear();
    // The bad entry was moved away by the run before, so nothing is left at the game's path to
    // complain about.
    Open();
    EXPECT_TRUE(Shown.isEmpty());
}

TEST_F(KeepAcrossRuns, TheWindowComesBackWhereAndAsItWas) {
    Open(QSize());
    EXPECT_TRUE(Main->cbAnimation->isChecked()) << "animations by default";
    Main->cbAnimation->setChecked(false);
    Main->setGeometry(QRect(50, 40, 600, 420));
    QApplication::processEvents();
    Close();

    Open(QSize());
    EXPECT_EQ(Main->geometry(), QRect(50, 40, 600, 420));
    EXPECT_FALSE(Main->cbAnimation->isChecked());
    EXPECT_FALSE(Main->isMaximized());
    Main->cbAnimation->setChecked(true);
    Main->btnMaximizeClick();
    QApplication::processEvents();
    ASSERT_TRUE(Main->isMaximized());
    Close();

    Open(QSize());
    EXPECT_TRUE(Main->isMaximized());
    EXPECT_EQ(Main->btnMaximize->GetGlyph(), TTitleButton::gRestore);
    EXPECT_TRUE(Main->cbAnimation->isChecked());
    Main->btnMaximizeClick();
    QApplication::processEvents();
    // The bounds from before maximising survive a restart in the maximised state, so they must be
    // stored besides the flag and not replaced by the full-screen size.
    EXPECT_EQ(Main->geometry(), QRect(50, 40, 600, 420)) << "restored to its place before maximising";
    Close();

    // A place that no screen shows any more: today's start-up bounds.
    {
        // The inner scope matters: QSettings writes its pending changes when destroyed, which has
        // to happen before the next window reads the file.
        QSettings s(SettingsFile(), QSettings::IniFormat);
        s.setValue(QStringLiteral("window/bounds"), QRect(-5000, 40, 600, 420));
    }
    Open(QSize());
    const QScreen* screen = QGuiApplication::primaryScreen();
    EXPECT_EQ(Main->geometry(), TTorvanelMain::InitialBounds(screen->geometry(), screen->availableGeometry()));
}

TEST(Settings, DamagedOrMissingKeysGiveTheDefaults) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Torvanel.conf"));
    {
        TSettings s(file);
        EXPECT_TRUE(s.Animations());
        EXPECT_FALSE(s.WindowPlacement().has_value());
    }
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Each value is present but unusable for its key, so this covers bad contents, where the
        // block above covers a file that does not exist.
        f.write("[General]\nanimations=perhaps\n[window]\nbounds=somewhere\nmaximized=2\n");
    }
    TSettings s(file);
    EXPECT_TRUE(s.Animations());
    EXPECT_FALSE(s.WindowPlacement().has_value());
    s.SetAnimations(false);
    s.SetWindowPlacement({QRect(10, 20, 700, 480), true});
    // The object s is still alive, so its changes are pushed to the file before a second object
    // reads them.
    s.Sync();
    TSettings again(file);
    EXPECT_FALSE(again.Animations());
    ASSERT_TRUE(again.WindowPlacement().has_value());
    EXPECT_EQ(again.WindowPlacement()->Bounds, QRect(10, 20, 700, 480));
    EXPECT_TRUE(again.WindowPlacement()->Maximized);
}

TEST(Settings, ASavedPlaceIsUsedWhenAScreenStillShowsIt) {
    // Two screens side by side: the left one covers x from 0 to 1919 and the right one starts at
    // 1920.
    const QRect left(0, 0, 1920, 1080), right(1920, 0, 1280, 1024);
    struct TCase {
        const char* Name;
        QRect Saved;
        QList<QRect> Screens;
        bool Used;
        // Reduced places keep their proportions and round down. 2000x600 on a width of 1920 is
        // scaled by 0.96 to 1920x576. 900x1050 on a height of 1024 becomes 877x1024. 960x672 on
        // 640x480 is limited by its width to 640x448, and from (100,50) it moves to x 0 and y 480
        // - 448 = 32, so that it fits.
        QRect Expected = {};  // when not the saved place itself
    };
    // The title strip decides whether a place is used. At x 1500 the window reaches 2460, past the
    // edge at 1920, yet 420 pixels of the strip can still be grabbed. At y -40 the strip is above
    // the screen, and at y 1075 only 5 of its rows would show, so both are refused.
    const TCase cases[] = {
        {"inside the screen", QRect(100, 100, 960, 672), {left}, true},
        {"the whole screen", QRect(0, 0, 1920, 1080), {left}, true},
        {"partly off to the right, title strip on it", QRect(1500, 100, 960, 672), {left}, true},
        {"on the second screen", QRect(2000, 100, 960, 672), {left, right}, true},
        {"on a second screen now gone", QRect(2000, 100, 960, 672), {left}, false},
        {"above the screen's top", QRect(100, -40, 960, 672), {left}, false},
        {"below the screen", QRect(100, 1075, 960, 672), {left}, false},
        // Larger than the screen: reduced, in the same proportions, onto it.
        {"wider than its screen", QRect(0, 0, 2000, 600), {left}, true, QRect(0, 0, 1920, 576)},
        {"taller than the second screen", QRect(2000, 0, 900, 1050), {left, right}, true, QRect(2000, 0, 877, 1024)},
        {"larger than a small screen, off its edge",
         QRect(100, 50, 960, 672),
         {QRect(0, 0, 640, 480)},
         true,
         QRect(0, 32, 640, 448)},
        {"smaller than the window allows", QRect(100, 100, 200, 100), {left}, false},
        {"no screen at all", QRect(100, 100, 960, 672), {}, false},
    };
    for (const TCase& c : cases) {
        const auto used = UsableBounds(c.Saved, c.Screens);
        EXPECT_EQ(used.has_value(), c.Used) << c.Name;
        if (used) {
            // A null Expected stands for the saved place unchanged. Refused places have no value
            // and stop at the check before.
            EXPECT_EQ(*used, c.Expected.isNull() ? c.Saved : c.Expected) << c.Name;
        }
    }
}

TEST(SavedGameFile, ItLivesInThePerUserDataFolder) {
    const QString path = TSavedGameFile::DefaultPath();
    // The slash makes the folder match as a whole, so that another folder whose name merely begins
    // the same way does not pass.
    EXPECT_TRUE(path.startsWith(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QLatin1Char('/')));
    EXPECT_TRUE(path.endsWith(QStringLiteral("/game.sav")));
}

// A game on a numbered board comes back with its number; an old file's game
// comes back without one.
TEST_F(KeepAcrossRuns, AResumedGameShowsItsBoardNumber) {
    Open();
    Main->cbAnimation->setChecked(false);
    Main->Run([&] { E().PlayBoard(482913); });
    SelectPawn(1);
    // Any action blue is offered: a move, or else a turn.
    bool acted = false;
    // The doors of this board are not opened by hand, so the first cell that offers something
    // usable is looked for instead of naming one.
    for (const TCellActionRegion& entry : E().ActionRegionList) {
        if (entry.Move.IsBuilt()) {
            ClickCell(entry.CellCoord);
        } else if (entry.TurnRight.IsBuilt()) {
            TPoint c{0, 0};
            // The mean of the polygon's five corners gives a point inside to click on. Each corner
            // is divided separately in whole numbers, so the sum may fall short of the true mean
            // by less than 5 pixels on each axis.
            for (const TPoint& q : entry.TurnRight.Polygon()) c = {c.X + q.X / 5, c.Y + q.Y / 5};
            ClickAt(c);
        } else {
            continue;
        }
        acted = true;
        // Leaving at once is needed as well as enough: the click can change the very list this
        // loop walks.
        break;
    }
    ASSERT_TRUE(acted);
    ASSERT_EQ(E().State.Players[1].Actions.size(), 1u);
    Close();
    const QByteArray file = ReadFile(GameFile());
    EXPECT_TRUE(file.startsWith("torvanel-save 3\nboard 482913\ntv1 ")) << file.toStdString();

    Open();
    EXPECT_EQ(E().State.GameMode, gmBlue);
    EXPECT_EQ(E().BoardNumber(), 482913u);
    EXPECT_TRUE(Main->findChild<QWidget*>(QStringLiteral("lBoardNumber"))->isVisible());
    Close();

    // The same game in version 2: no board line, no number.
    const TSaveFileRead read = ParseSaveFile(std::string_view(file.constData(), size_t(file.size())));
    ASSERT_EQ(read.Status, sfGame) << read.Error;
    // Formatting from the position and the record, without the board's number, gives the older
    // form, which replaces the version 3 file.
    WriteFile(GameFile(), QByteArray::fromStdString(FormatSaveFile(*read.Position, *read.Record)));
    Open();
    EXPECT_EQ(E().State.GameMode, gmBlue);
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
    // The game resumes without any message. A missing number is a valid state, shown by hiding the
    // label and not by an invented value.
    EXPECT_EQ(E().BoardNumber(), NoBoardNumber);
    EXPECT_FALSE(Main->findChild<QWidget*>(QStringLiteral("lBoardNumber"))->isVisible());
}

}  // namespace
}  // namespace torvanel::test
