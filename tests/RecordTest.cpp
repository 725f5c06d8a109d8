// The record of a game: its text, the faults its reader names by line and
// column, the record the engine keeps through "Annuler", and the saved game
// that holds it.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "play/PositionIo.h"
#include "play/Resume.h"
#include "rules/NewBoard.h"
#include "rules/Record.h"
#include "rules/SaveFile.h"

using namespace torvanel;

namespace {

// A fresh board, blue to begin, and the first turn blue plays on it: pawn 1
// moves to (1,1) and turns (2,1) two steps right with an orange pellet.
const std::string FreshBoard =
    "tv1 0440110115/0332413264/4521146742/4024444102/4104210421/0421620425/0116405511/0434202241/0441514251/"
    "0000011100 b m3 c0 p10,01,98,89 y81,18,44,55,51,84,15,48 o1111,1111 0:0:- 0:0:-";
// Blue's first turn half played, as a game kept in version 1.
const std::string MidTurn =
    "tv1 0440110115/0332413264/4521146742/4024444102/4104210421/0421620425/0116405511/0434202241/0441514251/"
    "0000011100 b m1 c1 p10,01,98,89 y81,18,44,55,51,84,15,48 o1111,1111 2:0:L111 -1:0:-";
// The line of blue's turn ends in a line feed like the others, which the reader insists on. Cases
// below cut this text or replace parts of it, so its columns matter: the turn line is 44
// characters long.
const std::string Example = "torvanel-record 1\n" + FreshBoard + "\nb: pawn 1 move (1,1); pawn 1 orange (2,1) +2\n";

// Replaces the first occurrence. When from is not found the text comes back unchanged, so a
// misspelt from leaves a case testing the intact text.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// A game played at random at rules level on a board with about half its
// doors closed and the red pellets used up, so that pawns get boxed in and
// actions are given up: hand-overs, every action kind, late yellow pellets.
TRecorder RandomGame(uint32_t seed, int actions) {
    TDoorGrid doors{};
    TRandom rng(seed);
    DrawNewDoors(doors, rng);
    if (seed % 2 == 0) {
        // Random(8) gives a mask of three bits, and the masking can clear bits but not set them: a
        // cell of 6 masked with 3 becomes 2, one bit fewer.
        for (auto& row : doors)
            for (uint8_t& cell : row) cell &= uint8_t(rng.Random(8));
    }
    // Blue, side 1, begins unless the seed is a multiple of 3: seed 7 gives 1 + 0, seed 9 gives 1
    // + 1.
    TPosition start = FreshPosition(doors, 1 + int32_t(seed % 3 == 0));
    // Yellow pellets are put close to the two corners the pawns start from, so that random play
    // picks some up. Entry 0 is a filler, as the pellets count from 1.
    static constexpr TPoint Near[9] = {{0, 0}, {1, 1}, {2, 0}, {1, 2}, {2, 1}, {8, 8}, {7, 9}, {8, 7}, {7, 8}};
    for (int i = 1; i <= 8; ++i) start.State.YPelletsCoord[i] = Near[i];
    if (seed % 2 == 0)
        for (const int k : {3, 4, 7, 8}) start.State.ORPellets[k] = false;
    TRecorder r;
    r.Start(start);
    // The C++ standard fixes the numbers of mt19937, and the modulo picks below keep a seed's
    // choices the same on each platform, which the standard distributions do not promise. Adding
    // or moving a call of pick changes the game of a seed, and tests below rely on what seeds 7
    // and 9 give.
    std::mt19937 pick(seed);
    for (int i = 0; i < actions; ++i) {
        const TPosition& p = r.Position();
        const int32_t mode = p.State.GameMode;
        if (mode == 0) break;
        // Mode 3 has no side at play yet. In the other case the turn of mode is over and Side
        // already names the next: what is left is a yellow pellet spent late or the hand-over.
        // These passes count towards actions too.
        if (mode == 3 || p.Side != mode) {
            // A late yellow pellet now and then, else the hand-over.
            if (mode != 3 && p.State.Players[mode].NbYPellets > 0 && pick() % 3 == 0)
                EXPECT_TRUE(r.Act({TTurnActionKind::Yellow}));
            else
                EXPECT_TRUE(r.BeginTurn(p.Side));
            continue;
        }
        const std::vector<TTurnAction> offered = TurnActions(p);
        // Leaves before the modulo below, which would divide by zero.
        if (offered.empty()) break;
        std::string why;
        const TTurnAction a = offered[pick() % offered.size()];
        // What TurnActions offers, Act has to accept; a refusal here means the two disagree on the
        // rules.
        EXPECT_TRUE(r.Act(a, &why)) << DescribeTurnAction(a) << ": " << why;
    }
    return r;
}

TEST(Record, TheExampleReadsAsWrittenAndReplaysToTheTurnPlayed) {
    TRecordError error;
    const auto r = ParseRecord(Example, &error);
    ASSERT_TRUE(r) << error.Line << ":" << error.Column << " " << error.Reason;
    ASSERT_EQ(r->Turns.size(), 1u);
    EXPECT_EQ(r->Turns[0].Side, 1);
    ASSERT_EQ(r->Turns[0].Entries.size(), 2u);
    EXPECT_EQ(r->Turns[0].Entries[1].Action, (TTurnAction{TTurnActionKind::Orange, 1, {2, 1}, 2}));
    EXPECT_EQ(FormatRecord(*r), Example);
    const auto end = ReplayRecord(*r);
    ASSERT_TRUE(end);
    const TPosition fresh = *ParsePosition(FreshBoard);
    const TGameState& s = end->State;
    EXPECT_EQ(s.GameMode, 1);
    EXPECT_EQ(s.PawnCoord[1], (TPoint{1, 1}));
    // +2 is two turns to the right, the same as calling RotateCellDoors twice with false on the
    // fresh cell.
    EXPECT_EQ(GetCellDoors(s.Doors, {2, 1}),
              RotateCellDoors(RotateCellDoors(GetCellDoors(fresh.State.Doors, {2, 1}), false), false));
    // Blue began with 3 actions; the move and the pellet took one each.
    EXPECT_EQ(s.Players[1].RemainingActions, 1);
    // The move entry holds (1,0), the cell pawn 1 left, not (1,1) where it went, so the list tells
    // where an undo has to put it back.
    EXPECT_EQ(s.Players[1].Actions, (TActionList{{ActionMove, {1, 0}, 1, 0}, {ActionTurnRight, {2, 1}, 1, 2}}));
    EXPECT_EQ(PelletsHeld(*end, 1, 0), 1) << "one orange pellet used up";
}

TEST(Record, RandomGamesWriteReadBackAndReplay) {
    // Tallies over the whole run. They fail the test if the random games stop reaching these parts
    // of the format, which the comparisons alone would not notice.
    int givenUpAtStart = 0, yellow = 0, pellets = 0;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        const TRecorder game = RandomGame(seed, 400);
        const TGameRecord& r = game.Record();
        const std::string text = FormatRecord(r);
        TRecordError error;
        const auto back = ParseRecord(text, &error);
        ASSERT_TRUE(back) << "seed " << seed << ", " << error.Line << ":" << error.Column << " " << error.Reason << "\n"
                          << text;
        // Three comparisons, as each can fail alone: the record read back, its text written once
        // more, and the position the replay ends on against the one the recorder reached.
        EXPECT_EQ(*back, r) << "seed " << seed;
        EXPECT_EQ(FormatRecord(*back), text) << "seed " << seed;
        const auto end = ReplayRecord(*back);
        ASSERT_TRUE(end) << "seed " << seed;
        EXPECT_EQ(*end, game.Position()) << "seed " << seed;
        for (const TRecordTurn& t : r.Turns) {
            givenUpAtStart += t.GivenUpAtStart > 0;
            for (const TRecordEntry& e : t.Entries) {
                yellow += e.Action.Kind == TTurnActionKind::Yellow;
                pellets += e.Action.Kind == TTurnActionKind::Orange || e.Action.Kind == TTurnActionKind::Red;
            }
        }
    }
    // The games went through what the text has to say.
    EXPECT_GT(givenUpAtStart, 0);
    EXPECT_GT(yellow, 0);
    EXPECT_GT(pellets, 0);
}

