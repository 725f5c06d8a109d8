// Keeping a game between two runs: the save file's format, the files it
// refuses, a resumed game that plays and takes back like the one that was
// never closed, and the consistent state reached when the window closes in
// the middle of an action.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "play/Invariants.h"
#include "play/PositionIo.h"
#include "play/Resume.h"
#include "rules/SaveFile.h"

using namespace torvanel;

namespace {

// Blue's first turn: pawn 1 moved to (1,1) and turned (2,1) two steps with
// an orange pellet; its last action belongs to pawn 2. Green waits for its
// first turn.
const std::string MidGame =
    "tv1 0440110115/0332413264/4521146742/4024444102/4104210421/0421620425/0116405511/0434202241/0441514251/"
    "0000011100 b m1 c2 p11,01,98,89 y81,18,44,55,51,84,15,48 o0111,1111 1:0:M101,R211+2 -1:0:-";
// The same doors, yellow pellets and green pawns as MidGame, but in mode 3 with no pawn selected,
// every orange and red pellet held and both logs empty. It is a well-formed position in which
// nobody has begun, so the reader has to refuse it for that reason and not for its format.
const std::string FreshBoard =
    "tv1 0440110115/0332413264/4521146742/4024444102/4104210421/0421620425/0116405511/0434202241/0441514251/"
    "0000011100 b m3 c0 p10,01,98,89 y81,18,44,55,51,84,15,48 o1111,1111 0:0:- 0:0:-";

// Builds the file by hand instead of through FormatSaveFile, so the tests pin the exact bytes: a
// header line with the version, then one position line, both closed by a single line feed.
std::string SaveOf(const std::string& line) { return "torvanel-save 1\n" + line + "\n"; }

// Replaces every occurrence and gives the text back unchanged when there is none, so a case has to
// name a piece that really stands in the file. The piece looked for must not be empty, or the
// search would never run out.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        // Goes on behind the inserted text. Turning "\n" into "\r\n" puts the searched piece into
        // its own replacement, and searching from the old place would find it again forever.
        at += to.size();
    }
    return text;
}

// Blue has won: its pawns stand on green's start cells, green's elsewhere.
std::string WonGame() {
    auto p = ParsePosition(MidGame);
    // Entry 0 is a filler, since pawns count from 1. Blue's pawns 1 and 2 take (9,8) and (8,9), so
    // green's have to leave those cells or two pawns would share one.
    p->State.PawnCoord = {TPoint{}, {9, 8}, {8, 9}, {2, 2}, {3, 3}};
    return FormatPosition(*p);
}

// Checks both directions: the file gives the position its line describes, and writing that
// position gives back the same bytes, down to the last line end.
TEST(SaveFile, AGoodFileGivesItsGameAndFormatsBackToItself) {
    const std::string file = SaveOf(MidGame);
    const TSaveFileRead r = ParseSaveFile(file);
    ASSERT_EQ(r.Status, sfGame) << r.Error;
    ASSERT_TRUE(r.Position.has_value());
    EXPECT_EQ(*r.Position, *ParsePosition(MidGame));
    EXPECT_EQ(FormatSaveFile(*r.Position), file);
}

