// The one-line position format: round trips through real games, loading
// into the engine, and the lines that must be rejected.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "play/Invariants.h"
#include "play/PositionIo.h"
#include "rules/Position.h"

using namespace torvanel;

namespace {

// A mid-game line: blue has one action left after three actions of pawn 1
// and a yellow pellet spent, so pawn 2 is selected; blue holds one more
// yellow pellet and used one orange pellet for two turns; green waits for
// its first turn.
const std::string MidGame =
    "tv1 0440110115/0332413264/4521146742/4024444102/4104210421/0421620425/0116405511/0434202241/0441514251/"
    "0000011100 b m1 c2 p12,01,98,89 y-81,18,44,55,51,84,15,48 o0111,1111 1:1:M101,R221,R221+2,Y120-6 -1:0:-";

// Only the first match is replaced, so a pattern needs enough context to hit the intended field,
// as " -1:0:-" does. A pattern that isn't found records a failure and returns the text unchanged;
// otherwise a case would go on testing a line nobody had altered.
std::string Replaced(const std::string& text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << "no '" << from << "' in the line";
    if (at == std::string::npos) return text;
    return text.substr(0, at) + to + text.substr(at + from.size());
}

// What a game reached by playing has shown, to make sure the round trips
// went through every kind of field.
struct TSeen {
    // The flags are only ever set with |=, so one TSeen can collect across several games, and a
    // kind of field counts once a single position has shown it.
    bool ModeFresh = false, ModeBlue = false, ModeGreen = false;
    bool PickUp = false, PelletTurns = false, YellowEntry = false, PelletUsed = false, Lock = false;
};

// PlayRandomly produces positions and CheckRoundTrip judges them; the caller joins the two through
// the atRest callback. The fixture's engine is the one played, while CheckRoundTrip builds a
// second engine of its own for loading, so checking doesn't disturb the game.
class PositionTest : public EngineTest {
protected:
    // Plays a seeded random game through the window's gestures: pawn
    // selections, moves and turns, yellow, orange and red pellets, undo.
    // atRest runs before every gesture.
    void PlayRandomly(uint32_t seed, int steps, const std::function<void(int step)>& atRest) {
        // mt19937 gives the same sequence for the same seed on every platform, so the seed in a
        // failure message is enough to replay a game. Adding or removing a draw changes the rest
        // of that game.
        std::mt19937 rng(seed);
        auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
        StartGame(seed);
        // Of seeds 1 to 12, the multiples of 3 play animated and the even ones get the nearby
        // pellets, so 6 and 12 combine both settings and 1, 5, 7 and 11 have neither.
        SetAnimations(seed % 3 == 0);
        if (seed % 2 == 0) {
            // Yellow pellets next to the start cells, to be picked up early.
            static constexpr TPoint Near[9] = {{0, 0}, {1, 1}, {2, 0}, {1, 2}, {2, 1}, {8, 8}, {7, 9}, {8, 7}, {7, 8}};
            // Pellets are numbered from 1, so Near[0] is padding that is never read. The state is
            // written directly, before the first gesture.
            for (int i = 1; i <= 8; ++i) S.YPelletsCoord[i] = Near[i];
        }
        for (int step = 0; step < steps; ++step) {
            // The callback sees the state left by the previous gesture, starting with the
            // untouched board at step 0. The state after the last gesture isn't passed to it.
            atRest(step);
            // A failed ASSERT only returns from the function it stands in, here the callback or
            // UsePellet, so the loop has to look for the failure itself and stop.
            if (HasFatalFailure()) return;
            const unsigned op = rng() % 100;
            // Moves are twice as likely as turns.
            std::vector<TPointF> points;
            // The offers change with the gestures, so the candidate points are gathered again at
            // each step.
            for (const auto& e : Engine.ActionRegionList) {
                // The weight is per point: a cell offering both a move and turns adds four
                // entries, two for the move and one for each turning direction.
                if (e.Move.IsOffered()) points.insert(points.end(), 2, MovePoint(e.CellCoord));
                if (e.TurnLeft.IsOffered()) {
                    points.push_back(TurnLeftPoint(e.CellCoord));
                    points.push_back(TurnRightPoint(e.CellCoord));
                }
            }
            // The thresholds split 100 draws into 15 pawn selections, 60 clicks on an offered
            // point, 7 yellow pellets, 10 orange or red pellets and 8 undos. With no point on
            // offer, every draw becomes a selection, which also keeps pick from taking a remainder
            // by zero.
            if (op < 15 || points.empty()) {
                SelectPawn(1 + static_cast<int>(pick(4)));
            } else if (op < 75) {
                Click(points[pick(points.size())]);
            } else if (op < 82) {
                // Modes 1 and 2 carry the same numbers as the sides blue and green, so the mode
                // picks whose yellow box is clicked.
                Engine.pbYPelletClick(S.GameMode);
            } else if (op < 92) {
                UsePellet(1 + static_cast<int>(pick(8)), rng);
            } else {
                Engine.btnUndoClick();
            }
            // Running the animations out brings the engine to rest, which the next atRest call
            // relies on: ReadPosition gives nothing while an action is under way.
            RunAnimations();
        }
    }

