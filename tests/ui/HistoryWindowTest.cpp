// The history of finished games in the window: a game won or abandoned on
// the screen lands in the file, the file survives a restart and a damaged
// one, and "Historique…" shows the games and the results.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "OpenDoors.h"
#include "PersonClicks.h"
#include "shell/ReviewForm.h"
#include "play/History.h"
#include "play/PositionIo.h"
#include "rules/NewBoard.h"
#include "shell/ComputerPlayer.h"
#include "shell/HistoryForm.h"
#include "shell/HistoryKeeper.h"
#include "shell/MessageForm.h"
#include "UiFixture.h"

namespace torvanel::test {
namespace {

// Blue to begin, pawn 2 home and pawn 1 two steps from (9,8).
TPosition NearWin() {
    // Every edge is a door, so nothing blocks pawn 1 on its way from (9,6) through (9,7) to (9,8).
    TPosition p = FreshPosition(OpenDoors(), sdBlue);
    p.State.PawnCoord[1] = {9, 6};
    p.State.PawnCoord[2] = {8, 9};
    // Green's pawns stand off that path, so neither of blue's two steps meets an occupied cell.
    p.State.PawnCoord[3] = {5, 5};
    p.State.PawnCoord[4] = {6, 6};
    return p;
}

// Each test has its own temporary folder, and each Open to Close pair is one run over it. What a
// run leaves in the folder is all that the next one starts from. Shown is not cleared between
// runs, so a test that counts messages must note its size or clear it first.
class HistoryWindow : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Dir.isValid()); }

    QString SettingsFile() const { return Dir.filePath(QStringLiteral("config/Torvanel.conf")); }
    QString GameFile() const { return Dir.filePath(QStringLiteral("data/game.sav")); }
    // This path is not passed to KeepAcrossRuns. The tests rely on the window keeping its history
    // beside the game file, in the same folder.
    QString HistoryFile() const { return Dir.filePath(QStringLiteral("data/history.txt")); }

    // A run of the program over the files; its messages are answered with
    // Answer and recorded.
    void Open() {
        Main = std::make_unique<TTorvanelMain>();
        Main->resize(1280, 720);
        Main->KeepAcrossRuns(SettingsFile(), GameFile());
        // The timer is a child of the window and goes with it at Close, and the QPointer then
        // becomes null by itself.
        Answering = new QTimer(Main.get());
        QObject::connect(Answering, &QTimer::timeout, Main.get(), [this] {
            TMessageForm& m = Main->MessageForm();
            // Most ticks find no message. When one is up, its text is recorded before it is closed
            // with whatever Answer holds at that moment, so a test can change the reply between
            // two clicks.
            if (!m.isVisible()) return;
            Shown.push_back(m.lMessage->text());
            m.done(Answer);
        });
        // Running before the window shows, so that a message raised at start-up finds its answer.
        Answering->start(5);
        Main->show();
        QApplication::processEvents();
        // The layout step is run by hand instead of waiting for its timer, so that cells have
        // their final places before a test clicks on them.
        Main->Run([&] { E().tResizeTimer(); });
        QTRY_VERIFY_WITH_TIMEOUT(Main->MessageForm().isHidden(), 2000);
        QApplication::processEvents();
    }

    void Close() {
        Main->close();
        Main.reset();
    }

    TTorvanelEngine& E() { return Main->Engine(); }

    // Blue's pawn 1 one step, or two: the second wins.
    void PlayNearWin(bool win) {
        // Loading a position replaces whatever board is there, so this helper can be called again
        // straight after a win.
        Main->Run([&] { ASSERT_TRUE(LoadPosition(E(), NearWin())); });
        TPersonClicks hands(*Main);
        // The clicks follow a player's order: pawn 1 must be selected before its moves can be
        // chosen, and a move is named by its target cell.
        ASSERT_TRUE(hands.Click({TGestureKind::SelectPawn, ActionNone, {}, 1, 0}));
        ASSERT_TRUE(hands.Click({TGestureKind::Action, ActionMove, {9, 7}, 0, 0}));
        if (win) {
            ASSERT_TRUE(hands.Click({TGestureKind::Action, ActionMove, {9, 8}, 0, 0}));
        }
    }

    // A missing file and an empty one both read as no bytes. Tests that must tell them apart ask
    // QFile::exists.
    QByteArray ReadFile(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void WriteFile(const QString& path, const QByteArray& bytes) {
        // The folder may not exist yet, and opening a file for writing does not create it.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    THistory FileHistory() {
        const QByteArray bytes = ReadFile(HistoryFile());
        const THistoryRead read = ReadHistory(std::string_view(bytes.constData(), size_t(bytes.size())));
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function returning
        // void.
        EXPECT_EQ(read.Status, hsGood) << read.Error;
        return read.History;
    }
    // Gives bare names without their folder, so callers put "data/" back in front to open or
    // remove one.
    QStringList AsideFiles() {
        return QDir(Dir.filePath(QStringLiteral("data"))).entryList({QStringLiteral("history-*.bad")}, QDir::Files);
    }

    // Declared before Main and therefore destroyed after it: a window still open when a test ends
    // can write its files before the folder is removed.
    QTemporaryDir Dir;
    std::unique_ptr<TTorvanelMain> Main;
    QPointer<QTimer> Answering;
    int Answer = mrOk;
    QStringList Shown;
};