// Separates two refusals. A well-formed version number above the reader's own, up to five digits,
// means a newer file whatever its body holds; everything else is damage. The size limit comes
// before the version, so an oversized file with a version 4 header still counts as damaged.
TEST(SaveFile, BadFilesAreRefused) {
    const std::string good = SaveOf(MidGame);
    struct TCase {
        const char* Name;
        // A std::string and not a C string, because some cases hold zero bytes. Those are built
        // with an explicit length, 16 for the foreign header and 4 for " m1\0"; without it the
        // text would end at its first zero.
        std::string Bytes;
        TSaveFileStatus Status;
    };
    const TCase cases[] = {
        {"empty", "", sfDamaged},
        {"the header alone", "torvanel-save 1\n", sfDamaged},
        {"the header without its line end", "torvanel-save 1", sfDamaged},
        {"cut off before the last line end", good.substr(0, good.size() - 1), sfDamaged},
        {"cut off inside the position", good.substr(0, good.size() / 2), sfDamaged},
        {"the position twice", good + MidGame + "\n", sfDamaged},
        {"a blank line after the position", good + "\n", sfDamaged},
        {"Windows line ends", Replaced(good, "\n", "\r\n"), sfDamaged},
        {"a space after the position", SaveOf(MidGame + " "), sfDamaged},
        {"the position without the header", MidGame + "\n", sfDamaged},
        {"another program's file", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), sfDamaged},
        {"only zero bytes", std::string(300, '\0'), sfDamaged},
        {"a zero byte in the position", Replaced(good, " m1 ", std::string(" m1\0", 4)), sfDamaged},
        {"the magic in capitals", Replaced(good, "torvanel-save", "TORVANEL-SAVE"), sfDamaged},
        {"no version", Replaced(good, "torvanel-save 1", "torvanel-save"), sfDamaged},
        {"version 0", Replaced(good, "torvanel-save 1", "torvanel-save 0"), sfDamaged},
        {"version 01", Replaced(good, "torvanel-save 1", "torvanel-save 01"), sfDamaged},
        {"version +1", Replaced(good, "torvanel-save 1", "torvanel-save +1"), sfDamaged},
        {"version -1", Replaced(good, "torvanel-save 1", "torvanel-save -1"), sfDamaged},
        {"a version of six digits", Replaced(good, "torvanel-save 1", "torvanel-save 100000"), sfDamaged},
        {"version 4", Replaced(good, "torvanel-save 1", "torvanel-save 4"), sfNewer},
        {"version 4 with another body", "torvanel-save 4\ntv2 whatever comes next\nmore\n", sfNewer},
        {"version 99999", Replaced(good, "torvanel-save 1", "torvanel-save 99999"), sfNewer},
        {"too large", good + std::string(MaxSaveFileSize, ' '), sfDamaged},
        {"too large from a newer version", "torvanel-save 4\n" + std::string(MaxSaveFileSize, 'x'), sfDamaged},
        {"a broken position", SaveOf(Replaced(MidGame, "p11,01,98,89", "p11,01,98,98")), sfDamaged},
        {"a fresh board", SaveOf(FreshBoard), sfDamaged},
        {"a game that was won", SaveOf(WonGame()), sfDamaged},
    };
    // Shows that the won position passes the general check. Otherwise its case in the table could
    // be refused for an impossible position and would prove nothing about the win.
    ASSERT_TRUE(CheckPosition(*ParsePosition(WonGame()))) << "only the win makes it no game in progress";
    for (const TCase& c : cases) {
        const TSaveFileRead r = ParseSaveFile(c.Bytes);
        EXPECT_EQ(r.Status, c.Status) << c.Name << ": " << r.Error;
        EXPECT_FALSE(r.Position.has_value()) << c.Name;
        EXPECT_FALSE(r.Error.empty()) << c.Name;
    }
}

// A write that stops early leaves a beginning of the file. The loop tries each length from 0 up to
// one byte short of the whole, so even a file that lacks only its final line end must be refused.
TEST(SaveFile, EveryCutOfAGoodFileIsRefused) {
    const std::string good = SaveOf(MidGame);
    for (size_t n = 0; n < good.size(); ++n)
        EXPECT_EQ(ParseSaveFile(std::string_view(good).substr(0, n)).Status, sfDamaged) << n << " bytes";
}