    // Clicks pellet k and, when that starts its use, turns one offered cell
    // one to seven single steps, then clicks the pellet again.
    void UsePellet(int k, std::mt19937& rng) {
        // The pellet may already be used up or not be usable now, so PelletInUse decides whether
        // the click started anything. If it didn't, the gesture ends here without effect on the
        // steps that follow.
        Engine.rPelletClick(k);
        if (!Engine.PelletInUse()) return;
        std::vector<TPoint> cells;
        for (const auto& e : Engine.ActionRegionList)
            if (e.TurnLeft.IsOffered()) cells.push_back(e.CellCoord);
        // Besides checking the rule, the ASSERT keeps the remainder below from dividing by zero.
        // PlayRandomly notices the fatal failure at its next step.
        ASSERT_FALSE(cells.empty()) << "a usable pellet offers a cell to turn";
        const TPoint cell = cells[rng() % cells.size()];
        // The remainder is 0 to 6, so the loop makes 1 to 7 clicks.
        const int steps = 1 + static_cast<int>(rng() % 7);
        for (int i = 0; i < steps; ++i) {
            // The direction is drawn anew for each click, so steps can cancel out: one left and
            // one right leave the cell as it was.
            Click(TurnPoint(cell, rng() % 2 == 0));
            RunAnimations();
            // Without animation the released button ends the repeat at its next tick.
            if (Engine.Timers.tRepeat.Enabled) Engine.tRepeatTimer();
        }
        // The same click that started the use now ends it, so the next gesture doesn't begin with
        // this pellet still in use.
        Engine.rPelletClick(k);
    }

