// "Revoir": whole games stepped through in the review window, forward to the
// end and back to the start; its keys, buttons and list; record files read
// and refused; "Jouer à partir d'ici".
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <set>

#include "PersonClicks.h"
#include "ReviewGames.h"
#include "UiFixture.h"
#include "play/PositionIo.h"
#include "shell/CommandLine.h"
#include "shell/ComputerPlayer.h"
#include "shell/RecordFile.h"
#include "shell/ReviewForm.h"

namespace torvanel::test {
namespace {

// Steps the review window through whole games and checks each point against a replay of the same
// record by the rules. Tests open a record with Open, move by key, button, list or GoTo, and
// compare through ExpectShowsReplay, which first finishes a step still being played. The main
// window's game is shared by both windows: tests of mere viewing compare it before and after,
// while those that press btnPlayFrom replace it and then look at LastGame. AnswerMessages must be
// set before a click that may ask something, and Shown holds the texts that were put up.
class ReviewWindow : public TWindowFixture {
protected:
    TReviewForm& Open(const TGameRecord& r) {
        Main->OpenReview(r);
        TReviewForm* form = Main->ReviewWindow();
        // EXPECT and not ASSERT, since ASSERT returns without a value and this method has a
        // reference to return.
        EXPECT_TRUE(form && form->isVisible());
        return *form;
    }

    // What the review's board stands in, against the record's replay
    // through the rules up to the point: a won game's board in the winner's
    // turn.
    static void ExpectShowsReplay(TReviewForm& form, const TGameRecord& r, size_t point) {
        // A step of one action is played first.
        form.FinishStep();
        // The expected state comes from the record cut at the point and replayed from its start,
        // so it owes nothing to the steps the form went through. A failed ASSERT leaves only this
        // helper; the calling test goes on.
        const std::optional<TPosition> replayed = ReplayRecord(form.Review().RecordUpTo(point));
        ASSERT_TRUE(replayed);
        TGameState expected = replayed->State;
        // A replay that reaches the win ends in gmNoGame, while the board keeps the winner's turn.
        // The winner is the side of the record's last turn, so a record that gets here must have
        // at least one turn.
        if (expected.GameMode == gmNoGame) expected.GameMode = r.Turns.back().Side;
        EXPECT_EQ(form.Board().Engine().State, expected) << "point " << point;
    }