// Whatever the reader accepts must be exactly what the writer would produce for that position.
// This rules out a lenient reading, such as extra spaces or a second spelling of the same game.
TEST(SaveFile, RandomDamageIsRefusedOrGivesACanonicalGame) {
    const std::string good = SaveOf(MidGame);
    // A fixed seed repeats the same 4000 cases on each run. The generator's sequence is set by the
    // standard, and plain remainders are used because the library's distributions may differ
    // between platforms.
    const uint32_t seed = 20261216;
    std::mt19937 rng(seed);
    int accepted = 0;
    for (int i = 0; i < 4000; ++i) {
        std::string bytes = good;
        const int changes = 1 + static_cast<int>(rng() % 3);
        // The new byte is drawn before its place, since an assignment evaluates its right side
        // first. Two changes of one case may hit the same byte.
        for (int k = 0; k < changes; ++k) bytes[rng() % bytes.size()] = static_cast<char>(rng() % 256);
        const TSaveFileRead r = ParseSaveFile(bytes);
        // Passes over newer files as well as damaged ones: a changed version digit can give a
        // valid higher version.
        if (r.Status != sfGame) continue;
        ++accepted;
        ASSERT_TRUE(r.Position.has_value());
        // Compares with the changed bytes, not with the good file, because the damage may have
        // turned it into another valid game. Seed and case number are enough to build the failing
        // input again.
        EXPECT_EQ(FormatSaveFile(*r.Position), bytes) << "seed " << seed << ", case " << i;
    }
    EXPECT_GT(accepted, 0) << "some damage leaves a valid game (a door digit, a cell)";
}