    // The engine's position formats and parses back to itself, and loaded
    // into another engine gives the same position and the same controls.
    void CheckRoundTrip(int freshSide, TSeen& seen) {
        // freshSide names the side to play on a fresh board. Both reads below get the same value,
        // since otherwise two equal fresh boards could differ in that one field.
        const auto pos = ReadPosition(Engine, freshSide);
        ASSERT_TRUE(pos.has_value()) << "the engine is at rest in a game";
        const std::string text = FormatPosition(*pos);
        // The trace adds the line to the failures reported from here on, so a failing position can
        // be copied straight into a test of its own.
        SCOPED_TRACE(text);
        std::string why;
        EXPECT_TRUE(CheckPosition(*pos, &why)) << why;
        const auto parsed = ParsePosition(text, &why);
        ASSERT_TRUE(parsed.has_value()) << why;
        // The two comparisons catch different losses: this one a field that the text drops or
        // alters, the next one a second spelling of the same position.
        EXPECT_EQ(*parsed, *pos);
        EXPECT_EQ(FormatPosition(*parsed), text);

        // The host is declared before the engine built on it, so it is destroyed after it.
        FakeHost host;
        TTorvanelEngine other(host);
        other.FormShow(99);
        // The other engine needs a game of its own under way before a position can replace it.
        other.btnPlayClick();
        // What gets loaded is the parsed position and not the one read from the engine, so the
        // comparisons below cover the whole way through the text.
        ASSERT_TRUE(LoadPosition(other, *parsed));
        // ReadPosition returns an optional, and an empty one compares unequal to a position, so a
        // failed read shows up here without a separate test.
        EXPECT_EQ(ReadPosition(other, freshSide), *pos);
        // The state alone isn't enough: loading also has to bring the labels, cursors, box widths
        // and offered actions to what playing produced.
        const TControls& a = Engine.Controls;
        const TControls& b = other.Controls;
        EXPECT_EQ(b.lNbActionsB, a.lNbActionsB);
        EXPECT_EQ(b.lNbActionsG, a.lNbActionsG);
        EXPECT_EQ(b.btnUndoEnabled, a.btnUndoEnabled);
        for (int k = 1; k <= 8; ++k) EXPECT_EQ(b.ORPellets[k].Cursor, a.ORPellets[k].Cursor) << "pellet " << k;
        if (S.GameMode != 3) {
            // A new board leaves the yellow boxes' cursors as the last game left them.
            EXPECT_EQ(b.pbYPelletB.Cursor, a.pbYPelletB.Cursor);
            EXPECT_EQ(b.pbYPelletG.Cursor, a.pbYPelletG.Cursor);
        }
        EXPECT_FLOAT_EQ(b.pbYPelletB.Bounds.Width, a.pbYPelletB.Bounds.Width);
        EXPECT_FLOAT_EQ(b.pbYPelletG.Bounds.Width, a.pbYPelletG.Bounds.Width);
        // The sizes are asserted because the loop indexes both lists with the same i. The cells
        // are compared pairwise, so the order of the regions has to agree too.
        ASSERT_EQ(other.ActionRegionList.size(), Engine.ActionRegionList.size());
        for (size_t i = 0; i < Engine.ActionRegionList.size(); ++i) {
            const auto& x = Engine.ActionRegionList[i];
            const auto& y = other.ActionRegionList[i];
            EXPECT_EQ(y.CellCoord, x.CellCoord);
            EXPECT_EQ(y.Move.GetState(), x.Move.GetState());
            EXPECT_EQ(y.TurnLeft.GetState(), x.TurnLeft.GetState());
        }

        seen.ModeFresh |= S.GameMode == 3;
        seen.ModeBlue |= S.GameMode == 1;
        seen.ModeGreen |= S.GameMode == 2;
        // An entry of ORPellets is true while the pellet can still be used, hence the negation.
        for (int k = 1; k <= 8; ++k) seen.PelletUsed |= !pos->State.ORPellets[k];
        for (int side = 1; side <= 2; ++side)
            for (const TAction& e : S.Players[side].Actions) {
                // The Pellet field of a log entry depends on its action: 1 in a move marks a
                // yellow pellet picked up, while in a turn it counts the steps, so a value above 1
                // there is a multiple turn.
                seen.PickUp |= e.Action == ActionMove && e.Pellet == 1;
                seen.PelletTurns |= e.Action != ActionMove && e.Action != ActionYPellet && e.Pellet > 1;
                seen.YellowEntry |= e.Action == ActionYPellet;
            }
        // Mode 3, the fresh board, has no side in play, so the mode can serve as an index into
        // Players only when it is 1 or 2.
        if (S.GameMode == 1 || S.GameMode == 2) {
            const TPlayer& p = S.Players[S.GameMode];
            // The lock matters with one action left, so a reference pawn found earlier in the turn
            // isn't counted.
            seen.Lock |= p.RemainingActions == 1 && LockReferencePawn(p.Actions).has_value();
        }
    }
};

}  // namespace

// Checks the engine's start position against one built from the doors alone. Either side may open
// a fresh board, so both are tried on the same game.
TEST_F(PositionTest, AFreshBoardOfTheEngineIsTheFreshPositionOfItsDoors) {
    for (const uint32_t seed : {1u, 2u, 7u}) {
        SCOPED_TRACE(seed);
        StartGame(seed);
        const TDoorGrid doors = BoardDoors(Engine.BoardNumber());
        for (const int side : {1, 2}) EXPECT_EQ(ReadPosition(Engine, side), FreshPosition(doors, side));
    }
    // The board of number 1 is the board of seed 1.
    Engine.PlayBoard(1);
    // The line is spelled out in full to pin the format itself. A round trip alone would still
    // pass if formatting and parsing changed in the same way.
    EXPECT_EQ(FormatPosition(*ReadPosition(Engine, 1)),
              "tv1 0440110115/0332413264/4521146742/4024444102/4104210421/0421620425/0116405511/0434202241/"
              "0441514251/0000011100 b m3 c0 p10,01,98,89 y81,18,44,55,51,84,15,48 o1111,1111 0:0:- 0:0:-");
}