TEST_F(HistoryWindow, AWonGameLandsInTheFileAndComesBackAfterARestart) {
    Open();
    Main->cbAnimation->setChecked(true);
    PlayNearWin(true);
    ASSERT_TRUE(Shown.contains(QStringLiteral("bleu gagne"))) << Shown.join(u'|').toStdString();
    ASSERT_EQ(E().State.GameMode, gmFreshBoard);
    THistory h = FileHistory();
    ASSERT_EQ(h.Entries().size(), 1u);
    const THistoryEntry won = h.Entries()[0];
    EXPECT_EQ(won.End, TGameEnd::Won);
    EXPECT_EQ(won.Side, 1);
    EXPECT_EQ(won.Blue.Kind, TSeatKind::Person);
    EXPECT_EQ(won.Green.Kind, TSeatKind::Person);
    // Both steps belong to the same turn of blue's, so the record counts one turn and not two.
    EXPECT_EQ(TurnCount(won.Record), 1);
    // Replaying reaches the end of the game, which shows that the winning step itself is in the
    // record.
    EXPECT_EQ(ReplayRecord(won.Record)->State.GameMode, gmNoGame);
    ASSERT_TRUE(Main->History().LastFinished());
    EXPECT_EQ(*Main->History().LastFinished(), won);
    Close();

    // Shown still holds the first run's messages, so the quiet restart is checked by an unchanged
    // count and not by an empty list.
    const qsizetype said = Shown.size();
    Open();
    EXPECT_EQ(Shown.size(), said) << "nothing said of the history";
    EXPECT_EQ(Main->History().Games().Entries(), h.Entries());
    // The games come back from the file, but the last finished one belongs to the current run
    // only.
    EXPECT_FALSE(Main->History().LastFinished()) << "nothing finished in this run yet";
    // Against the computer, then abandoned: the second game, newest last.
    Main->SetOpponent({TOpponent::Moyen, 2, false});
    // Stops on (9,7), one step short of the win, with one action played. That makes it a game in
    // progress, which "Jouer" asks about before replacing.
    PlayNearWin(false);
    Answer = mrYes;
    Main->btnPlay->click();
    Answer = mrOk;
    ASSERT_TRUE(Shown.contains(QStringLiteral("Abandonner la partie\u00A0?")));
    h = FileHistory();
    ASSERT_EQ(h.Entries().size(), 2u);
    const THistoryEntry& abandoned = h.Entries()[1];
    EXPECT_EQ(abandoned.End, TGameEnd::Abandoned);
    // Side is read together with End: for a won game it is the winner, here it is the side that
    // gave up.
    EXPECT_EQ(abandoned.Side, 1) << "the person gave it up";
    EXPECT_EQ(abandoned.Green, (THistorySide{TSeatKind::Computer, "moyen", {}}));
    EXPECT_EQ(TurnCount(abandoned.Record), 1);
    // A fresh board replaced: nothing played, nothing kept.
    Main->btnPlay->click();
    EXPECT_EQ(FileHistory().Entries().size(), 2u);
    Main->SetOpponent({});
    Close();
}