TEST(Record, TheReaderNamesTheLineAndColumnOfEachFault) {
    const std::string head = "torvanel-record 1\n" + FreshBoard + "\n";
    struct TCase {
        const char* Name;
        std::string Text;
        // Both count from 1. After "b: " the first action starts at column 4; "pawn 1 move (1,1)"
        // is 17 characters long, so a fault right after it is at column 21. A wrong action is
        // named by its first character, a text cut off by the column after its last.
        int32_t Line, Column;
        const char* Reason;  // a part of the reason
    };
    const TCase cases[] = {
        {"empty", "", 1, 1, "empty"},
        {"another header", Replaced(Example, "record 1", "record 2"), 1, 1, "torvanel-record 1"},
        {"the header alone, cut off", "torvanel-record 1", 1, 18, "does not end"},
        {"no position", "torvanel-record 1\n", 2, 1, "no starting position"},
        {"a broken position", Replaced(Example, " m3 ", " m4 "), 2, 1, "starting position"},
        {"no side", head + "pawn 1 move (1,1)\n", 3, 1, "\"b:\" or \"g:\""},
        {"no space after the side", head + "b:pawn 1 move (1,1)\n", 3, 3, "\" \""},
        {"no separator", head + "b: pawn 1 move (1,1) pawn 1 turn left (2,1)\n", 3, 21, "\"; \""},
        {"a space at the end", head + "b: pawn 1 move (1,1) \n", 3, 21, "\"; \""},
        {"Windows line ends", Replaced(Example, "+2\n", "+2\r\n"), 3, 45, "\"; \""},
        {"an unknown action", head + "b: pawn 1 jump (1,1)\n", 3, 4, "expected an action"},
        {"a cell of two digits", head + "b: pawn 1 move (10,1)\n", 3, 4, "expected an action"},
        {"a pellet use without steps", head + "b: pawn 1 orange (2,1)\n", 3, 4, "expected an action"},
        {"a pellet use of no step", head + "b: pawn 1 orange (2,1) +0\n", 3, 4, "expected an action"},
        {"a pellet use of six steps", head + "b: pawn 1 orange (2,1) +6\n", 3, 4, "1 to 5 steps"},
        {"the other side's pawn", head + "b: pawn 3 move (8,8)\n", 3, 4, "pawn 3 is not blue's"},
        {"no such pawn", head + "b: pawn 5 move (1,1)\n", 3, 4, "pawn 5 is not blue's"},
        {"a move through a wall", head + "b: pawn 1 move (0,0)\n", 3, 4, "cannot move there"},
        {"a red pellet on a neighbour", head + "b: pawn 1 red (1,1) +1\n", 3, 4, "own cell"},
        {"a yellow pellet not held", head + "b: yellow\n", 3, 4, "holds no yellow pellet"},
        {"the pawn lock", head + "b: pawn 1 turn left (1,1); pawn 1 turn right (1,1); pawn 1 move (1,1)\n", 3, 53,
         "pawn lock hands the last action to pawn 2"},
        {"actions given up where none are", head + "b: given up 2\n", 3, 4, "no action is given up here"},
        {"the other side begins", head + "g: pawn 3 move (8,8)\n", 3, 1, "for blue to begin"},
        {"a hand-over too early", Example + "g:\n", 4, 1, "blue still has actions"},
        {"the turn twice", Example + "b:\n", 4, 1, "blue's turn is under way"},
        {"the last line cut off", Example.substr(0, Example.size() - 1), 3, 45, "does not end"},
    };
    for (const TCase& c : cases) {
        TRecordError error;
        EXPECT_FALSE(ParseRecord(c.Text, &error)) << c.Name;
        EXPECT_EQ(error.Line, c.Line) << c.Name << ": " << error.Reason;
        EXPECT_EQ(error.Column, c.Column) << c.Name << ": " << error.Reason;
        EXPECT_NE(error.Reason.find(c.Reason), std::string::npos) << c.Name << ": " << error.Reason;
    }
}