TEST_F(PositionTest, EveryPositionOfPlayedGamesRoundTripsAndLoadsIntoAnotherEngine) {
    // One record serves the twelve games, so it is enough that each kind of field turns up in one
    // of them.
    TSeen seen;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        // Up to 12 games of 250 steps give 3000 round trips. The side for a fresh board alternates
        // with the step: 1 on even steps, 2 on odd ones.
        PlayRandomly(seed, 250, [&](int step) { CheckRoundTrip(1 + step % 2, seen); });
        if (HasFatalFailure()) return;
    }
    // Without these checks the test could pass on games that never reached the fields it is meant
    // to cover, for instance after a change to the odds in PlayRandomly.
    EXPECT_TRUE(seen.ModeFresh && seen.ModeBlue && seen.ModeGreen);
    EXPECT_TRUE(seen.PickUp) << "a move onto a yellow pellet";
    EXPECT_TRUE(seen.PelletTurns) << "an orange or red pellet turning more than once";
    EXPECT_TRUE(seen.YellowEntry) << "a spent yellow pellet";
    EXPECT_TRUE(seen.PelletUsed) << "an orange or red pellet used up";
    EXPECT_TRUE(seen.Lock) << "a position under the pawn lock";
}

TEST_F(PositionTest, ALoadedPositionPlaysOnLikeThePlayedOne) {
    // Blue's last action belongs to pawn 2; after it, green's first turn
    // has four actions.
    const auto pos = ParsePosition(MidGame);
    ASSERT_TRUE(pos.has_value());
    StartGame(1);
    SetAnimations(false);
    ASSERT_TRUE(LoadPosition(Engine, *pos));
    // The 1 is the first number of blue's "1:1:..." in the line; undo is enabled because the
    // loaded log has entries to take back.
    EXPECT_EQ(Engine.Controls.lNbActionsB, "1");
    EXPECT_TRUE(Engine.Controls.btnUndoEnabled);
    Hover(PawnPoint(1));
    EXPECT_EQ(Engine.PendingAction.Action, ActionNone) << "the pawn lock bars pawn 1";

    // Pawn 2 stands on (0,1), so this opens the way for its move to (0,2). The doors are changed
    // behind the engine's back, and without ComputeActions it would still offer what the old doors
    // allowed.
    OpenEdge({0, 1}, {0, 2});
    Engine.ComputeActions();
    MoveTo({0, 2});
    EXPECT_EQ(S.PawnCoord[2], (TPoint{0, 2}));
    // The move uses the one action left, 1 to 0, and leaves no pawn selected; green's turn begins
    // only with the selection of pawn 3.
    EXPECT_EQ(Side(1).RemainingActions, 0);
    EXPECT_EQ(S.CurPawn, 0);
    SelectPawn(3);
    EXPECT_EQ(S.GameMode, 2);
    EXPECT_EQ(Side(2).RemainingActions, 4);

    Undo();  // green has nothing to take back
    EXPECT_EQ(Side(2).RemainingActions, 4);
}

TEST_F(PositionTest, UndoTakesBackTheActionsOfALoadedLog) {
    const auto pos = ParsePosition(MidGame);
    ASSERT_TRUE(pos.has_value());
    StartGame(1);
    SetAnimations(false);
    ASSERT_TRUE(LoadPosition(Engine, *pos));
    // Log entries name cell and pawn, so R221 and R221+2 are turns of cell (2,2) by pawn 1. The
    // loaded doors already include them, and they have to be noted before undoing starts.
    const uint8_t turned = GetCellDoors(S.Doors, {2, 2});

    Undo();  // the yellow pellet: one action less, the pellet back in the box
    EXPECT_EQ(Side(1).RemainingActions, 0);
    EXPECT_EQ(Side(1).NbYPellets, 2);
    Undo();  // two turns with an orange pellet: the pellet comes back
    EXPECT_EQ(GetCellDoors(S.Doors, {2, 2}), RotateCellDoors(RotateCellDoors(turned, true), true));
    EXPECT_TRUE(Engine.State.ORPellets[1]);
    // Blue's actions go from 1 to 0 with the pellet's undo and back to 1 with the turn's. Two of
    // the four entries are gone, leaving M101 and R221.
    EXPECT_EQ(Side(1).RemainingActions, 1);
    EXPECT_EQ(Log(1).size(), 2u);
}