// Tells the two readers apart. ParseSaveFile accepts a line whose format and position are in
// order, while ReadSavedGame also refuses a log that could not be taken back on its board. An
// entry such as M101 reads as a move from (1,0) by pawn 1, and R211+2 as a turn of (2,1) by pawn
// 1, two steps.
TEST(SaveFile, ALogThatDoesNotFitItsBoardIsRefused) {
    struct TCase {
        const char* Name;
        std::string Line;
        // What ReadSavedGame should say. ParseSaveFile has to accept every line of the table, the
        // refused ones too.
        bool Resumes;
    };
    const TCase cases[] = {
        {"the log as played", MidGame, true},
        // Taking the move back would put pawn 1 onto pawn 2's cell.
        {"a move from a cell that is taken", Replaced(MidGame, "M101", "M011"), false},
        // Pawn 1 turned (2,1) from (3,1), but came there from (1,0), two cells away.
        {"a move from a cell two cells away", Replaced(MidGame, "p11,01", "p31,01"), false},
        {"a turn of a cell away from the pawn", Replaced(MidGame, "R211+2", "R551+2"), false},
        // Taking the yellow pellet back would give blue one that was never taken.
        {"a yellow pellet never picked up", Replaced(MidGame, "1:0:M101,R211+2", "2:0:M101,R211+2,Y110"), false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Without this a slip in a case's text would be refused as bad format, and the test would
        // pass without ever reaching the log.
        ASSERT_EQ(ParseSaveFile(SaveOf(c.Line)).Status, sfGame) << "the format alone takes it";
        const TSaveFileRead r = ReadSavedGame(SaveOf(c.Line));
        EXPECT_EQ(r.Status == sfGame, c.Resumes) << r.Error;
        EXPECT_EQ(r.Position.has_value(), c.Resumes);
    }
}

// The state a player sees and that Annuler works from: the position, the
// controls and what the pointer is offered.
void ExpectSameGame(const TTorvanelEngine& a, const TTorvanelEngine& b) {
    // Equal positions are not enough: labels, cursors, box widths and offered regions are held by
    // each engine beside the position, so a load that forgot to bring them up to date would show
    // only in the comparisons below.
    EXPECT_EQ(ReadPosition(a), ReadPosition(b));
    const TControls& x = a.Controls;
    const TControls& y = b.Controls;
    EXPECT_EQ(y.lNbActionsB, x.lNbActionsB);
    EXPECT_EQ(y.lNbActionsG, x.lNbActionsG);
    EXPECT_EQ(y.btnUndoEnabled, x.btnUndoEnabled);
    EXPECT_EQ(y.pbYPelletB.Cursor, x.pbYPelletB.Cursor);
    EXPECT_EQ(y.pbYPelletG.Cursor, x.pbYPelletG.Cursor);
    EXPECT_FLOAT_EQ(y.pbYPelletB.Bounds.Width, x.pbYPelletB.Bounds.Width);
    EXPECT_FLOAT_EQ(y.pbYPelletG.Bounds.Width, x.pbYPelletG.Bounds.Width);
    for (int k = 1; k <= 8; ++k) EXPECT_EQ(y.ORPellets[k].Cursor, x.ORPellets[k].Cursor) << "pellet " << k;
    // Has to stop the function, since the loop indexes the second list by the length of the first.
    ASSERT_EQ(b.ActionRegionList.size(), a.ActionRegionList.size());
    for (size_t i = 0; i < a.ActionRegionList.size(); ++i) {
        EXPECT_EQ(b.ActionRegionList[i].CellCoord, a.ActionRegionList[i].CellCoord);
        EXPECT_EQ(b.ActionRegionList[i].Move.GetState(), a.ActionRegionList[i].Move.GetState());
        EXPECT_EQ(b.ActionRegionList[i].TurnLeft.GetState(), a.ActionRegionList[i].TurnLeft.GetState());
        EXPECT_EQ(b.ActionRegionList[i].TurnRight.GetState(), a.ActionRegionList[i].TurnRight.GetState());
    }
}

class ResumeTest : public EngineTest {
protected:
    // The game in progress written to its file and read back into an engine
    // of the next run: shown, laid out, then loaded.
    void Resume(FakeHost& host, TTorvanelEngine& next) {
        // Holds nothing when there is no game worth keeping, such as a new board. A failed ASSERT
        // leaves only this helper, so callers look at HasFatalFailure before they use the next
        // engine.
        const auto kept = GameInProgress(Engine);
        ASSERT_TRUE(kept.has_value());
        const std::string file = FormatSaveFile(*kept);
        const TSaveFileRead read = ReadSavedGame(file);
        ASSERT_EQ(read.Status, sfGame) << read.Error << "\n" << file;
        // The pointer, and the animation setting below, are no part of the save file. They are
        // copied by hand so that a difference found later comes from what the file carries.
        host.Pointer = Host.Pointer;
        next.FormShow(7);
        next.Controls.cbAnimationChecked = Engine.Controls.cbAnimationChecked;
        ASSERT_TRUE(LoadPosition(next, *read.Position));
        EXPECT_TRUE(TInvariantChecker().Check(next).empty());
    }

    // A seeded random gesture of a player: a pawn, an offered move or turn,
    // a yellow pellet or an orange or red pellet used for one to three steps.
    void RandomGesture(std::mt19937& rng) {
        std::vector<TPointF> points;
        for (const auto& e : Engine.ActionRegionList) {
            // Enters a move twice against once for each turn, so that pawns get ahead. A cell
            // offering both adds four points, and half of them are the move.
            if (e.Move.IsOffered()) points.insert(points.end(), 2, MovePoint(e.CellCoord));
            if (e.TurnLeft.IsOffered()) {
                points.push_back(TurnLeftPoint(e.CellCoord));
                points.push_back(TurnRightPoint(e.CellCoord));
            }
        }
        // Out of 100 draws about 15 select a pawn, 65 click an offered point, 8 click the yellow
        // box and 12 use an orange or red pellet. With no point on offer a pawn is selected
        // instead, which also keeps the remainder by points.size() from dividing by zero.
        const unsigned op = rng() % 100;
        if (op < 15 || points.empty()) {
            SelectPawn(1 + static_cast<int>(rng() % 4));
        } else if (op < 80) {
            Click(points[rng() % points.size()]);
        } else if (op < 88) {
            Engine.pbYPelletClick(S.GameMode);
        } else {
            const int k = 1 + static_cast<int>(rng() % 8);
            Engine.rPelletClick(k);
            // The pellet is drawn from all eight, so the click may be refused, for one already
            // spent or one of the other side. Only a pellet that was really taken up is turned and
            // clicked again.
            if (Engine.PelletInUse()) {
                std::vector<TPoint> cells;
                // Collected after the pellet click, because the offers with a pellet in use need
                // not be those read at the top.
                for (const auto& e : Engine.ActionRegionList)
                    if (e.TurnLeft.IsOffered()) cells.push_back(e.CellCoord);
                const int steps = cells.empty() ? 0 : 1 + static_cast<int>(rng() % 3);
                for (int i = 0; i < steps; ++i) {
                    Click(TurnPoint(cells[rng() % cells.size()], rng() % 2 == 0));
                    RunAnimations();
                    // No clock runs in the test, so a repeat timer left on by the click is fired
                    // by hand before the next step.
                    if (Engine.Timers.tRepeat.Enabled) Engine.tRepeatTimer();
                }
                Engine.rPelletClick(k);
            }
        }
        RunAnimations();
    }
};

// Plays one long game per seed and, after every seventh gesture, resumes it in a second engine and
// takes the current log back in both. The first game is really undone too, so the walk goes on
// from there. Odd seeds play without animation, even ones with it.
TEST_F(ResumeTest, AResumedGamePlaysAndTakesBackLikeTheOneNeverClosed) {
    int resumed = 0, undone = 0;
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        std::mt19937 rng(seed);
        StartGame(seed);
        SetAnimations(seed % 2 == 0);
        for (int step = 0; step < 160; ++step) {
            RandomGesture(rng);
            if (HasFatalFailure()) return;
            if (step % 7 != 6 || !GameInProgress(Engine)) continue;
            // A new host and engine for each resume, so nothing but the file can pass between two
            // runs. The host is declared first because the engine refers to it and must be
            // destroyed before it.
            FakeHost nextHost;
            TTorvanelEngine next(nextHost);
            Resume(nextHost, next);
            if (HasFatalFailure()) return;
            ++resumed;
            ExpectSameGame(Engine, next);
            // Annuler, one click at a time, in both games.
            while (Engine.Controls.btnUndoEnabled) {
                ASSERT_TRUE(next.Controls.btnUndoEnabled);
                Undo();
                // The fixture's Undo reaches only its own engine, so the second one is clicked and
                // brought to rest directly.
                next.btnUndoClick();
                ASSERT_TRUE(BringToRest(next));
                ++undone;
                ExpectSameGame(Engine, next);
                // Stops at soft failures as well: once the two games differ, each further step
                // back would only report the same difference again.
                if (HasFailure()) return;
            }
        }
    }
    // Guards against a walk that hardly ever finds a game to resume or an action to take back,
    // which would pass without testing much.
    EXPECT_GT(resumed, 20);
    EXPECT_GT(undone, 20);
}