TEST(Record, GivenUpActionsAreWrittenWhereTheRulesGiveThemUp) {
    // A game where a turn is given up as it begins, its line made to say
    // nothing of it, or another count.
    for (uint32_t seed = 2;; seed += 2) {
        // Even seeds have the boards with closed doors, where pawns get boxed in. The bound turns
        // a search that finds nothing into a failure instead of an endless loop.
        ASSERT_LT(seed, 400u) << "no action given up";
        const TGameRecord r = RandomGame(seed, 400).Record();
        const std::string text = FormatRecord(r);
        // The colon ties the match to the start of a turn line; actions given up after an entry
        // are not what is looked for.
        const size_t at = text.find(": given up ");
        if (at == std::string::npos) continue;
        const size_t end = text.find_first_of(";\n", at + 2);
        // ": given up " is 11 characters long, so the count starts at at + 11 and runs to the ";"
        // or the line end.
        const std::string count = text.substr(at + 11, end - at - 11);
        const int32_t line = int32_t(std::count(text.begin(), text.begin() + at, '\n')) + 1;
        // at is the colon. In "b: given up 2" it lies 2 after the line feed before the line, so
        // column is 2 and column + 2 is 4, where "given" starts.
        const int32_t column = int32_t(at - text.rfind('\n', at));
        TRecordError error;
        // Drops the phrase but keeps the line well formed: "b: given up 1; pawn..." becomes "b:
        // pawn...", and "b: given up 3" becomes "b:".
        const std::string without =
            text.substr(0, at + 1) + (text[end] == ';' ? " " + text.substr(end + 2) : text.substr(end));
        EXPECT_FALSE(ParseRecord(without, &error));
        EXPECT_EQ(error.Line, line);
        EXPECT_NE(error.Reason.find("given up " + count), std::string::npos) << error.Reason;
        const std::string other = count == "1" ? "2" : "1";
        EXPECT_FALSE(ParseRecord(text.substr(0, at + 11) + other + text.substr(end), &error));
        EXPECT_EQ(error.Line, line);
        EXPECT_EQ(error.Column, column + 2);
        EXPECT_NE(error.Reason.find(count + " actions are given up here"), std::string::npos) << error.Reason;
        break;
    }
}