TEST_F(HistoryWindow, HistoriqueShowsTheResultsAndTheGamesNewestFirst) {
    Open();
    Main->SetOpponent({TOpponent::Facile, 2, false});
    PlayNearWin(true);
    // The default opponent seats two people again, so the second game differs from the first in
    // its players.
    Main->SetOpponent({});
    PlayNearWin(true);
    ASSERT_EQ(Main->History().Games().Entries().size(), 2u);

    // From the "Partie" menu, by its key.
    QAction* entry = Main->btnGame->menu()->findChild<QAction*>(QStringLiteral("actHistory"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->text(), QStringLiteral("&Historique…"));
    EXPECT_FALSE(entry->toolTip().isEmpty());
    entry->trigger();
    THistoryForm& form = Main->HistoryForm();
    ASSERT_TRUE(form.isVisible());
    // The rows run opposite to the stored entries, which are oldest first: row 0 is Entries()[1]
    // and row 1 is Entries()[0].
    ASSERT_EQ(form.tGames->rowCount(), 2);
    EXPECT_EQ(form.tGames->item(0, 1)->text(), QStringLiteral("Joueur")) << "the newest: two people";
    EXPECT_EQ(form.tGames->item(0, 3)->text(), QStringLiteral("Victoire des bleus"));
    EXPECT_EQ(form.tGames->item(1, 1)->text(), QStringLiteral("Vous"));
    EXPECT_EQ(form.tGames->item(1, 2)->text(), QStringLiteral("Ordinateur facile"));
    EXPECT_EQ(form.tGames->item(1, 4)->text(), QStringLiteral("1"));
    // Two games but one row of results: the game between two people adds none.
    ASSERT_EQ(form.tResults->rowCount(), 1);
    EXPECT_EQ(form.tResults->item(0, 0)->text(), QStringLiteral("Ordinateur facile"));
    EXPECT_EQ(form.tResults->item(0, 1)->text(), QStringLiteral("1"));
    EXPECT_EQ(form.tResults->item(0, 2)->text(), QStringLiteral("0"));
    EXPECT_EQ(form.tResults->item(0, 3)->text(), QStringLiteral("0"));

    // A row activated hands its game's record out.
    std::vector<TGameRecord> asked;
    // Replaces the window's own handler, so that the record handed out can be examined without a
    // review opening.
    form.ReviewRequested = [&](const TGameRecord& r) { asked.push_back(r); };
    form.tGames->setCurrentCell(1, 0);
    ASSERT_TRUE(form.SelectedEntry());
    // Row 1 of two is the older game, hence entry 0.
    EXPECT_EQ(*form.SelectedEntry(), Main->History().Games().Entries()[0]);
    QTest::keyClick(form.tGames, Qt::Key_Return);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], Main->History().Games().Entries()[0].Record);
    // So does "Revoir", and in the window the review opens with that game.
    ASSERT_TRUE(form.btnReview->isEnabled());
    QTest::mouseClick(form.btnReview, Qt::LeftButton);
    ASSERT_EQ(asked.size(), 2u);
    form.ReviewRequested = [&](const TGameRecord& r) { Main->OpenReview(r); };
    QTest::mouseClick(form.btnReview, Qt::LeftButton);
    ASSERT_TRUE(Main->ReviewWindow() && Main->ReviewWindow()->isVisible());
    EXPECT_EQ(Main->ReviewWindow()->Review().Record(), Main->History().Games().Entries()[0].Record);
    Main->ReviewWindow()->close();

    // A game finished while it shows joins the list.
    PlayNearWin(true);
    // The form was not closed or reopened since it had two rows, so the third comes from a refresh
    // while it is visible.
    EXPECT_EQ(form.tGames->rowCount(), 3);
    form.close();
    Close();
}

TEST_F(HistoryWindow, ADamagedFileIsSetAsideInOneLineAndItsGoodGamesKept) {
    Open();
    PlayNearWin(true);
    PlayNearWin(true);
    Close();
    // Read after Close, so these are the bytes that a finished run leaves behind. The three cases
    // below are made from them.
    const QByteArray good = ReadFile(HistoryFile());
    ASSERT_EQ(FileHistory().Entries().size(), 2u);
    struct TCase {
        const char* Name;
        QByteArray Text;
        size_t Kept;
        const char* Line;  // the line shown
    };
    QByteArray oneBad = good;
    // indexOf finds the first match only, and 12 is the length of "end won blue". One of the two
    // games becomes unreadable and the other stays intact, hence one kept.
    oneBad.replace(oneBad.indexOf("end won blue"), 12, "end won greenish");
    // The two other cases swap the header line: mid(19) skips 19 bytes, the length of
    // "torvanel-history 9" with its line end. The games after it are unchanged, so the header
    // alone decides that none is kept.
    const TCase cases[] = {
        {"one game damaged", oneBad, 1,
         "L'historique des parties était abîmé\u00A0: il est mis de côté, et la partie lisible est gardée."},
        {"not a history", QByteArray("torvanel-save 2\n") + good.mid(19), 0,
         "L'historique des parties est illisible\u00A0: il est mis de côté."},
        {"a newer version", QByteArray("torvanel-history 9\n") + good.mid(19), 0,
         "L'historique des parties vient d'une version plus récente du jeu\u00A0: il est mis de côté."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Files set aside by the previous case would spoil the count of exactly one below.
        for (const QString& f : AsideFiles()) QFile::remove(Dir.filePath(QStringLiteral("data/") + f));
        WriteFile(HistoryFile(), c.Text);
        Shown.clear();
        Open();
        ASSERT_EQ(Shown.size(), 1) << Shown.join(u'|').toStdString();
        EXPECT_EQ(Shown[0], QString::fromUtf8(c.Line));
        const QStringList aside = AsideFiles();
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(ReadFile(Dir.filePath(QStringLiteral("data/") + aside[0])), c.Text) << "set aside as it was";
        EXPECT_EQ(Main->History().Games().Entries().size(), c.Kept);
        // With one game kept the file is back before anything new is played. With none kept there
        // is no file until a game finishes.
        EXPECT_EQ(QFile::exists(HistoryFile()), c.Kept > 0) << "what read is written back at once";
        // Games go on being kept.
        PlayNearWin(true);
        // Counts the games kept plus the new one: 1 + 1 after the damaged game, 0 + 1 after either
        // wrong header.
        EXPECT_EQ(FileHistory().Entries().size(), c.Kept + 1);
        Close();
    }
}

}  // namespace
}  // namespace torvanel::test