    // A file of the test's own folder with the bytes.
    QString FileWith(const QByteArray& bytes, const QString& name = QStringLiteral("partie.torvanel")) {
        const QString path = Dir.filePath(name);
        QFile f(path);
        // Truncate lets one test reuse the default name: each call replaces the bytes of the one
        // before. The file is closed when f goes out of scope, so the caller can read it whole
        // from the returned path.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }

    // The main window's game, whole.
    TGameState MainPosition() { return E().State; }

    // Each test has its own fixture object, hence its own folder, which is deleted with everything
    // in it when the test ends.
    QTemporaryDir Dir;
};

TEST_F(ReviewWindow, WholeGamesForwardToTheEndAndBackShowEveryPointAsTheRulesReplayIt) {
    Main->btnPlay->click();
    // Both are copies, taken before any review opens, so that the comparison at the end can notice
    // a change made by stepping.
    const TGameState inProgress = MainPosition();
    const TGameRecord recorded = E().Session.Record();
    for (const TReviewGame& game : ReviewGames()) {
        SCOPED_TRACE(game.Name);
        TReviewForm& form = Open(game.Record);
        ASSERT_EQ(form.Point(), 0u);
        ExpectShowsReplay(form, game.Record, 0);
        // Point 0 was checked on opening, so the keys start at 1. Each key must move by exactly
        // one point, also while the step before it has only just been finished.
        for (size_t i = 1; i < form.Review().Count(); ++i) {
            QTest::keyClick(&form, Qt::Key_Right);
            ASSERT_EQ(form.Point(), i);
            ExpectShowsReplay(form, game.Record, i);
        }
        // Holds only because every game in ReviewGames ends in a win; a game added there without
        // one would fail here.
        EXPECT_TRUE(form.lWhere->text().endsWith(QStringLiteral("gagne"))) << form.lWhere->text().toStdString();
        // The test part lowers i before the body uses it: with 4 points i starts at 3 and the body
        // sees 2, 1 and 0. Written this way the unsigned counter never has to go below zero to
        // stop.
        for (size_t i = form.Review().Count() - 1; i-- > 0;) {
            QTest::keyClick(&form, Qt::Key_Left);
            ASSERT_EQ(form.Point(), i);
            ExpectShowsReplay(form, game.Record, i);
        }
    }
    // The game in progress was never touched.
    EXPECT_EQ(MainPosition(), inProgress);
    EXPECT_EQ(E().Session.Record(), recorded);
    EXPECT_EQ(Main->Violations, 0);
}

TEST_F(ReviewWindow, KeysAndButtonsStepByActionByTurnAndToEitherEnd) {
    const TGameRecord& r = ReviewGames().front().Record;
    TReviewForm& form = Open(r);
    const TReview& review = form.Review();
    // Turns are counted from 0, so this is the point just before the end of the fourth turn. It
    // must be neither the first nor the last point, as the cases below step one point to either
    // side of it.
    const size_t mid = review.TurnEnd(3) - 1;  // inside the fifth turn... or the fourth's end
    struct TCase {
        const char* Name;
        Qt::Key Key;
        Qt::KeyboardModifiers Mods;
        QPushButton* Button;
        size_t From, To;
    } cases[] = {
        {"→", Qt::Key_Right, Qt::NoModifier, form.btnForward, mid, mid + 1},
        {"←", Qt::Key_Left, Qt::NoModifier, form.btnBack, mid, mid - 1},
        {"Ctrl+→", Qt::Key_Right, Qt::ControlModifier, form.btnTurnForward, mid, review.NextTurnEnd(mid)},
        {"Ctrl+←", Qt::Key_Left, Qt::ControlModifier, form.btnTurnBack, mid, review.PrevTurnEnd(mid)},
        {"Home", Qt::Key_Home, Qt::NoModifier, form.btnStart, mid, 0},
        {"End", Qt::Key_End, Qt::NoModifier, form.btnEnd, mid, review.Last()},
        {"← at the start", Qt::Key_Left, Qt::NoModifier, nullptr, 0, 0},
        {"→ at the end", Qt::Key_Right, Qt::NoModifier, nullptr, review.Last(), review.Last()},
    };
    // The key has already moved the form, so the button's half goes back to From first. The two
    // cases at the ends have no button and check only that the key stays put.
    for (const TCase& c : cases) {
        form.GoTo(c.From);
        QTest::keyClick(&form, c.Key, c.Mods);
        EXPECT_EQ(form.Point(), c.To) << c.Name << " key";
        ExpectShowsReplay(form, r, form.Point());
        if (!c.Button) continue;
        form.GoTo(c.From);
        EXPECT_FALSE(c.Button->toolTip().isEmpty()) << c.Name;
        QTest::mouseClick(c.Button, Qt::LeftButton);
        EXPECT_EQ(form.Point(), c.To) << c.Name << " button";
    }
    // A click on a turn of the list goes to its end, on the first line to
    // the start.
    for (const int row : {3, 1, 0}) {
        // Row 0 is the starting position, so row 3 stands for turn index 2 and leads to
        // TurnEnd(2). The click goes to the viewport because visualItemRect is given in its
        // coordinates, not the list's.
        QListWidgetItem* item = form.lTurns->item(row);
        QTest::mouseClick(form.lTurns->viewport(), Qt::LeftButton, {}, form.lTurns->visualItemRect(item).center());
        EXPECT_EQ(form.Point(), row == 0 ? 0 : review.TurnEnd(row - 1)) << "row " << row;
    }
    EXPECT_EQ(form.lTurns->count(), int(r.Turns.size()) + 1);
    EXPECT_EQ(form.lTurns->item(1)->text().toStdString(), "1. " + TurnText(r.Turns[0]));
    // Enter and Space do nothing here: no button is the default.
    form.GoTo(2);
    // Point 2 lies away from the start, so a button set off by Enter would show: either the point
    // would change or the form would close.
    QTest::keyClick(&form, Qt::Key_Return);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.Point(), 2u);
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(ReviewWindow, ClosesWithTheMainWindow) {
    TReviewForm& form = Open(ReviewGames().front().Record);
    Main->close();
    // The form is still read after the close, so closing must hide it and not delete it.
    EXPECT_FALSE(form.isVisible());
}

TEST_F(ReviewWindow, ARecordFileRoundTripsAndOpensFromTheCommandLine) {
    const TGameRecord& r = ReviewGames()[1].Record;
    const QString path = Dir.filePath(QStringLiteral("partie.torvanel"));
    QString error;
    ASSERT_TRUE(WriteRecordFile(path, r, &error)) << error.toStdString();
    const std::optional<TGameRecord> read = ReadRecordFile(path, &error);
    ASSERT_TRUE(read) << error.toStdString();
    EXPECT_EQ(*read, r);
    QFile f(path);
    // Opened without the Text flag, so the bytes are compared as they lie on the disk, line
    // endings included.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().toStdString(), FormatRecord(r));

    // "torvanel partie.torvanel"
    const TCommandLine line = ReadCommandLine({QStringLiteral("torvanel"), path});
    ASSERT_TRUE(line.StartGame);
    ASSERT_TRUE(Main->OpenRecordFile(line.RecordFile));
    EXPECT_EQ(Main->ReviewWindow()->Review().Record(), r);

    // The review writes the game it shows.
    TReviewForm& form = *Main->ReviewWindow();
    QStringList saved;
    // Takes the place of whatever the button called before, so the copy goes to a known path. It
    // holds saved by reference and must not be called once the test's body has ended.
    form.OnSave = [&](const TGameRecord& game) {
        const QString copy = Dir.filePath(QStringLiteral("copie.torvanel"));
        EXPECT_TRUE(Main->SaveRecordFile(copy, game));
        saved << copy;
    };
    EXPECT_FALSE(form.btnSave->toolTip().isEmpty());
    QTest::mouseClick(form.btnSave, Qt::LeftButton);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(*ReadRecordFile(saved.first(), nullptr), r);
}

TEST_F(ReviewWindow, ABadFileIsRefusedInOneLineAndTouchesNothing) {
    // The inner find gives the end of the header line and the outer one the end of the position
    // line. For "H\nP\nb" they give 1 and 3, so start is the first 4 characters, "H\nP\n".
    const std::string good = FormatRecord(ReviewGames().front().Record);
    // The header and the starting position.
    const std::string start = good.substr(0, good.find('\n', good.find('\n') + 1) + 1);
    const struct {
        const char* Name;
        QByteArray Bytes;
        const char* Says;
    } cases[] = {
        {"empty", {}, "n'est pas une partie valable (ligne 1, colonne 1)"},
        {"another header", QByteArray::fromStdString("torvanel-record 2\n" + good.substr(good.find('\n') + 1)),
         "n'est pas une partie valable (ligne 1, colonne 1)"},
        {"a move nowhere", QByteArray::fromStdString(start + "b: pawn 1 move (5,5)\n"),
         "n'est pas une partie valable (ligne 3, colonne 4)"},
        {"not UTF-8", QByteArray::fromStdString(good) + "\xC3\x28\n", "n'est pas un texte (UTF-8)"},
        {"a NUL", QByteArray::fromStdString(good).replace(0, 1, QByteArray(1, '\0')), "n'est pas un texte (UTF-8)"},
        {"too large", QByteArray(MaxRecordFileSize + 1, 'a'), "est trop grand pour être une partie"},
    };
    AnswerMessages(mrOk);
    const TGameState inProgress = MainPosition();
    for (const auto& c : cases) {
        // Cleared for each case, so that the count of one below means one message per refused
        // file. ReadRecordFile shows nothing itself; only OpenRecordFile puts its error up.
        Shown.clear();
        const QString path = FileWith(c.Bytes);
        QString error;
        EXPECT_FALSE(ReadRecordFile(path, &error)) << c.Name;
        EXPECT_EQ(error.toStdString(), "«\u00A0partie.torvanel\u00A0» " + std::string(c.Says) + ".") << c.Name;
        EXPECT_FALSE(Main->OpenRecordFile(path)) << c.Name;
        ASSERT_EQ(Shown.size(), 1) << c.Name;
        EXPECT_EQ(Shown.first(), error);
        EXPECT_FALSE(Shown.first().contains(u'\n'));
        EXPECT_EQ(Main->ReviewWindow(), nullptr) << c.Name;
    }
    Shown.clear();
    EXPECT_FALSE(Main->OpenRecordFile(Dir.filePath(QStringLiteral("nowhere.torvanel"))));
    EXPECT_EQ(Shown, QStringList{QStringLiteral("«\u00A0nowhere.torvanel\u00A0» ne peut pas être lu.")});
    // A folder exists but is no file to read, and must be refused as well.
    EXPECT_FALSE(Main->OpenRecordFile(Dir.path()));
    EXPECT_EQ(MainPosition(), inProgress);
}

TEST_F(ReviewWindow, PlayFromHereGoesOnFromThePointAsANewGame) {
    const TGameRecord& r = ReviewGames().front().Record;
    TReviewForm& form = Open(r);
    // One point before the end of the fifth turn, counted from 0.
    const size_t at = form.Review().TurnEnd(4) - 1;
    form.GoTo(at);
    const TPosition p = form.Review().Points()[at].Position;
    const int32_t computerSide = E().OpponentSide();
    // The new board nobody has played on is given up without a question.
    AnswerMessages(mrOk);
    EXPECT_TRUE(form.btnPlayFrom->text().startsWith(QStringLiteral("&J")));
    QTest::mouseClick(form.btnPlayFrom, Qt::LeftButton);
    EXPECT_TRUE(Shown.isEmpty());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(E().State, p.State);
    // The new game's record starts at the point itself: the turns that led there are not carried
    // over, so Turns is empty.
    EXPECT_EQ(E().Session.Record().Start, p);
    EXPECT_TRUE(E().Session.Record().Turns.empty());
    EXPECT_EQ(E().OpponentSide(), computerSide) << "the opponent chosen stays";
    EXPECT_FALSE(Main->LastGame());

    // Now a game is under way: "Non" keeps it, "Oui" gives it up for the
    // point, and it becomes the last game.
    TPersonClicks person(*Main);
    const TTurnAction a = TurnActions(p).front();
    // ComputerSteps breaks the action into the gestures that play it, and each is made as a real
    // click. One action is enough for the record to hold a turn, even an unfinished one, and so
    // for the game to count as played.
    for (const TGesture& g : E().ComputerSteps(a, p.Side)) ASSERT_TRUE(person.Click(g));
    ASSERT_EQ(E().Session.Record().Turns.size(), 1u);
    const TGameRecord underWay = E().Session.Record();
    const TGameState before = MainPosition();
    // Open shows the same form object again, which is why form, bound at the first Open, can be
    // used below.
    Open(r).GoTo(2);
    AnswerMessages(mrNo);
    QTest::mouseClick(form.btnPlayFrom, Qt::LeftButton);
    EXPECT_EQ(Shown, QStringList{QStringLiteral("Abandonner la partie\u00A0?")});
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(MainPosition(), before);
    AnswerMessages(mrYes);
    QTest::mouseClick(form.btnPlayFrom, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(E().State, form.Review().Points()[2].Position.State);
    ASSERT_TRUE(Main->LastGame());
    EXPECT_EQ(*Main->LastGame(), underWay);

    // A won game's last point goes on nowhere.
    Open(r).ToEnd();
    EXPECT_FALSE(form.btnPlayFrom->isEnabled());
    EXPECT_EQ(Main->Violations, 0);
}

TEST_F(ReviewWindow, PlayFromHereKeepsTheComputerChosenAsOpponent) {
    Main->SetOpponent({TOpponent::Facile, 2, false});
    const TGameRecord& r = ReviewGames().front().Record;
    TReviewForm& form = Open(r);
    // The end of a blue turn: green, the computer, is to play.
    size_t at = form.Review().TurnEnd(0);
    // A position's Side at a turn's end is the side to play next. If blue is to play after the
    // first turn, the second turn's end is taken; the ASSERT stops the test if that is not green's
    // either.
    if (form.Review().Points()[at].Position.Side != sdGreen) at = form.Review().TurnEnd(1);
    ASSERT_EQ(form.Review().Points()[at].Position.Side, sdGreen);
    form.GoTo(at);
    AnswerMessages(mrOk);
    QTest::mouseClick(form.btnPlayFrom, Qt::LeftButton);
    ASSERT_EQ(E().State, form.Review().Points()[at].Position.State);
    EXPECT_EQ(E().OpponentSide(), sdGreen);
    EXPECT_TRUE(E().ComputerToAct());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Main->Computer().Thinking() || E().State.GameMode != sdBlue; }, 5000))
        << "the computer takes its turn";
}

TEST_F(ReviewWindow, AGameGivenUpForJouerIsKeptForRevoir) {
    Main->btnPlay->click();
    AnswerMessages(mrYes);
    // The second click gives up a board without a single action, which leaves no last game behind.
    Main->btnPlay->click();
    EXPECT_FALSE(Main->LastGame()) << "nothing was played on that board";
    TPersonClicks person(*Main);
    const TPosition fresh = *ReadPosition(E());
    for (const TGesture& g : E().ComputerSteps(TurnActions(fresh).front(), fresh.Side)) ASSERT_TRUE(person.Click(g));
    const TGameRecord played = E().Session.Record();
    ASSERT_EQ(played.Turns.size(), 1u);
    Shown.clear();
    Main->btnPlay->click();
    EXPECT_EQ(Shown, QStringList{QStringLiteral("Abandonner la partie\u00A0?")});
    ASSERT_TRUE(Main->LastGame());
    EXPECT_EQ(*Main->LastGame(), played);
    EXPECT_EQ(E().State.GameMode, gmFreshBoard);
}

TEST_F(ReviewWindow, AWonGameIsKeptForRevoirAndSavedFromThePartieMenu) {
    const TGameRecord& r = ReviewGames().front().Record;
    TReviewForm& form = Open(r);
    // One action before the win.
    form.GoTo(form.Review().Last() - 1);
    AnswerMessages(mrOk);
    QTest::mouseClick(form.btnPlayFrom, Qt::LeftButton);
    // The record's very last action, the one step left between the chosen point and the win.
    const TTurnAction win = r.Turns.back().Entries.back().Action;
    TPersonClicks person(*Main);
    for (const TGesture& g : E().ComputerSteps(win, r.Turns.back().Side)) ASSERT_TRUE(person.Click(g));
    ASSERT_EQ(E().State.GameMode, gmFreshBoard) << "a new board follows the win";
    ASSERT_TRUE(Main->LastGame());
    // The last game's record begins one action before the win, so it cannot equal r; its end is
    // checked by replaying it instead.
    const std::optional<TPosition> end = ReplayRecord(*Main->LastGame());
    ASSERT_TRUE(end);
    EXPECT_EQ(end->State.GameMode, gmNoGame);

    // The menu offers it, and saves it while the new board is untouched.
    QMenu* menu = Main->btnGame->menu();
    // The menu is never popped up here, so the signal is sent by hand to let the entries be
    // brought up to date before they are read.
    emit menu->aboutToShow();
    QAction* last = menu->findChild<QAction*>(QStringLiteral("actReviewLast"));
    QAction* save = menu->findChild<QAction*>(QStringLiteral("actSaveRecord"));
    ASSERT_TRUE(last && save && menu->findChild<QAction*>(QStringLiteral("actOpenRecord")));
    for (QAction* entry : menu->actions()) {
        if (entry->isSeparator()) continue;
        EXPECT_TRUE(entry->text().contains(u'&')) << entry->text().toStdString();
        EXPECT_FALSE(entry->toolTip().isEmpty()) << entry->text().toStdString();
    }
    EXPECT_TRUE(last->isEnabled());
    EXPECT_TRUE(save->isEnabled());
    last->trigger();
    EXPECT_EQ(Main->ReviewWindow()->Review().Record(), *Main->LastGame());
    const QString path = Dir.filePath(QStringLiteral("gagnée.torvanel"));
    // No game is passed, unlike in the review's own save: with the new board untouched, the won
    // game is the one written.
    ASSERT_TRUE(Main->SaveRecordFile(path));
    EXPECT_EQ(*ReadRecordFile(path, nullptr), *Main->LastGame());
}

}  // namespace
}  // namespace torvanel::test