// The engine's record, played through its entry points, animated and not.
class RecordEngineTest : public EngineTest {
protected:
    // Plays the first action the rules offer the side to play, by its
    // gestures.
    TTurnAction PlayFirstOffered() {
        const auto p = ReadPosition(Engine, 1);
        // EXPECT_ here, as the ASSERT_ macros cannot be used in a function that returns a value.
        EXPECT_TRUE(p);
        const std::vector<TTurnAction> offered = TurnActions(*p);
        EXPECT_FALSE(offered.empty());
        const int32_t side = PositionToPlay(*p).State.GameMode;
        // ComputerSteps and PlayComputerStep play for a computer's seat, so the side is given one
        // for this action and the seat is taken back afterwards.
        Engine.SetSeats(side, TSeat::Computer, Engine.OpponentBegins());
        for (const TGesture& step : Engine.ComputerSteps(offered.front(), side)) {
            EXPECT_TRUE(Engine.PlayComputerStep(step));
            // Each gesture has to be finished before the next one, or it would land on a board
            // still moving.
            RunAnimations();
        }
        Engine.SetSeats(0, TSeat::Computer, Engine.OpponentBegins());
        return offered.front();
    }
};

TEST_F(RecordEngineTest, AnnulerTakesTheActionOutOfTheRecordAndTellsTheHost) {
    for (const bool animated : {true, false}) {
        SCOPED_TRACE(animated ? "animated" : "at once");
        StartGame(animated ? 3 : 4);
        SetAnimations(animated);
        Host.Done.clear();
        Host.TakenBack.clear();
        std::vector<TTurnAction> played;
        for (int i = 0; i < 3; ++i) played.push_back(PlayFirstOffered());
        EXPECT_EQ(Host.Done, played);
        const TGameRecord whole = Engine.Session.Record();
        ASSERT_EQ(whole.Turns.size(), 1u);
        ASSERT_EQ(whole.Turns[0].Entries.size(), 3u);
        Undo();
        Undo();
        // Newest first: the third action is taken back before the second.
        EXPECT_EQ(Host.TakenBack, (std::vector<TTurnAction>{played[2], played[1]}));
        const TGameRecord left = Engine.Session.Record();
        ASSERT_EQ(left.Turns.size(), 1u);
        ASSERT_EQ(left.Turns[0].Entries.size(), 1u);
        EXPECT_EQ(left.Turns[0].Entries[0], whole.Turns[0].Entries[0]);
        EXPECT_EQ(ByActions(*ReadPosition(Engine)), ByActions(*ReplayRecord(Engine.Session.Record())));
        // Played again, the record is the whole one once more.
        played.resize(1);
        // PlayFirstOffered goes by the position, so after two undos it finds the same two actions
        // again.
        for (int i = 0; i < 2; ++i) played.push_back(PlayFirstOffered());
        EXPECT_EQ(Engine.Session.Record(), whole);
    }
}

TEST_F(RecordEngineTest, ANewBoardStartsAFreshRecord) {
    StartGame(5);
    PlayFirstOffered();
    ASSERT_FALSE(Engine.Session.Record().Turns.empty());
    Host.Answers.push_back(mrYes);
    Engine.btnPlayClick();
    EXPECT_TRUE(Engine.Session.Record().Turns.empty());
    EXPECT_EQ(Engine.Session.Record().Start.State.Doors, S.Doors);
    EXPECT_EQ(Engine.Session.Record().Start.State.GameMode, 3);
}

