// Board numbers: the generator's draws, the number's text, the board of each
// number, and the engine drawing boards from numbers.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

#include "EngineFixture.h"
#include "play/Messages.h"
#include "play/PositionIo.h"
#include "rules/BoardNumber.h"
#include "rules/Position.h"
#include "rules/Record.h"
#include "rules/SaveFile.h"

using namespace torvanel;

namespace {

// The first eight draws of Random(n) after a seed, as GNU libstdc++'s
// uniform_int_distribution over mt19937 made them. 1500000001 rejects about
// a third of the generator's outputs, so the rejection's count is pinned
// too: a wrong one shifts every later draw.
struct TDrawCase {
    uint32_t Seed;
    // Draws run from 0 to N - 1, so N = 1 gives nothing but zeros.
    int32_t N;
    std::array<int32_t, 8> Draws;
};
// A draw scales the generator's output to the range: with seed 1 the first is 1 of 3, 3 of 8 and
// 417021 of 999999, each about 0.417 of the range, rounded down. Under 1500000001 the first draw,
// 1080486734, lies at 0.7203 of its range, the place of the third draw under 999999 (720323), so
// two outputs were rejected before it.
const TDrawCase DrawCases[] = {
    {1u, 1, {0, 0, 0, 0, 0, 0, 0, 0}},
    {1u, 2, {0, 1, 1, 1, 0, 0, 0, 1}},
    {1u, 3, {1, 2, 2, 2, 0, 0, 0, 2}},
    {1u, 8, {3, 7, 5, 7, 0, 1, 2, 7}},
    {1u, 999999, {417021, 997183, 720323, 932556, 114, 128124, 302332, 999039}},
    {1u, 1500000001, {1080486734, 1398836042, 171571, 192186671, 453498851, 220133838, 354133464, 138507893}},
    {1u, 2147483647, {895547922, 2141438068, 1546885061, 2002651683, 245631, 275145156, 649254245, 2145423169}},
    {42u, 2, {0, 1, 1, 0, 1, 1, 1, 1}},
    {42u, 3, {1, 2, 2, 0, 2, 2, 1, 1}},
    {42u, 8, {2, 6, 7, 1, 5, 6, 4, 4}},
    {42u, 999999, {374539, 796542, 950713, 183434, 731993, 779690, 598657, 596849}},
    {42u, 1500000001, {561810171, 275152181, 1169536496, 895275242, 234027957, 668749136, 233991785, 149962380}},
    {5489u, 3, {2, 0, 2, 2, 0, 2, 2, 0}},
    {5489u, 8, {6, 1, 7, 6, 1, 7, 7, 1}},
    {5489u, 1500000001, {1222085538, 1252512885, 190480217, 1453301657, 1370063784, 331551064, 948538875, 462250575}},
    {4294967295u, 3, {0, 0, 2, 1, 2, 1, 2, 2}},
    {4294967295u, 8, {0, 0, 7, 4, 6, 4, 6, 6}},
    {4294967295u, 999999, {97631, 111606, 912381, 562692, 789034, 526320, 780002, 770613}},
    {4294967295u,
     1500000001,
     {146448043, 1368574266, 844040061, 1183552954, 789481960, 1155922113, 26909516, 425342481}},
};

// The board of each number as the tv1 line writes its doors, row Y = 0
// first. These stay as they are in every later version.
struct TBoardCase {
    TBoardNumber Number;
    // Ten groups of ten digits, one group a row and one digit a cell, in the form that DoorsText
    // cuts out.
    const char* Doors;
};
// PlayBoardDealsThatBoardAndDrawsNothing takes the board of 482913 from here as entry 6, so
// inserting a row before it means changing that index too.
const TBoardCase BoardCases[] = {
    {1,
     "0440110115/0332413264/4521146742/4024444102/4104210421/0421620425/0116405511/0434202241/0441514251/0000011100"},
    {2,
     "0402221120/0512212100/0442402044/0020124121/0101122021/4214012142/4221421242/4204240240/0224111141/0011100000"},
    {7,
     "0442431022/0134124411/0416026650/4143240112/4421201102/4121022422/4444122142/0105105241/4112512151/0101111000"},
    {42,
     "0434220210/4540431112/4122121624/0112413050/4220202201/4106042241/0222740002/4021021044/0004225241/0010110110"},
    {1000,
     "0403140111/4524514011/0341424042/4124404150/4241034201/0231204004/4145450242/4241421556/4040044741/0111011000"},
    {123456,
     "0464452400/0312144100/0142141711/0122021411/4113304414/4442301452/4112271025/4212102121/0442115551/0011110000"},
    {482913,
     "0444001406/4644214432/0202101041/0001216442/4111422212/4442601224/4310114001/4211254464/4522120240/0111110000"},
    {999999,
     "0414044140/4644105040/0200211001/0420144514/0262005241/4011301210/0416411121/0624012054/0440042040/0000100010"},
};

// Compares boards through the text of the position line. The side passed to FreshPosition does not
// matter, since all that follows the doors is cut off. The second argument of substr is a length,
// hence the subtraction of the 4 characters skipped.
std::string DoorsText(const TDoorGrid& doors) {
    const std::string line = FormatPosition(FreshPosition(doors, sdBlue));
    // "tv1 <doors> ...".
    return line.substr(4, line.find(' ', 4) - 4);
}

}  // namespace