// A turn is handed over when the next side selects a pawn, not when the last action is spent.
// Blue's first selection makes the count 1, its three actions leave it there, and green's
// selection of pawn 3 makes it 2.
TEST_F(ResumeTest, TheHostHearsEachHandOverAndEachNewBoard) {
    StartWalledGame();
    SetAnimations(false);
    // Counted from here, since setting up the board may already have reported an ended game.
    const int ended = Host.GamesEnded;
    OpenEdge({1, 0}, {1, 1});
    OpenEdge({1, 1}, {1, 2});
    OpenEdge({0, 1}, {0, 2});
    OpenEdge({9, 8}, {9, 7});
    // OpenEdge changes the doors behind the engine's back, so the offers have to be worked out
    // again before the first click.
    Engine.ComputeActions();

    SelectPawn(1);
    EXPECT_EQ(Host.TurnsHandedOver, 1) << "blue begins";
    SelectPawn(2);
    SelectPawn(1);
    EXPECT_EQ(Host.TurnsHandedOver, 1) << "another pawn of the same turn";
    // Two actions with pawn 1 leave the third to pawn 2, so the engine changes the selection by
    // itself and (0,2) is then reached without a click on the pawn.
    MoveTo({1, 1});
    MoveTo({1, 2});
    ASSERT_EQ(S.CurPawn, 2) << "the pawn lock";
    MoveTo({0, 2});
    EXPECT_EQ(Host.TurnsHandedOver, 1) << "the budget is spent, green has not begun";
    SelectPawn(3);
    EXPECT_EQ(Host.TurnsHandedOver, 2);
    EXPECT_EQ(S.GameMode, 2);

    Host.Answers = {mrNo};
    Engine.btnPlayClick();
    EXPECT_EQ(Host.GamesEnded, ended) << "the game goes on";
    Host.Answers = {mrYes};
    Engine.btnPlayClick();
    EXPECT_EQ(Host.GamesEnded, ended + 1);
}