// A game kept in version 1 has no history: its record starts at its
// position, and "Annuler" moves that start back entry by entry.
TEST_F(RecordEngineTest, AVersion1GameStartsItsRecordAtItsPosition) {
    const TSaveFileRead read = ParseSaveFile("torvanel-save 1\n" + MidTurn + "\n");
    ASSERT_EQ(read.Status, sfGame) << read.Error;
    EXPECT_EQ(read.Version, 1);
    ASSERT_TRUE(read.Record);
    EXPECT_EQ(*read.Record, (TGameRecord{*read.Position, {}}));

    StartGame(1);
    ASSERT_TRUE(LoadPosition(Engine, *read.Position));
    EXPECT_EQ(Engine.Session.Record(), *read.Record);
    SetAnimations(false);
    // The record has no turn to shorten, so its start is what changes. MidTurn has blue with 2
    // actions left and one entry in the list; taking it back leaves an empty list and 2 + 1 = 3
    // actions.
    Undo();
    EXPECT_TRUE(Engine.Session.Record().Turns.empty());
    EXPECT_EQ(ByActions(Engine.Session.Record().Start), ByActions(*ReadPosition(Engine)));
    EXPECT_TRUE(Engine.Session.Record().Start.State.Players[1].Actions.empty());
    EXPECT_EQ(Engine.Session.Record().Start.State.Players[1].RemainingActions, 3);
}

TEST(Record, AVersion2FileKeepsTheWholeGame) {
    const TRecorder game = RandomGame(7, 60);
    const TPosition& now = game.Position();
    ASSERT_TRUE(IsGameInProgress(now));
    const std::string file = FormatSaveFile(now, game.Record());
    EXPECT_EQ(file.substr(0, 16), "torvanel-save 2\n");
    const TSaveFileRead read = ParseSaveFile(file);
    ASSERT_EQ(read.Status, sfGame) << read.Error;
    EXPECT_EQ(read.Version, 2);
    EXPECT_EQ(*read.Position, now);
    EXPECT_EQ(*read.Record, game.Record());
    EXPECT_EQ(FormatSaveFile(*read.Position, *read.Record), file);

    // A record kept beside another position is not written; the file holds
    // one that starts at the position.
    const TGameRecord other = RandomGame(9, 60).Record();
    // Seed 9 plays on another board, so its record does not end at now.
    const TSaveFileRead alone = ParseSaveFile(FormatSaveFile(now, other));
    ASSERT_EQ(alone.Status, sfGame) << alone.Error;
    EXPECT_EQ(*alone.Record, (TGameRecord{now, {}}));
}

TEST(Record, ADamagedVersion2FileIsRefusedInOneLine) {
    const TRecorder game = RandomGame(7, 60);
    const std::string file = FormatSaveFile(game.Position(), game.Record());
    const std::string position = FormatPosition(game.Position());
    const size_t recordAt = file.find("torvanel-record");
    // The line feed before blue's first turn, or green's if blue has none. Seed 7 lets blue begin,
    // so this is the first turn of the game.
    const size_t firstTurn =
        file.find("\nb:", recordAt) != std::string::npos ? file.find("\nb:", recordAt) : file.find("\ng:", recordAt);
    ASSERT_NE(firstTurn, std::string::npos);
    struct TCase {
        const char* Name;
        std::string Bytes;
        const char* Error;
    };
    const TCase cases[] = {
        {"no record", "torvanel-save 2\n" + position + "\n", "record, line 3"},
        {"a version 1 record header", Replaced(file, "torvanel-record 1", "torvanel-record 0"), "record, line 3"},
        {"a turn cut out", file.substr(0, firstTurn + 1) + file.substr(file.find('\n', firstTurn + 1) + 1),
         "record, line"},
        {"a record of another game", "torvanel-save 2\n" + position + "\n" + FormatRecord(RandomGame(9, 60).Record()),
         "does not lead to the position"},
        {"cut off", file.substr(0, file.size() - 3), "cut off"},
    };
    for (const TCase& c : cases) {
        const TSaveFileRead r = ParseSaveFile(c.Bytes);
        EXPECT_EQ(r.Status, sfDamaged) << c.Name;
        // Neither part is handed out, even where the position line by itself could be read.
        EXPECT_FALSE(r.Position || r.Record) << c.Name;
        EXPECT_NE(r.Error.find(c.Error), std::string::npos) << c.Name << ": " << r.Error;
        EXPECT_EQ(r.Error.find('\n'), std::string::npos) << c.Name << ": " << r.Error;
    }
}

}  // namespace