TEST(BoardNumberDraws, RandomReducesAsThePinnedTable) {
    for (const TDrawCase& c : DrawCases) {
        SCOPED_TRACE(::testing::Message() << "seed " << c.Seed << ", Random(" << c.N << ")");
        TRandom rng(c.Seed);
        for (size_t i = 0; i < c.Draws.size(); ++i) EXPECT_EQ(rng.Random(c.N), c.Draws[i]) << "draw " << i;
    }
}

#ifdef __GLIBCXX__
// Where the C++ library is GNU libstdc++, its own distribution is at hand:
// every draw, rejections included, is the same.
TEST(BoardNumberDraws, RandomDrawsAsLibstdcxx) {
    // The powers of two divide 2^32 evenly and need no rejection. 1500000001 fits into it twice
    // and leaves 1294967294 outputs over, about 30 in 100, which have to be drawn again.
    const int32_t ranges[] = {1, 2, 3, 7, 8, 10, 999999, 1 << 30, 1500000001, 2147483647};
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        for (const int32_t n : ranges) {
            TRandom ours(seed);
            std::mt19937 theirs(seed);
            // This distribution includes both bounds, whereas Random(n) stops at n - 1.
            std::uniform_int_distribution<int32_t> dist(0, n - 1);
            for (int i = 0; i < 40; ++i)
                ASSERT_EQ(ours.Random(n), dist(theirs)) << "seed " << seed << ", Random(" << n << "), draw " << i;
        }
    }
}
#endif

// If a number came to stand for another board, saved games carrying it would be refused, because
// the reader compares the number with the record's first board.
TEST(BoardNumberBoards, EachNumberGivesItsPinnedBoard) {
    for (const TBoardCase& c : BoardCases) EXPECT_EQ(DoorsText(BoardDoors(c.Number)), c.Doors) << "board " << c.Number;
}

// BoardDoors may make no draw of its own before DrawNewDoors. Numbers 99 and 765432 are not in the
// pinned table, so this reaches beyond it.
TEST(BoardNumberBoards, ANumberIsTheSeedOfTheGenerator) {
    for (const TBoardNumber n : {1u, 99u, 765432u}) {
        TRandom rng(n);
        TDoorGrid doors{};
        DrawNewDoors(doors, rng);
        EXPECT_EQ(BoardDoors(n), doors) << "board " << n;
    }
}

