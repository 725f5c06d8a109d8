// The history of finished games: its text, its limit, the table of results,
// damaged files, and the engine telling its host of each finished game with
// its whole record before the board is replaced.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "OpenDoors.h"
#include "EngineFixture.h"
#include "play/History.h"
#include "play/PositionIo.h"
#include "rules/NewBoard.h"
#include "rules/Record.h"

using namespace torvanel;

namespace {

// The side's turn begins with one pawn home and the other two steps from
// its home cell: "pawn 1 move (9,7)" then "pawn 1 move (9,8)" wins for
// blue, "pawn 3 move (2,0)" then "pawn 3 move (1,0)" for green.
TPosition NearWin(int32_t side) {
    // The side given here is the one whose turn the position begins. The coordinates below then
    // replace the pawns' places, and the other side's pawns stand at (5,5) and (6,6), clear of the
    // two cells the winning pawn has to cross.
    TPosition p = FreshPosition(OpenDoors(), side);
    TGameState& s = p.State;
    if (side == 1) {
        s.PawnCoord[1] = {9, 6};
        s.PawnCoord[2] = {8, 9};
        s.PawnCoord[3] = {5, 5};
        s.PawnCoord[4] = {6, 6};
    } else {
        s.PawnCoord[1] = {5, 5};
        s.PawnCoord[2] = {6, 6};
        s.PawnCoord[3] = {3, 0};
        s.PawnCoord[4] = {0, 1};
    }
    return p;
}

// Indexed by side, 1 for blue and 2 for green, so entry 0 is only a filler. Each move is legal
// only after FirstAction: pawn 1 goes from (9,6) to (9,7) and only then to (9,8).
const TTurnAction WinningMove[3] = {{}, {TTurnActionKind::Move, 1, {9, 8}}, {TTurnActionKind::Move, 3, {1, 0}}};

// The first action of the side's turn on NearWin: a step towards home.
TTurnAction FirstAction(int32_t side) {
    return side == 1 ? TTurnAction{TTurnActionKind::Move, 1, {9, 7}} : TTurnAction{TTurnActionKind::Move, 3, {2, 0}};
}

// A game from NearWin: the side's turn, a turn of a cell, then the winning
// move when won.
TGameRecord NearWinGame(int32_t side, bool won) {
    // Drives the recorder alone, with no engine, so the result can serve as an independent
    // yardstick for the records the engine reports. The expectations make a refused step fail here
    // and not later as a puzzling mismatch. With won false the record ends inside an unfinished
    // turn of one action.
    TRecorder r;
    r.Start(NearWin(side), true);
    EXPECT_TRUE(r.BeginTurn(side));
    EXPECT_TRUE(r.Act(FirstAction(side)));
    if (won) {
        EXPECT_TRUE(r.Act(WinningMove[side]));
    }
    return r.Record();
}

// A default THistorySide is a person, which is why nothing is filled in; Computer sets the level
// alone and Online the address alone.
THistorySide Person() { return {}; }
THistorySide Computer(const char* level) { return {TSeatKind::Computer, level, {}}; }
THistorySide Online(const char* address) { return {TSeatKind::Online, {}, address}; }

// Side means the winner for a won game; for an abandoned one it is the side named after "end
// abandoned", or 0 when none is named.
THistoryEntry Entry(int64_t when, THistorySide blue, THistorySide green, TGameEnd end, int32_t side) {
    THistoryEntry e;
    e.When = when;
    e.Blue = std::move(blue);
    e.Green = std::move(green);
    e.End = end;
    e.Side = side;
    // The record has to agree with the end, since a reader refuses a win told of the wrong side. A
    // won game is therefore played by its winner, and any other end takes blue's unfinished game
    // whatever side was given: the entry abandoned with side 2 still holds a single move of pawn
    // 1.
    e.Record = NearWinGame(end == TGameEnd::Won ? side : 1, end == TGameEnd::Won);
    return e;
}

// Every kind of side and end.
THistory Sample() {
    // Other tests lean on the number, order and wording of these games. The damage cases edit the
    // first match of a text and expect five of the six kept, and the address spelled in two ways
    // feeds the table of results. The first game is won by green, so the first "pawn 1 move (9,8)"
    // belongs to the second.
    THistory h;
    h.Add(Entry(1799016991, Person(), Person(), TGameEnd::Won, 2));
    h.Add(Entry(1799017000, Person(), Computer("moyen"), TGameEnd::Won, 1));
    h.Add(Entry(1799017100, Computer("fort"), Person(), TGameEnd::Abandoned, 2));
    h.Add(Entry(1799017200, Person(), Online("ami@example.org"), TGameEnd::Abandoned, 0));
    h.Add(Entry(1799017300, Online("Ami@Example.org"), Person(), TGameEnd::Stopped, 0));
    h.Add(Entry(1799017400, Person(), Online("ami@example.org"), TGameEnd::Won, 2));
    return h;
}

TEST(History, AHistoryWritesAndReadsBackToItself) {
    const THistory h = Sample();
    const std::string text = FormatHistory(h);
    // 38 characters: the header of 18 and its line end, "game " of 5, then the first 14 of the
    // time, up to the hour.
    EXPECT_EQ(text.substr(0, 38), "torvanel-history 1\ngame 2027-01-03T22:");
    EXPECT_NE(text.find("\nblue person\ngreen computer moyen\nend won blue\ntorvanel-record 1\ntv1 "),
              std::string::npos);
    EXPECT_NE(text.find("\nblue computer fort\ngreen person\nend abandoned green\n"), std::string::npos);
    // With side 0 nothing follows the word, not even a space.
    EXPECT_NE(text.find("\nend abandoned\n"), std::string::npos);
    EXPECT_NE(text.find("\nblue online Ami@Example.org\ngreen person\nend stopped\n"), std::string::npos);
    const THistoryRead read = ReadHistory(text);
    EXPECT_EQ(read.Status, hsGood) << read.Error;
    EXPECT_EQ(read.Refused, 0);
    EXPECT_EQ(read.History.Entries(), h.Entries());
    // Writing what was read gives the same text again, so loading and saving a file does not alter
    // it.
    EXPECT_EQ(FormatHistory(read.History), text);
    // An empty history still has its header line, unlike an empty text, which counts as damaged.
    EXPECT_EQ(ReadHistory(FormatHistory(THistory{})).Status, hsGood) << "an empty history reads";
}

TEST(History, TimesAreWrittenInUtcToTheSecond) {
    struct TCase {
        int64_t When;
        const char* Text;
    };
    // The epoch itself, a leap day in a century year divisible by 400, and the last second before
    // a new century.
    const TCase cases[] = {
        {0, "1970-01-01T00:00:00Z"},
        {1799016991, "2027-01-03T22:56:31Z"},
        {951782400, "2000-02-29T00:00:00Z"},
        {4102444799, "2099-12-31T23:59:59Z"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(FormatUtc(c.When), c.Text);
        EXPECT_EQ(ParseUtc(c.Text), c.When) << c.Text;
    }
    // In order: a 29 February in a common year, hour 24, a space for the T, no closing Z, a month
    // of one digit, second 61, and no text at all.
    for (const char* bad : {"2027-02-29T00:00:00Z", "2027-01-03T24:00:00Z", "2027-01-03 22:56:31Z",
                            "2027-01-03T22:56:31", "2027-1-03T22:56:31Z", "2027-01-03T22:56:61Z", ""})
        EXPECT_FALSE(ParseUtc(bad)) << bad;
}

TEST(History, TheOldestGamesGoBeyondTheLimit) {
    THistory h;
    // The game is played once and copied with a new time, as replaying it for every entry would
    // add nothing to the test.
    const THistoryEntry e = Entry(0, Person(), Computer("facile"), TGameEnd::Won, 1);
    for (size_t i = 0; i < HistoryLimit + 3; ++i) {
        THistoryEntry next = e;
        next.When = int64_t(i);
        h.Add(next);
    }
    // Times 0 to HistoryLimit + 2 were added, so 0, 1 and 2 fall out and 3 comes first. The size
    // is asserted before front() and back(), which need a list that is not empty.
    ASSERT_EQ(h.Entries().size(), HistoryLimit);
    EXPECT_EQ(h.Entries().front().When, 3) << "the three oldest dropped";
    EXPECT_EQ(h.Entries().back().When, int64_t(HistoryLimit + 2));
    // A file of more games than the limit keeps the newest.
    std::string text = FormatHistory(h);
    // The header alone. Cutting its length off a history of one game leaves just that game's
    // lines, which can be appended to the full text.
    const std::string one = FormatHistory(THistory{});
    THistory more;
    more.Add(e);
    text += FormatHistory(more).substr(one.size());
    const THistoryRead read = ReadHistory(text);
    EXPECT_EQ(read.Status, hsGood);
    ASSERT_EQ(read.History.Entries().size(), HistoryLimit);
    // The appended game has time 0, the earliest of all, and yet it stays while 3 is dropped: age
    // goes by place in the file, not by the time written.
    EXPECT_EQ(read.History.Entries().front().When, 4);
    EXPECT_EQ(read.History.Entries().back().When, 0);
}

TEST(History, TheTableCountsThePersonsResultsAgainstEachOpponent) {
    THistory h = Sample();
    h.Add(Entry(1799017500, Computer("moyen"), Person(), TGameEnd::Won, 1));
    h.Add(Entry(1799017600, Person(), Computer("facile"), TGameEnd::Won, 1));
    h.Add(Entry(1799017700, Person(), Computer("fort"), TGameEnd::Won, 2));
    h.Add(Entry(1799017800, Person(), Online("zoe@example.org"), TGameEnd::Won, 1));
    // The three numbers are the person's wins, losses and games without a winner. For "moyen", the
    // sample's win as blue and the loss as green added above give 1, 1, 0; for ami, one loss, one
    // abandoned game and one stopped give 0, 1, 2. The sample's game between two people has no
    // row.
    const std::vector<TResultRow> expected = {
        {Computer("facile"), 1, 0, 0},
        {Computer("moyen"), 1, 1, 0},
        {Computer("fort"), 0, 1, 1},
        // The first spelling of an address names the friend.
        {Online("ami@example.org"), 0, 1, 2},
        {Online("zoe@example.org"), 1, 0, 0},
    };
    // Levels come in the order the caller lists them, not by first game, and the friends follow
    // them.
    EXPECT_EQ(ResultTable(h, {"facile", "moyen", "fort"}), expected);
    // A level the caller does not know comes after those it does.
    const std::vector<TResultRow> unordered = ResultTable(h, {"moyen"});
    // Three levels and two friends: an unlisted level moves but is not lost. "facile" stands
    // before "fort" although a game against "fort" was added earlier.
    ASSERT_EQ(unordered.size(), 5u);
    EXPECT_EQ(unordered[0].Opponent, Computer("moyen"));
    EXPECT_EQ(unordered[1].Opponent, Computer("facile"));
    EXPECT_EQ(unordered[2].Opponent, Computer("fort"));
}

TEST(History, ADamagedFileKeepsEveryGameThatReads) {
    const std::string good = FormatHistory(Sample());
    // Changes only the first match. A text that no longer occurs fails the test, since the case
    // would otherwise run on an undamaged file.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        const size_t at = t.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) t.replace(at, from.size(), to);
        return t;
    };
    // Offset of the second game's line: the inner search finds the line end before the first game,
    // the outer one that before the second, and the last + 1 steps over it.
    const size_t second = good.find("\ngame ", good.find("\ngame ") + 1) + 1;
    struct TCase {
        const char* Name;
        std::string Text;
        THistoryStatus Status;
        int32_t Kept, Refused;
    };
    // Kept and Refused add up to the sample's six when the header is good and the file is not cut
    // short. A bad header keeps nothing and refuses nothing. substr(19) drops the header's 18
    // characters and its line end. Stray lines before the first game cost no game but still mark
    // the file damaged. The last case leaves the first game whole and only "game 2027-" of the
    // second.
    const TCase cases[] = {
        {"empty", "", hsDamaged, 0, 0},
        {"another file", "torvanel-save 2\n" + good.substr(19), hsDamaged, 0, 0},
        {"a newer version", "torvanel-history 2\n" + good.substr(19), hsNewer, 0, 0},
        {"a version with a leading zero", "torvanel-history 01\n" + good.substr(19), hsDamaged, 0, 0},
        {"line ends of another system",
         replaced("\nblue person\ngreen computer moyen\n", "\nblue person\r\ngreen computer moyen\n"), hsDamaged, 5, 1},
        {"a side unknown", replaced("green computer moyen", "green robot moyen"), hsDamaged, 5, 1},
        {"a level in capitals", replaced("green computer moyen", "green computer Moyen"), hsDamaged, 5, 1},
        {"an address with a resource", replaced("ami@example.org\nend abandoned", "ami@example.org/x\nend abandoned"),
         hsDamaged, 5, 1},
        {"two computers", replaced("blue person\ngreen computer moyen", "blue computer fort\ngreen computer moyen"),
         hsDamaged, 5, 1},
        {"a win told of the wrong side", replaced("end won blue", "end won green"), hsDamaged, 5, 1},
        {"a won game said abandoned", replaced("end won blue", "end abandoned blue"), hsDamaged, 5, 1},
        {"an abandoned game said won", replaced("end abandoned green", "end won green"), hsDamaged, 5, 1},
        {"a stop with a side", replaced("end stopped", "end stopped blue"), hsDamaged, 5, 1},
        {"an impossible time", replaced("game 2027-01-03T22:56:31Z", "game 2027-02-30T22:56:31Z"), hsDamaged, 5, 1},
        {"an action the rules refuse", replaced("pawn 1 move (9,8)", "pawn 1 move (9,9)"), hsDamaged, 5, 1},
        {"a record line lost", replaced("torvanel-record 1\ntv1", "tv1"), hsDamaged, 5, 1},
        {"lines before the first game", replaced("torvanel-history 1\n", "torvanel-history 1\nnote\n"), hsDamaged, 6,
         0},
        {"cut off in the last game", good.substr(0, good.size() - 1), hsDamaged, 5, 1},
        {"cut off after a game line", good.substr(0, second + 10), hsDamaged, 1, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const THistoryRead read = ReadHistory(c.Text);
        EXPECT_EQ(read.Status, c.Status) << read.Error;
        EXPECT_EQ(int32_t(read.History.Entries().size()), c.Kept);
        EXPECT_EQ(read.Refused, c.Refused);
        if (c.Status != hsGood) {
            EXPECT_FALSE(read.Error.empty());
        }
        // What was kept is the sample's, in its order.
        for (const THistoryEntry& e : read.History.Entries())
            EXPECT_NE(std::find(Sample().Entries().begin(), Sample().Entries().end(), e), Sample().Entries().end());
    }
}

TEST(History, TurnsCountWhatWasPlayed) {
    // Both moves belong to one turn, so the count is 1, not 2.
    EXPECT_EQ(TurnCount(NearWinGame(1, true)), 1);
    TRecorder r;
    r.Start(NearWin(1), true);
    EXPECT_EQ(TurnCount(r.Record()), 0);
    ASSERT_TRUE(r.BeginTurn(1));
    EXPECT_EQ(TurnCount(r.Record()), 0) << "a turn begun with nothing done";
    ASSERT_TRUE(r.Act(FirstAction(1)));
    // A turn counts from its first action, without waiting for its end.
    EXPECT_EQ(TurnCount(r.Record()), 1);
}

// --- the engine's report ---

class GameFinishedTest : public EngineTest {
protected:
    // The board as the host heard of each finished game.
    std::vector<TGameState> Shown;

    void SetUp() override {
        // Copies the board at the very moment of the call; a later look at Engine.State would find
        // the new board instead. Shown[0] thus goes with Host.Finished[0]. The callback is set
        // before the game starts.
        Host.OnGameFinished = [this] { Shown.push_back(Engine.State); };
        StartGame();
    }

    // Plays the move as the side's person clicks, or as the computer's
    // steps when the side is the computer's.
    void Play(const TTurnAction& a, int32_t side) {
        // The computer's action is split into gestures, and each one's animation is run to its end
        // before the next is tried. An ASSERT here leaves only Play, not the test that called it.
        if (side == Engine.OpponentSide()) {
            for (const TGesture& g : Engine.ComputerSteps(a, side)) {
                ASSERT_TRUE(Engine.PlayComputerStep(g)) << DescribeTurnAction(a);
                RunAnimations();
            }
            return;
        }
        // Selecting is needed for the first action only; for the second the pawn is already the
        // current one.
        if (S.CurPawn != a.Pawn) SelectPawn(a.Pawn);
        if (a.Kind == TTurnActionKind::Move)
            MoveTo(a.Cell);
        else
            ADD_FAILURE() << "moves only";
    }
};

TEST_F(GameFinishedTest, AWonGameArrivesWholeBeforeTheNewBoard) {
    struct TCase {
        const char* Name;
        int32_t Winner;
        int32_t ComputerSide;
        bool Animated;
    };
    const TCase cases[] = {
        {"two people, blue wins", 1, 0, true},
        {"two people, green wins at once", 2, 0, false},
        {"the person wins against the computer", 1, 2, true},
        {"the computer wins", 2, 2, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The cases share one fixture, so what the previous one left in the host has to go before
        // the counts below mean anything.
        Host.Finished.clear();
        Shown.clear();
        Host.Messages.clear();
        Engine.SetSeats(c.ComputerSide, TSeat::Computer, Engine.OpponentBegins());
        // The last argument is true only in the last case, where side 2 is both the computer's and
        // the winner's; NearWin lets the winner begin.
        Engine.SetSeats(Engine.OpponentSide(), TSeat::Computer, c.ComputerSide == c.Winner);
        Engine.Controls.cbAnimationChecked = c.Animated;
        ASSERT_TRUE(LoadPosition(Engine, NearWin(c.Winner)));
        Play(FirstAction(c.Winner), c.Winner);
        Play(WinningMove[c.Winner], c.Winner);

        ASSERT_EQ(Host.Finished.size(), 1u);
        const FakeHost::TFinishedGame& f = Host.Finished[0];
        EXPECT_EQ(f.End, TGameEnd::Won);
        EXPECT_EQ(f.Side, c.Winner);
        // Equal to the record made without the engine, whether the moves came from clicks or from
        // the computer's steps, animated or not.
        EXPECT_EQ(f.Record, NearWinGame(c.Winner, true)) << FormatRecord(f.Record);
        EXPECT_EQ(f.MessagesBefore, 0u) << "heard before the win is told";
        EXPECT_EQ(Shown[0].GameMode, gmNoGame) << "the won board is still on show";
        // The winning pawn is 1 for blue and 3 for green, and it already stands on its home cell
        // in the copy.
        EXPECT_EQ(Shown[0].PawnCoord[c.Winner == 1 ? 1 : 3], WinningMove[c.Winner].Cell);
        EXPECT_EQ(Engine.State.GameMode, gmFreshBoard) << "then the new board";
        EXPECT_TRUE(Engine.Session.Record().Turns.empty());
    }
    Engine.SetSeats(0, TSeat::Computer, Engine.OpponentBegins());
}

TEST_F(GameFinishedTest, AnAbandonedGameArrivesWholeWhenTheNewBoardIsConfirmed) {
    struct TCase {
        const char* Name;
        bool Played;  // a game under way, or a fresh board
        int Answer;
        size_t Heard;
    };
    const TCase cases[] = {
        {"abandoned", true, mrYes, 1},
        {"kept on", true, mrNo, 0},
        {"a fresh board replaced", false, mrYes, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Host.Finished.clear();
        Shown.clear();
        ASSERT_TRUE(LoadPosition(Engine, NearWin(1)));
        if (c.Played) Play(FirstAction(1), 1);
        // Both are copied before the click, which replaces the engine's record and board when the
        // answer is yes.
        const TGameRecord before = Engine.Session.Record();
        const TGameState board = Engine.State;
        Host.Answers = {c.Answer};
        Engine.btnPlayClick();
        // Drops an answer that was not asked for, so that it cannot reach the next case's load and
        // move.
        Host.Answers.clear();
        ASSERT_EQ(Host.Finished.size(), c.Heard);
        // With nothing reported there is no element 0 in either list to look at.
        if (c.Heard == 0) continue;
        const FakeHost::TFinishedGame& f = Host.Finished[0];
        EXPECT_EQ(f.End, TGameEnd::Abandoned);
        EXPECT_EQ(f.Side, 0);
        EXPECT_EQ(f.Record, before);
        // One action in a turn that never ended: the record is handed over without being closed or
        // trimmed.
        EXPECT_EQ(f.Record, NearWinGame(1, false));
        EXPECT_EQ(Shown[0].Doors, board.Doors) << "heard before the new board is drawn";
        EXPECT_EQ(Shown[0].PawnCoord, board.PawnCoord);
        // Only the record is set and the other fields keep their defaults, so the check shows that
        // a record cut off inside a turn is accepted into the history.
        THistoryEntry e;
        e.Record = f.Record;
        EXPECT_TRUE(CheckHistoryEntry(e)) << "kept as it is";
    }
}

}  // namespace