TEST_F(PositionTest, ThePositionIsNotReadOrLoadedDuringAnActionOrWithoutAGame) {
    const auto pos = ParsePosition(MidGame);
    ASSERT_TRUE(pos.has_value());
    EXPECT_FALSE(ReadPosition(Engine).has_value()) << "no game yet";

    StartGame(1);
    // Animation is what makes the middle of an action observable here: the click starts the move,
    // and it stays unfinished until RunAnimations.
    SetAnimations(true);
    ASSERT_TRUE(LoadPosition(Engine, *pos));
    OpenEdge({0, 1}, {0, 2});
    Engine.ComputeActions();
    Click(MovePoint({0, 2}));
    ASSERT_TRUE(Engine.Animating);
    EXPECT_FALSE(ReadPosition(Engine).has_value());
    EXPECT_FALSE(LoadPosition(Engine, *pos));
    RunAnimations();
    EXPECT_TRUE(ReadPosition(Engine).has_value());

    // Pawn 4 is put on the cell of pawn 3. The position is broken in memory because ParsePosition
    // would already refuse such a line, and here LoadPosition has to do the refusing.
    TPosition broken = *pos;
    broken.State.PawnCoord[4] = broken.State.PawnCoord[3];
    // Two empty optionals would also compare equal; the check above that a position can be read
    // again is what gives the later comparison its meaning.
    const auto before = ReadPosition(Engine);
    EXPECT_FALSE(LoadPosition(Engine, broken));
    EXPECT_EQ(ReadPosition(Engine), before) << "a rejected position changes nothing";
}