TEST(BoardNumberText, RoundTrips) {
    for (const TBoardNumber n : {1u, 9u, 10u, 482913u, 100000u, MaxBoardNumber}) {
        const std::string text = FormatBoardNumber(n);
        EXPECT_EQ(ParseBoardNumber(text), n) << text;
    }
    // The round trip alone would let padding through, because the parser accepts leading zeros and
    // outer spaces, so the exact text is checked too.
    EXPECT_EQ(FormatBoardNumber(482913), "482913");
}

TEST(BoardNumberText, ReadsOrRefuses) {
    struct TCase {
        const char* Text;
        std::optional<TBoardNumber> Number;
        // Compared for refused texts only; accepted rows carry bnEmpty as a filler.
        TBoardNumberFault Fault;
    };
    // Outer spaces, tabs and leading zeros are accepted, an inner space is not. Characters are
    // judged before size: the long run of nines is out of range, but the same run followed by x is
    // not digits. That run does not fit in 32 bits, so it must not wrap round to a valid number.
    const TCase cases[] = {
        {"1", 1, bnEmpty},
        {"482913", 482913, bnEmpty},
        {"999999", 999999, bnEmpty},
        {" 42\t", 42, bnEmpty},
        {"007", 7, bnEmpty},
        {"", std::nullopt, bnEmpty},
        {"  \t ", std::nullopt, bnEmpty},
        {"0", std::nullopt, bnOutOfRange},
        {"000", std::nullopt, bnOutOfRange},
        {"1000000", std::nullopt, bnOutOfRange},
        {"99999999999999999999", std::nullopt, bnOutOfRange},
        {"-5", std::nullopt, bnNotDigits},
        {"+5", std::nullopt, bnNotDigits},
        {"12 34", std::nullopt, bnNotDigits},
        {"12a", std::nullopt, bnNotDigits},
        {"99999999999999999999x", std::nullopt, bnNotDigits},
        {"0x10", std::nullopt, bnNotDigits},
        {"1e3", std::nullopt, bnNotDigits},
        {"\xd9\xa3", std::nullopt, bnNotDigits},  // an Arabic-Indic three
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << '"' << c.Text << '"');
        TBoardNumberFault fault = bnEmpty;
        EXPECT_EQ(ParseBoardNumber(c.Text, &fault), c.Number);
        if (!c.Number) {
            EXPECT_EQ(fault, c.Fault);
        }
    }
}

class BoardNumberEngine : public EngineTest {};

TEST_F(BoardNumberEngine, JouerDrawsTheNumberThenItsBoard) {
    Engine.FormShow(7);
    EXPECT_EQ(Engine.BoardNumber(), NoBoardNumber) << "no board yet";
    // Starts from the seed given to FormShow and repeats just the number draws. The two stay in
    // step over five games only if a click takes exactly what DrawBoardNumber takes; doors drawn
    // from the engine's own generator would upset the next game's number.
    TRandom mirror(7);
    for (int game = 0; game < 5; ++game) {
        Engine.btnPlayClick();
        const TBoardNumber n = DrawBoardNumber(mirror);
        EXPECT_EQ(Engine.BoardNumber(), n) << "game " << game;
        EXPECT_EQ(S.Doors, BoardDoors(n)) << "game " << game;
    }
}

TEST_F(BoardNumberEngine, PlayBoardDealsThatBoardAndDrawsNothing) {
    StartGame(3);
    const TRandom before = Engine.Random();
    Engine.PlayBoard(482913);
    EXPECT_EQ(Engine.BoardNumber(), 482913u);
    EXPECT_EQ(DoorsText(S.Doors), BoardCases[6].Doors);
    EXPECT_EQ(S.GameMode, gmFreshBoard);
    // Works on copies because drawing advances a generator. A range of 1 << 30 rejects nothing, so
    // this compares one output from each, and a draw made by PlayBoard would have shifted the
    // second.
    TRandom a = before, b = Engine.Random();
    EXPECT_EQ(a.Random(1 << 30), b.Random(1 << 30)) << "the generator drew";
}