// Pawn 1 on (4,4), whose doors lead to (4,5) and (3,4); (4,5) and (4,4)
// have more doors so that a turn shows.
class CloseMidActionTest : public ResumeTest {
protected:
    void StartOnFourFour(bool animated) {
        StartWalledGame();
        SetAnimations(animated);
        // Pawn and doors are written straight into the state, so the selection comes last and
        // works out its offers from the finished board.
        S.PawnCoord[1] = {4, 4};
        OpenEdge({4, 4}, {4, 5});
        OpenEdge({4, 4}, {3, 4});
        OpenEdge({4, 5}, {5, 5});
        OpenEdge({4, 4}, {5, 4});
        SelectPawn(1);
        Checker.Check(Engine);
    }

    // Steps the running timer and animation n times, as the window would.
    void Step(int n) {
        // Stops after n steps wherever the action stands, unlike RunAnimations, which runs it to
        // its end. The cases use this to close the window halfway.
        TEngineClock clock(Engine);
        for (int i = 0; i < n; ++i) clock.Step();
    }

    // Presses on a turn point and keeps the button down.
    void Hold(TPointF p) {
        Hover(p);
        Press(p);
    }

    TInvariantChecker Checker;
};

// Each case stops at a different point of an action, then BringToRest has to finish it as if the
// window had stayed open. The result is checked against the expected log, budget and pellets, then
// saved and resumed.
TEST_F(CloseMidActionTest, ClosingInTheMiddleOfAnActionKeepsTheStateAfterIt) {
    struct TCase {
        const char* Name;
        bool Animated;
        std::function<void()> Act;
        // An entry holds the kind, the cell, the pawn and the pellet steps, 0 for a plain action.
        // A move names the cell it left, so going from (4,4) to (4,5) is logged with (4,4).
        std::vector<TAction> Log;  // blue's log once the action is over
        uint8_t Pellets;           // blue's pellets still held, a bit each for 1..4
    };
    const TPoint a{4, 4}, b{4, 5};
    const TCase cases[] = {
        {"a move halfway",
         true,
         [&] {
             Click(MovePoint(b));
             Step(4);
         },
         {{ActionMove, a, 1, 0}},
         0b1111},
        {"a turn before its angle runs",
         true,
         [&] {
             Click(TurnRightPoint(b));
             Step(1);
         },
         {{ActionTurnRight, b, 1, 0}},
         0b1111},
        {"a turn while its angle runs",
         true,
         [&] {
             Click(TurnLeftPoint(b));
             Step(3);
             ASSERT_TRUE(Engine.Timers.aRotate.Running);
         },
         {{ActionTurnLeft, b, 1, 0}},
         0b1111},
        {"a turn after its angle",
         true,
         [&] {
             Click(TurnLeftPoint(b));
             Step(5);
             ASSERT_TRUE(Engine.Timers.tRotate.Enabled);
         },
         {{ActionTurnLeft, b, 1, 0}},
         0b1111},
        {"an orange pellet picked, no step yet", true, [&] { Engine.rPelletClick(1); }, {}, 0b1111},
        {"an orange pellet held for a second step",
         true,
         [&] {
             Engine.rPelletClick(1);
             Hold(TurnRightPoint(b));
             Step(3);
             ASSERT_TRUE(Engine.Timers.aRotate.Running);
             // Ends the first turn by hand with the button still down, which starts the second.
             // Closing now completes that second turn and begins no third, hence two steps in the
             // log.
             Engine.aRotateFinish();
             ASSERT_TRUE(Engine.Timers.aRotate.Running) << "the held button turns once more";
         },
         {{ActionTurnRight, b, 1, 2}},
         0b1101},  // the use takes the last pellet of the pair, whichever is clicked
        {"an orange pellet after one step, button up",
         false,
         [&] {
             // A single orange step is logged with its step count but costs no pellet, so all four
             // are still held once the use is ended.
             Engine.rPelletClick(2);
             Click(TurnLeftPoint(b));
         },
         {{ActionTurnLeft, b, 1, 1}},
         0b1111},
        {"a red pellet's held series without animation",
         false,
         [&] {
             Engine.rPelletClick(3);
             Hold(TurnRightPoint(a));
             ASSERT_TRUE(Engine.Timers.tRepeat.Enabled);
             // The press made the first turn at once and this tick makes the second. Pellet 3 was
             // clicked, yet the pair's last one, 4, is spent.
             Engine.tRepeatTimer();
         },
         {{ActionTurnRight, a, 1, 2}},
         0b0111},
        {"a red pellet turned round to where it began",
         false,
         [&] {
             // One step right and one left cancel out, so the use leaves no log entry, spends no
             // action and keeps the pellet.
             Engine.rPelletClick(3);
             Click(TurnRightPoint(a));
             Click(TurnLeftPoint(a));
         },
         {},
         0b1111},
        {"a move being taken back",
         true,
         [&] {
             MoveTo(b);
             // The undo has begun, so coming to rest must complete it and not restore the move:
             // the log ends up empty with three actions left.
             Engine.btnUndoClick();
             Step(3);
             ASSERT_TRUE(Engine.Animating);
         },
         {},
         0b1111},
        {"a turn being taken back",
         true,
         [&] {
             TurnRight(b);
             Engine.btnUndoClick();
             Step(3);
             ASSERT_TRUE(Engine.Timers.aRotate.Running);
         },
         {},
         0b1111},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The checker is a member shared by all cases; a new one keeps anything it remembers of
        // the last board out of this one.
        Checker = TInvariantChecker();
        StartOnFourFour(c.Animated);
        c.Act();
        // An ASSERT inside a case's lambda leaves only the lambda, so the test has to look for the
        // failure itself.
        if (HasFatalFailure()) return;
        EXPECT_FALSE(EngineAtRest(Engine)) << "the case closes in the middle of something";

        ASSERT_TRUE(BringToRest(Engine));
        EXPECT_TRUE(EngineAtRest(Engine));
        const auto broken = Checker.Check(Engine);
        EXPECT_TRUE(broken.empty()) << (broken.empty() ? "" : broken[0]);
        EXPECT_EQ(Log(1), c.Log);
        EXPECT_EQ(Side(1).RemainingActions, 3 - int(c.Log.size()));
        // Bit k-1 stands for pellet k. For 0b1101, pellet 2 tests 0b0010 and finds it clear, so
        // that pellet must be gone.
        for (int k = 1; k <= 4; ++k) EXPECT_EQ(Engine.State.ORPellets[k], bool(c.Pellets & (1 << (k - 1))));

        const auto kept = GameInProgress(Engine);
        ASSERT_TRUE(kept.has_value());
        std::string why;
        EXPECT_TRUE(CheckPosition(*kept, &why)) << why;
        FakeHost nextHost;
        TTorvanelEngine next(nextHost);
        Resume(nextHost, next);
        if (HasFatalFailure()) return;
        EXPECT_EQ(ReadPosition(next), kept);
        ExpectSameGame(Engine, next);
    }
}

TEST_F(CloseMidActionTest, ClosingDuringTheWinningMoveKeepsNothing) {
    StartWalledGame();
    SetAnimations(true);
    // Pawn 2 already stands on (8,9) and pawn 1 is one door away from (9,8), so a single move
    // wins.
    S.PawnCoord = {TPoint{}, {9, 7}, {8, 9}, {2, 2}, {3, 3}};
    OpenEdge({9, 7}, {9, 8});
    SelectPawn(1);
    const int ended = Host.GamesEnded;
    Click(MovePoint({9, 8}));
    Step(5);
    ASSERT_TRUE(GameInProgress(Engine) == std::nullopt) << "nothing to keep while the pawn moves";

    // Finishing the move also tells the win and draws the new board, which is no game in progress
    // either, so nothing is kept before or after.
    ASSERT_TRUE(BringToRest(Engine));
    EXPECT_EQ(S.GameMode, 3) << "the win gives a new board";
    EXPECT_EQ(Host.GamesEnded, ended + 1);
    EXPECT_FALSE(GameInProgress(Engine).has_value());
}

}  // namespace