TEST(PositionFormat, MalformedLinesAreRejected) {
    // The cases are mostly MidGame with one change, so the unchanged line has to be accepted and
    // canonical first. Otherwise they could be rejected for a reason they share.
    ASSERT_TRUE(ParsePosition(MidGame).has_value());
    ASSERT_EQ(FormatPosition(*ParsePosition(MidGame)), MidGame);
    // The version tag is part of the pattern so that the replacement lands on the first door row.
    const std::string d0 = "tv1 0440110115/";
    struct TCase {
        const char* Name;
        // A std::string and not a C string, because one case ends in a NUL character that has to
        // count as part of the text.
        std::string Text;
    };
    const TCase cases[] =
        {
            {"empty", ""},
            {"the tag alone", "tv1"},
            {"another version", Replaced(MidGame, "tv1 ", "tv2 ")},
            {"a leading space", " " + MidGame},
            {"a trailing space", MidGame + " "},
            {"a trailing newline", MidGame + "\n"},
            {"a trailing NUL", MidGame + std::string(1, '\0')},
            {"two spaces", Replaced(MidGame, " b ", "  b ")},
            {"a door digit 8", Replaced(MidGame, d0, "tv1 8440110115/")},
            {"a door letter", Replaced(MidGame, d0, "tv1 a440110115/")},
            {"a short door row", Replaced(MidGame, d0, "tv1 044011011/")},
            {"a long door row", Replaced(MidGame, d0, "tv1 04401101150/")},
            {"rows without '/'", Replaced(MidGame, d0, "tv1 0440110115")},
            {"a missing door row", Replaced(MidGame, "/0000011100", "")},
            {"side x", Replaced(MidGame, " b m1", " x m1")},
            {"side in capitals", Replaced(MidGame, " b m1", " B m1")},
            {"mode 0", Replaced(MidGame, " m1 ", " m0 ")},
            {"mode 4", Replaced(MidGame, " m1 ", " m4 ")},
            {"mode 12", Replaced(MidGame, " m1 ", " m12 ")},
            {"selected pawn 5", Replaced(MidGame, " c2 ", " c5 ")},
            {"selected pawn -1", Replaced(MidGame, " c2 ", " c-1 ")},
            {"a pawn on cut-off (0,0)", Replaced(MidGame, " p12,", " p00,")},
            {"a pawn on cut-off (9,9)", Replaced(MidGame, ",89 ", ",99 ")},
            {"two pawns on one cell", Replaced(MidGame, " p12,01,", " p12,12,")},
            {"three pawns", Replaced(MidGame, ",98,89 ", ",98 ")},
            {"five pawns", Replaced(MidGame, ",98,89 ", ",98,89,55 ")},
            {"a one-digit cell", Replaced(MidGame, " p12,", " p1,")},
            {"a cell with a sign", Replaced(MidGame, " p12,", " p-12,")},
            {"seven yellow pellets", Replaced(MidGame, ",15,48 ", ",15 ")},
            {"nine yellow pellets", Replaced(MidGame, ",15,48 ", ",15,48,33 ")},
            {"a yellow pellet at X 0", Replaced(MidGame, ",15,48 ", ",05,48 ")},
            {"a taken yellow pellet at X 0", Replaced(MidGame, ",15,48 ", ",-05,48 ")},
            {"two yellow pellets on one cell", Replaced(MidGame, ",15,48 ", ",15,15 ")},
            {"a taken pellet on the cell of another", Replaced(MidGame, ",15,48 ", ",15,-15 ")},
            {"a doubled minus", Replaced(MidGame, " y-81,", " y--81,")},
            {"a yellow pellet off the board", Replaced(MidGame, ",15,48 ", ",15,99 ")},
            {"seven orange and red pellets", Replaced(MidGame, " o0111,1111 ", " o011,1111 ")},
            {"a pellet digit 2", Replaced(MidGame, " o0111,1111 ", " o0112,1111 ")},
            {"pellets without ','", Replaced(MidGame, " o0111,1111 ", " o01111111 ")},
            {"a missing side", Replaced(MidGame, " -1:0:-", "")},
            {"a third side", MidGame + " 0:0:-"},
            {"remaining 13", Replaced(MidGame, " 1:1:M", " 13:1:M")},
            {"remaining with a leading zero", Replaced(MidGame, " 1:1:M", " 01:1:M")},
            {"remaining +1", Replaced(MidGame, " 1:1:M", " +1:1:M")},
            {"remaining -0", Replaced(MidGame, " -1:0:-", " -0:0:-")},
            {"remaining -2 for the side waiting", Replaced(MidGame, " -1:0:-", " -2:0:-")},
            {"the side waiting holding actions", Replaced(MidGame, " -1:0:-", " 1:0:-")},
            {"a huge number", Replaced(MidGame, " -1:0:-", " 99999999999:0:-")},
            {"nine yellow pellets held", Replaced(MidGame, " 1:1:M", " 1:9:M")},
            {"more yellow pellets held than taken", Replaced(MidGame, " -1:0:-", " -1:1:-")},
            {"a missing ':'", Replaced(MidGame, " -1:0:-", " -1:0-")},
            {"an empty log", Replaced(MidGame, " -1:0:-", " -1:0:")},
            {"an unknown entry", Replaced(MidGame, "M101,", "X101,")},
            {"a select entry", Replaced(MidGame, "M101,", "S101,")},
            {"a lower-case entry", Replaced(MidGame, "M101,", "m101,")},
            {"an entry without a pawn", Replaced(MidGame, "M101,", "M10,")},
            {"a pawn 5 in an entry", Replaced(MidGame, "M101,", "M105,")},
            {"green's pawn in blue's log", Replaced(MidGame, "M101,", "M103,")},
            {"a move by no pawn", Replaced(MidGame, "M101,", "M100,")},
            {"a move from off the board", Replaced(MidGame, "M101,", "M001,")},
            {"a move picking up two", Replaced(MidGame, "M101,", "M101+2,")},
            {"a turn of a rim cell", Replaced(MidGame, "R221+2", "R021")},
            {"a turn of six steps", Replaced(MidGame, "R221+2", "R221+6")},
            {"a turn counted backwards", Replaced(MidGame, "R221+2", "R221-2")},
            {"a count +0", Replaced(MidGame, "R221+2", "R221+0")},
            {"a count with a leading zero", Replaced(MidGame, "R221+2", "R221+02")},
            {"a count -0", Replaced(MidGame, "Y120-6", "Y120-0")},
            {"a count without digits", Replaced(MidGame, "Y120-6", "Y120-")},
            {"a count too large", Replaced(MidGame, "Y120-6", "Y120-10000")},
            {"a doubled sign", Replaced(MidGame, "Y120-6", "Y120+-6")},
            {"a trailing ','", Replaced(MidGame, "Y120-6", "Y120-6,")},
            {"two ',' in a row", Replaced(MidGame, "M101,", "M101,,")},
            {"a log of 21 entries", Replaced(
                                        MidGame, " -1:0:-",
                                        " -1:0:Y000" +
                                            [] {
                                                std::string s;
                                                // Twenty repeats after the leading "Y000" make 21
                                                // entries.
                                                for (int i = 0; i < 20; ++i) s += ",Y000";
                                                return s;
                                            }())},
            {"the side not the one to play", Replaced(MidGame, " b m1", " g m1")},
            {"the lock barred pawn selected", Replaced(MidGame, " c2 ", " c1 ")},
            {"no pawn selected under the lock", Replaced(MidGame, " c2 ", " c0 ")},
            {"a selected pawn of the other side", Replaced(MidGame, " c2 ", " c3 ")},
            {"a fresh board with a log", Replaced(MidGame, " m1 c2 ", " m3 c0 ")},
            {"actions given up while one is left", Replaced(MidGame, "Y120-6 ", "Y120-6:1 ")},
            {"no actions given up, written", Replaced(MidGame, " -1:0:-", " -1:0:-:0")},
            {"actions given up with a leading zero", Replaced(MidGame, " -1:0:-", " -1:0:-:01")},
            // Found by fuzzing: a yellow pellet bought here gave a position
            // with actions both left and given up.
            {"more actions left and yellow pellets held than a turn holds",
             "tv1 0455211645/0520126440/0016543040/4112244001/0460244140/0442611103/0400200054/4001175143/"
             "1001124031/0010001010 g m2 c4 p15,18,12,65 y-11,-20,-12,-70,-88,39,-74,78 o0011,0011 "
             "0:1:L122,M112+1,Y001,M061+1,Y001,M211 12:2:L884+2"},
            // Read by the perft tool, then refused by the engine's
            // invariants once loaded: five actions on a first turn with an
            // empty log.
            {"a budget that is no turn's",
             "tv1 0424012414/0742246114/4114221002/0443110242/0154241421/0100245011/0141141104/4201212052/"
             "0700142241/0010000100 b m1 c2 p10,01,98,89 y81,18,44,55,51,84,15,48 o1111,1111 5:0:- -1:0:-"},
            {"actions given up while a pawn can act",
             "tv1 1677761316/0000460312/0540422401/4020201000/0130500001/0000401004/0001002000/0000101000/"
             "0000111101/0000001000 g m1 c0 p10,01,98,89 y81,18,44,55,51,84,-15,48 o1100,1100 0:1:-:3 -1:0:-"},
        };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string why;
        EXPECT_FALSE(ParsePosition(c.Text, &why).has_value()) << c.Text;
        EXPECT_FALSE(why.empty()) << "a rejection says why";
    }
}