TEST_F(BoardNumberEngine, PlayBoardAsksAsJouerDuringAGame) {
    struct TCase {
        const char* Name;
        int Answer;
        bool Dealt;
    };
    for (const TCase c : {TCase{"Oui", mrYes, true}, TCase{"Non", mrNo, false}, TCase{"closed", mrCancel, false}}) {
        SCOPED_TRACE(c.Name);
        StartWalledGame();
        // A door and a move through it put the game under way, which is when PlayBoard has to ask
        // before dealing.
        OpenEdge({1, 0}, {1, 1});
        SelectPawn(1);
        MoveTo({1, 1});
        const TBoardNumber number = Engine.BoardNumber();
        const TGameState before = S;
        // The scripted reply to the question. Closing the box counts as a refusal: mrYes alone
        // deals the board.
        Host.Answers = {c.Answer};

        Engine.PlayBoard(42);

        ASSERT_EQ(Host.Messages.size(), 1u);
        EXPECT_EQ(Host.Messages[0].Text, msg::AbandonGame);
        EXPECT_EQ(Engine.BoardNumber(), c.Dealt ? 42u : number);
        if (c.Dealt)
            EXPECT_EQ(S.Doors, BoardDoors(42));
        else
            EXPECT_TRUE(S == before) << "the refused question changed the game";
    }
}

TEST_F(BoardNumberEngine, NoBoardForANumberOutOfRange) {
    StartGame(3);
    const TBoardNumber number = Engine.BoardNumber();
    const TGameState before = S;
    // The last value is the largest an unsigned 32-bit number holds and would turn negative if
    // handled as signed. A refused number leaves the current game as it is, with no other board
    // dealt instead.
    for (const TBoardNumber n : {NoBoardNumber, MaxBoardNumber + 1, 4294967295u}) {
        Engine.PlayBoard(n);
        EXPECT_EQ(Engine.BoardNumber(), number) << n;
        EXPECT_TRUE(S == before) << n;
    }
}

TEST_F(BoardNumberEngine, ALoadedPositionHasTheNumberItCameWith) {
    StartGame(3);
    ASSERT_NE(Engine.BoardNumber(), NoBoardNumber);
    // The position carries no number, and none is worked out from its doors, although they are
    // exactly board 1000's. The caller has to pass it, and a load without it clears the number of
    // the game before.
    const TPosition fresh = FreshPosition(BoardDoors(1000), sdGreen);
    ASSERT_TRUE(LoadPosition(Engine, fresh));
    EXPECT_EQ(Engine.BoardNumber(), NoBoardNumber) << "loaded without its number";
    ASSERT_TRUE(LoadPosition(Engine, fresh, 1000));
    EXPECT_EQ(Engine.BoardNumber(), 1000u);
}

namespace {

// Blue's first turn on board 1: pawn 1 to (1,1), then (2,1) turned two steps
// to the right by an orange pellet.
TRecorder PlayedOnBoardOne() {
    TRecorder r;
    // The record has to begin on the fresh board, because a number is saved only with a record
    // that starts from that number's board.
    r.StartFresh(BoardDoors(1));
    EXPECT_TRUE(r.BeginTurn(sdBlue));
    // Each text must parse, since the result is dereferenced at once. Whether the action is legal
    // is for Act to decide, which gives its reason in why.
    for (const char* action : {"pawn 1 move (1,1)", "pawn 1 orange (2,1) +2"}) {
        std::string why;
        EXPECT_TRUE(r.Act(*ParseTurnAction(action), &why)) << action << ": " << why;
    }
    return r;
}

}  // namespace