namespace torvanel::test {
namespace {

// One action either way is played on the review's board as the game plays
// it, forward and as "Annuler" takes it back, and ends in the point's
// position exactly.
TEST_F(ReviewWindow, AStepOfOneActionIsAnimatedBothWays) {
    const TGameRecord& r = ReviewGames().front().Record;
    TReviewForm& form = Open(r);
    std::set<TTurnActionKind> seen;
    for (size_t i = 1; i < form.Review().Count(); ++i) {
        const TReviewPoint& pt = form.Review().Points()[i];
        if (pt.Entry < 0) continue;
        // Points with a negative Entry were skipped above, as they have no action to look up.
        const TTurnAction a = r.Turns[size_t(pt.Turn)].Entries[size_t(pt.Entry)].Action;
        // Every kind but the yellow pellet shows on the board.
        if (a.Kind == TTurnActionKind::Yellow || !seen.insert(a.Kind).second) continue;
        SCOPED_TRACE(DescribeTurnAction(a));
        // After an earlier kind the form stands one point before it, so this jump may itself be a
        // single step and start an animation. Finishing it makes sure that what is seen after the
        // key was started by the key.
        form.GoTo(i - 1);
        form.FinishStep();
        QTest::keyClick(&form, Qt::Key_Right);
        // Must be asked before ExpectShowsReplay, which finishes the step and ends the animation.
        EXPECT_TRUE(form.Board().Animating()) << "forward";
        EXPECT_TRUE(form.Board().Engine().OpponentActionUnderway()) << "played by the engine's own flows";
        ExpectShowsReplay(form, r, i);
        QTest::keyClick(&form, Qt::Key_Left);
        EXPECT_TRUE(form.Board().Animating()) << "backward";
        EXPECT_TRUE(form.Board().Engine().Animating);
        ExpectShowsReplay(form, r, i - 1);
    }
    // Yellow is skipped before the insert, so it never counts towards the three.
    EXPECT_GE(seen.size(), 3u) << "moves, turns and pellets";
    // A longer step shows its point at once.
    form.ToEnd();
    EXPECT_FALSE(form.Board().Animating());
    ExpectShowsReplay(form, r, form.Review().Last());
}

}  // namespace
}  // namespace torvanel::test