// The position check and the engine's invariants are one rule: a line the
// check reads holds the invariants once loaded. Yellow pellets may lie on
// any cells of the board (tests and the fuzzer's placed boards use other
// cells than the start cells); play only takes them from there.
TEST_F(PositionTest, WhatTheCheckReadsHoldsTheInvariantsOnceLoaded) {
    // The common part ends after the pawns with its space, so a case adds the yellow pellets, the
    // orange and red pellets and the two sides.
    const std::string board =
        "tv1 0424012414/0742246114/4114221002/0443110242/0154241421/0100245011/0141141104/4201212052/0700142241/"
        "0010000100 b m1 c2 p10,01,98,89 ";
    struct TCase {
        const char* Name;
        std::string Text;
        bool Read;
    };
    const TCase cases[] = {
        {"a first turn begun", board + "y81,18,44,55,51,84,15,48 o1111,1111 3:0:- -1:0:-", true},
        {"five actions on a first turn", board + "y81,18,44,55,51,84,15,48 o1111,1111 5:0:- -1:0:-", false},
        {"two actions and an empty log", board + "y81,18,44,55,51,84,15,48 o1111,1111 2:0:- -1:0:-", false},
        {"a yellow pellet on another cell", board + "y33,18,44,55,51,84,15,48 o1111,1111 3:0:- -1:0:-", true},
        {"the mid-game line", MidGame, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string why;
        const auto p = ParsePosition(c.Text, &why);
        // Reading is checked against the expectation in both directions; a line that was rightly
        // refused has nothing to load and is skipped.
        ASSERT_EQ(p.has_value(), c.Read) << why;
        if (!p) continue;
        StartGame(1);
        ASSERT_TRUE(LoadPosition(Engine, *p));
        // A new checker for each case keeps anything it remembers about one board from affecting
        // the next. BoardLoaded comes before Check, and each broken invariant is reported as its
        // own failure.
        TInvariantChecker checker;
        checker.BoardLoaded();
        for (const std::string& f : checker.Check(Engine)) ADD_FAILURE() << f;
    }
}

namespace {

// Blue's turn under way on a board with every door closed and its red
// pellets used up: neither of its pawns can act.
TPosition BoxedInBlue(int32_t remaining, int32_t givenUp) {
    // Starting from a fresh position leaves the pawns on their start cells and the logs empty;
    // only what makes blue's turn under way is then changed.
    TPosition p = FreshPosition(TDoorGrid{}, 1);
    p.State.GameMode = gmBlue;
    p.State.Players[1].RemainingActions = remaining;
    p.State.Players[1].Passed = givenUp;
    p.State.Players[2].RemainingActions = -1;
    p.State.ORPellets[3] = p.State.ORPellets[4] = false;
    // The side to play is derived from the state, so this has to follow the changes above. Set
    // earlier, it could disagree with the mode and the remaining actions.
    p.Side = NextSide(p.State);
    return p;
}

}  // namespace

TEST(PositionCheck, ActionsRemainOnlyWhileAPawnCanAct) {
    struct TCase {
        const char* Name;
        TPosition Position;
        bool Valid;
    };
    // Blue gets one of its two red pellets back, which separates holding a pellet from being able
    // to use it.
    TPosition redHeld = BoxedInBlue(4, 0);
    redHeld.State.ORPellets[4] = true;
    const TCase cases[] = {
        {"four actions left, no pawn that can act", BoxedInBlue(4, 0), false},
        {"one action left, no pawn that can act", BoxedInBlue(1, 0), false},
        {"the four actions given up", BoxedInBlue(0, 4), true},
        // A red pellet turns a pawn's own cell only inside the turning area,
        // and both start cells are on its rim.
        {"a red pellet held, no pawn that can act", redHeld, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string why;
        EXPECT_EQ(CheckPosition(c.Position, &why), c.Valid) << why;
        // The same verdict is required by way of the text, so the line format can't let in a
        // position that the check refuses.
        EXPECT_EQ(ParsePosition(FormatPosition(c.Position)).has_value(), c.Valid);
        if (!c.Valid) {
            // The exact reason is compared so that a case doesn't pass by being refused over some
            // other field. It comes from CheckPosition, as the parse above isn't given the string.
            EXPECT_EQ(why, "actions left and no pawn that can act");
        }
    }
}

TEST(PositionFormat, RandomDamageIsRejectedOrGivesACanonicalLine) {
    // Every accepted line formats back to itself; nothing else is accepted.
    std::mt19937 rng(2024);
    // Counts the damaged lines that still parse, since only those reach the two checks in the
    // loop.
    int accepted = 0;
    for (int i = 0; i < 20000; ++i) {
        std::string text = MidGame;
        const int edits = 1 + static_cast<int>(rng() % 4);
        // Cutting at position 0 or erasing can empty the line, and the remainder in the next
        // statement needs a nonzero size.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const size_t at = rng() % text.size();
            switch (rng() % 4) {
            case 0:
                // Any byte value can appear here, NUL and non-ASCII included.
                text[at] = static_cast<char>(rng() % 256);
                break;
            case 1:
                // These are 27 characters the format itself uses, so the damage more often stays
                // close to a readable line. The divisor has to match the string's length: index 27
                // would be its terminating NUL.
                text[at] = "0123456789-+,:/ bgmcpyoLRMY"[rng() % 27];
                break;
            case 2:
                // Erasing stops at the end of the string, so a count reaching past it does no
                // harm.
                text.erase(at, 1 + rng() % 3);
                break;
            default:
                text.resize(at);
                break;
            }
        }
        const auto pos = ParsePosition(text);
        if (!pos) continue;
        ++accepted;
        EXPECT_EQ(FormatPosition(*pos), text);
        EXPECT_TRUE(CheckPosition(*pos));
    }
    // If nothing were accepted, the loop would have tested rejection only and the canonical form
    // not once.
    EXPECT_GT(accepted, 0) << "some damage only changes a value";
}