TEST(BoardNumberSaveFile, AGameOnANumberedBoardKeepsItsNumber) {
    const TRecorder played = PlayedOnBoardOne();
    const std::string file = FormatSaveFile(played.Position(), played.Record(), 1);
    EXPECT_EQ(file.substr(0, 24), "torvanel-save 3\nboard 1\n");
    const TSaveFileRead r = ParseSaveFile(file);
    ASSERT_EQ(r.Status, sfGame) << r.Error;
    EXPECT_EQ(r.Version, 3);
    EXPECT_EQ(r.Board, 1u);
    EXPECT_EQ(*r.Record, played.Record());
    // Writing what was read must give the same bytes, which also exposes a field that the reader
    // drops or alters.
    EXPECT_EQ(FormatSaveFile(*r.Position, *r.Record, r.Board), file);
}

// The writer does not fail on a number that does not fit the record. It leaves the number out and
// falls back to version 2, with the same bytes as when none is given.
TEST(BoardNumberSaveFile, ANumberThatIsNotTheRecordsBoardIsNotWritten) {
    const TRecorder played = PlayedOnBoardOne();
    const std::string unnumbered = FormatSaveFile(played.Position(), played.Record());
    ASSERT_EQ(unnumbered.substr(0, 16), "torvanel-save 2\n");
    for (const TBoardNumber n : {NoBoardNumber, 2u, MaxBoardNumber + 1})
        EXPECT_EQ(FormatSaveFile(played.Position(), played.Record(), n), unnumbered) << n;
    // A record that starts in the middle of the game has no first board.
    const TGameRecord fromHere{played.Position(), {}};
    EXPECT_EQ(FormatSaveFile(played.Position(), fromHere, 1).substr(0, 16), "torvanel-save 2\n");
    // The doors are still those of board 1, but a version 2 file holds no number and the reader
    // does not work one out.
    const TSaveFileRead r = ParseSaveFile(unnumbered);
    ASSERT_EQ(r.Status, sfGame) << r.Error;
    EXPECT_EQ(r.Version, 2);
    EXPECT_EQ(r.Board, NoBoardNumber);
}

// The file reader is stricter than ParseBoardNumber: 01 and extra spaces count as damage here,
// while the text parser takes them.
TEST(BoardNumberSaveFile, ABadBoardLineIsRefused) {
    const TRecorder played = PlayedOnBoardOne();
    const std::string good = FormatSaveFile(played.Position(), played.Record(), 1);
    // Everything from the position line on. It stays valid, so in the rows that use it the header
    // is the sole reason for refusal.
    const std::string body = good.substr(good.find("tv1 "));
    struct TCase {
        const char* Name;
        std::string Bytes;
    };
    // The first row is well formed line by line and fails because the record does not start on
    // board 2. The last shows that a board line belongs to version 3 and is not skipped in version
    // 2.
    const TCase cases[] = {
        {"another board's number", "torvanel-save 3\nboard 2\n" + body},
        {"no board line", "torvanel-save 3\n" + body},
        {"a leading zero", "torvanel-save 3\nboard 01\n" + body},
        {"number 0", "torvanel-save 3\nboard 0\n" + body},
        {"too large", "torvanel-save 3\nboard 1000000\n" + body},
        {"two spaces", "torvanel-save 3\nboard  1\n" + body},
        {"a space after", "torvanel-save 3\nboard 1 \n" + body},
        {"capitals", "torvanel-save 3\nBoard 1\n" + body},
        {"no number", "torvanel-save 3\nboard\n" + body},
        {"the board line alone", "torvanel-save 3\nboard 1\n"},
        {"a board line in version 2", "torvanel-save 2\nboard 1\n" + body},
    };
    for (const TCase& c : cases) {
        const TSaveFileRead r = ParseSaveFile(c.Bytes);
        EXPECT_EQ(r.Status, sfDamaged) << c.Name;
        EXPECT_FALSE(r.Position.has_value()) << c.Name;
        EXPECT_FALSE(r.Error.empty()) << c.Name;
    }
}
