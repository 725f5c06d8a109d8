// A game between two peers at the level of its messages: both keep the same
// record through every action, "Annuler", duplicate and lost message, and
// whatever a peer sends that the game does not allow is refused with
// nothing of it taken.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <random>

#include "net/OnlineGame.h"
#include "Boards.h"

namespace torvanel {
namespace {

// Written in lower-case hexadecimal, which matters to the strict reading below: the same text in
// upper case is refused when a saved game is restored.
const std::string Game = "0123456789abcdef0123456789abcdef";
// Senders' full addresses, with a resource, while each game is given its peer's bare address:
// messages are taken from a peer whatever resource it writes from.
const std::string Blue = "blue@example.org/home", Green = "green@example.org/desk";

// Two games joined without a connection. What one side's call returns reaches the other only when
// a test delivers it, so a lost message is one not delivered and a duplicate is one delivered
// twice. The sender has already put its own action in its record by then, so the two records
// differ until delivery.
struct TPair {
    TOnlineGame Blue, Green;
    // Both games begin from the same position, without which their records could not agree.
    explicit TPair(const TPosition& start)
        : Blue(Game, "green@example.org", sdBlue, start), Green(Game, "blue@example.org", sdGreen, start) {}
    // Any value but sdBlue gives green. The tests also pass the game mode here, which during a
    // turn equals the side whose turn it is.
    TOnlineGame& Of(int32_t side) { return side == sdBlue ? Blue : Green; }
    // The message of `side`, received by the other.
    TReceived Deliver(int32_t side, const TGameMessage& m) {
        // The members Blue and Green hide the address constants of the same names, hence the full
        // qualification.
        return Of(OtherSide(side)).Receive(side == sdBlue ? ::torvanel::Blue : ::torvanel::Green, m);
    }
    // Before `actor` begins its turn, the side whose budget is spent says
    // it is done.
    void HandOverTo(int32_t actor) {
        // The other side has something to say only when its budget is spent and its turn is not
        // yet closed; otherwise this does nothing, so it can be called before every action. Done()
        // is dereferenced without a check because MayDo() has just allowed it.
        TOnlineGame& before = Of(OtherSide(actor));
        if (!before.MayDo()) return;
        const TReceived r = Deliver(OtherSide(actor), *before.Done());
        EXPECT_EQ(r.Kind, rkTaken) << r.Line;
    }
    // Compares the records as text, so turns and actions must match exactly. Message counts and
    // whether a turn is closed are not compared.
    bool Agree() const { return FormatRecord(Blue.Recorder().Record()) == FormatRecord(Green.Recorder().Record()); }
};

// Plays forty random games and checks after each step that the records match. The board and the
// choices both come from the seed, so a failure repeats under the seed shown in the trace.
TEST(OnlineGame, BothSidesKeepTheSameRecordThroughAWholeGame) {
    int actions = 0, undos = 0, duplicates = 0, dones = 0;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        TPair pair(TestStart(seed));
        std::mt19937 pick(seed);
        for (int step = 0; step < 400; ++step) {
            const TPosition& p = pair.Blue.Recorder().Position();
            // Copied, because the messages exchanged further down move the game on while the step
            // still needs the mode it began with.
            const int32_t mode = p.State.GameMode;
            if (mode == gmNoGame) break;
            // Who acts: the side whose turn it is, or the side a hand-over
            // gives the turn to, or now and then the side whose budget is
            // spent with a late yellow pellet.
            int32_t actor = mode == gmFreshBoard ? p.Side : (p.Side != mode ? p.Side : mode);
            TTurnAction a;
            // When the position's side differs from the mode, the budget is spent but the turn is
            // not handed over. If blue is in that state with a yellow pellet left, about one time
            // in three blue spends it instead of green starting; the actor then equals the mode
            // and the hand-over below is skipped.
            if (mode != gmFreshBoard && p.Side != mode && p.State.Players[mode].NbYPellets > 0 && pick() % 3 == 0) {
                actor = mode;
                a = {TTurnActionKind::Yellow};
            } else {
                const std::vector<TTurnAction> offered = TurnActions(p);
                // With nothing offered the game stops here, but the record made so far is still
                // replayed after the loop.
                if (offered.empty()) break;
                a = offered[pick() % offered.size()];
            }
            // A turn passes once its side is done; acting before is refused.
            if (actor != mode && mode != gmFreshBoard && pair.Of(mode).MayDo()) {
                if (pick() % 5 == 0) {
                    // The early attempt is made on a copy, so that the real game goes into the
                    // hand-over untouched.
                    TOnlineGame early = pair.Of(actor);
                    EXPECT_FALSE(early.Act(a)) << "the turn passed before its side was done";
                }
                // Done() closes the turn at the sender and delivery closes it at the other side.
                // Both must happen before the actor's Act() below, which is refused while the turn
                // is open.
                const auto done = pair.Of(mode).Done();
                ASSERT_TRUE(done);
                const TReceived over = pair.Deliver(mode, *done);
                ASSERT_EQ(over.Kind, rkTaken) << over.Line;
                EXPECT_TRUE(over.TurnOver);
                EXPECT_FALSE(pair.Of(mode).TakeBack()) << "nothing is taken back once done";
                ++dones;
            }
            std::string why;
            const auto sent = pair.Of(actor).Act(a, &why);
            // The action came from those offered, or is a yellow pellet the player holds, so a
            // refusal here means that the offers and the game disagree.
            ASSERT_TRUE(sent) << DescribeTurnAction(a) << ": " << why;
            const TReceived got = pair.Deliver(actor, *sent);
            ASSERT_EQ(got.Kind, rkTaken) << got.Line;
            ASSERT_TRUE(got.Action);
            EXPECT_EQ(DescribeTurnAction(*got.Action), DescribeTurnAction(a));
            ++actions;
            // The repeated message must be recognised by its number; taken twice, it would make
            // the records differ at the check below.
            if (pick() % 9 == 0) {
                EXPECT_EQ(pair.Deliver(actor, *sent).Kind, rkDuplicate);
                ++duplicates;
            }
            if (pick() % 7 == 0) {
                // TakeBack() may give nothing, and such a try is not counted. When it gives a
                // message, the sender's record is already shorter and the other side's must follow
                // on delivery.
                if (const auto undo = pair.Of(actor).TakeBack()) {
                    const TReceived back = pair.Deliver(actor, *undo);
                    EXPECT_EQ(back.Kind, rkTaken) << back.Line;
                    EXPECT_TRUE(back.TakenBack);
                    ++undos;
                }
            }
            ASSERT_TRUE(pair.Agree()) << FormatRecord(pair.Blue.Recorder().Record()) << "\n"
                                      << FormatRecord(pair.Green.Recorder().Record());
        }
        // Crosses the two sides: green's record is replayed from its start and must lead to the
        // position blue reached by playing.
        const auto replayed = ReplayRecord(pair.Green.Recorder().Record());
        ASSERT_TRUE(replayed);
        EXPECT_EQ(FormatPosition(ByActions(*replayed)), FormatPosition(ByActions(pair.Blue.Recorder().Position())));
    }
    // These floors make sure the random branches really ran. With over 2000 actions, one in nine
    // repeated gives about 220 duplicates, well above 50.
    EXPECT_GT(undos, 50);
    EXPECT_GT(duplicates, 50);
    EXPECT_GT(actions, 2000);
    EXPECT_GT(dones, 200);
}

TEST(OnlineGame, WhatThePeerMayNotDoIsRefusedAndChangesNothing) {
    // Blue has made two actions of its turn; green has taken them.
    const TPosition start = TestStart(5);
    TGameMessage second;
    auto played = [&] {
        auto pair = std::make_unique<TPair>(start);
        for (int i = 0; i < 2; ++i) {
            const auto m = pair->Blue.Act(TurnActions(pair->Blue.Recorder().Position()).front());
            EXPECT_EQ(pair->Deliver(sdBlue, *m).Kind, rkTaken);
            second = *m;
        }
        return pair;
    };
    played();
    auto message = [](TGameMessageKind kind, uint32_t seq, std::string text = {}) {
        return GameMessage(Game, kind, seq, std::move(text));
    };
    struct TCase {
        const char* Name;
        std::string From;
        TGameMessage Message;
        TReceivedKind Expected;
    };
    // A move of green's, sent while blue's turn is under way.
    const std::string greenMove = "pawn 3 move (8,7)";
    TGameMessage otherGame = message(gmkAction, 3, "yellow");
    otherGame.Game = "ffffffffffffffffffffffffffffffff";
    const std::vector<TCase> cases{
        {"a stranger", "eve@example.org/x", message(gmkAction, 3, "yellow"), rkRefused},
        {"another game", Blue, otherGame, rkRefused},
        {"an unreadable action", Blue, message(gmkAction, 3, "pawn 9 fly (1,1)"), rkRefused},
        {"a pawn of the other side", Blue, message(gmkAction, 3, "pawn 3 turn left (8,8)"), rkRefused},
        {"a move the board does not offer", Blue, message(gmkAction, 3, "pawn 1 move (5,5)"), rkRefused},
        {"green's move in blue's turn", Blue, message(gmkAction, 3, greenMove), rkRefused},
        {"an invitation in a game", Blue, message(gmkInvite, 3, FormatPosition(start)), rkRefused},
        {"a need of a message never sent", Blue,
         [&] {
             TGameMessage m = message(gmkNeed, 3);
             m.Count = 5;
             return m;
         }(),
         rkRefused},
        {"done before blue's budget is spent", Blue, message(gmkDone, 3), rkRefused},
        {"a message already taken, sent again", Blue, second, rkDuplicate},
        {"another message under a number taken", Blue, message(gmkAction, 2, "yellow"), rkRefused},
        {"a message after a gap", Blue, message(gmkAction, 5, "yellow"), rkMissing},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto pair = played();
        const std::string before = FormatRecord(pair->Green.Recorder().Record());
        const TReceived r = pair->Green.Receive(c.From, c.Message);
        EXPECT_EQ(r.Kind, c.Expected) << r.Line;
        EXPECT_EQ(FormatRecord(pair->Green.Recorder().Record()), before);
        EXPECT_EQ(pair->Green.ReceivedCount(), 2u);
        EXPECT_EQ(r.Line.empty(), c.Expected == rkTaken || c.Expected == rkDuplicate);
        if (c.Expected == rkMissing) {
            ASSERT_EQ(r.Reply.size(), 1u);
            EXPECT_EQ(r.Reply[0].Kind, gmkNeed);
            EXPECT_EQ(r.Reply[0].Count, 3u);
        }
    }
    // "Annuler" of an action that is not the peer's.
    const auto pair = played();
    const auto greenUndo = message(gmkUndo, 1);
    EXPECT_EQ(pair->Blue.Receive(Green, greenUndo).Kind, rkRefused);
    EXPECT_FALSE(pair->Green.TakeBack()) << "green has no action to take back";
}

// The messages on their way between the two sides: each delivered in turn,
// its answers put on the wire, until it is quiet or `cap` have gone.
struct TWire {
    explicit TWire(TPair& pair) : Pair(pair) {}
    TPair& Pair;
    std::deque<std::pair<int32_t, TGameMessage>> Queue;  // the sender's side, the message
    int Delivered = 0, Stops = 0;
    void Put(int32_t from, const TGameMessage& m) { Queue.emplace_back(from, m); }
    bool RunQuiet(int cap) {
        while (!Queue.empty()) {
            if (Delivered == cap) return false;
            const auto [from, m] = Queue.front();
            Queue.pop_front();
            ++Delivered;
            const TReceived r = Pair.Deliver(from, m);
            Stops += r.Stopped;
            for (const TGameMessage& reply : r.Reply) Put(OtherSide(from), reply);
        }
        return true;
    }
};

// A second program on the opponent's account (a phone, the game started
// twice) speaks under the numbers of the real one: whatever it sends, the
// two sides never take different messages under one number; they find it
// at once and both stop.
TEST(OnlineGame, ASecondProgramOfThePeerNeverSplitsTheGame) {
    const std::string other = "blue@example.org/other";
    struct TCase {
        const char* Name;
        std::function<TGameMessage(const TGameMessage& real, const TPosition& before)> Forge;
    };
    const std::vector<TCase> cases{
        {"another action the rules allow, proving nothing",
         [](const TGameMessage& real, const TPosition& before) {
             return GameMessage(Game, gmkAction, real.Seq, DescribeTurnAction(TurnActions(before).back()));
         }},
        {"another action with a hash of its own",
         [](const TGameMessage& real, const TPosition& before) {
             TGameMessage m = GameMessage(Game, gmkAction, real.Seq, DescribeTurnAction(TurnActions(before).back()));
             m.Hash = "0123456789abcdef";
             return m;
         }},
        {"the same action with a hash of another record",
         [](const TGameMessage& real, const TPosition&) {
             TGameMessage m = real;
             m.Hash = "0123456789abcdef";
             return m;
         }},
        {"a need at the next number",
         [](const TGameMessage& real, const TPosition&) {
             TGameMessage m = GameMessage(Game, gmkNeed, real.Seq);
             m.Count = 1;
             return m;
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TPair pair(TestStart(5));
        const auto first = pair.Blue.Act(TurnActions(pair.Blue.Recorder().Position()).front());
        ASSERT_EQ(pair.Deliver(sdBlue, *first).Kind, rkTaken);
        const TPosition before = pair.Blue.Recorder().Position();
        const auto real = pair.Blue.Act(TurnActions(before).front());
        ASSERT_TRUE(real);
        // The forged message comes first, then the real one.
        TWire wire(pair);
        const TReceived forged = pair.Green.Receive(other, c.Forge(*real, before));
        wire.Stops += forged.Stopped;
        for (const TGameMessage& reply : forged.Reply) wire.Put(sdGreen, reply);
        wire.Put(sdBlue, *real);
        ASSERT_TRUE(wire.RunQuiet(100));
        EXPECT_TRUE(pair.Blue.Halted());
        EXPECT_TRUE(pair.Green.Halted());
        EXPECT_EQ(wire.Stops, 2) << "each side stopped once, with one line";
        EXPECT_LE(wire.Delivered, 6);
    }
}

// Two sides whose records came apart (here: two boards) stop at the first
// message that cannot be taken, rather than ask for it again for ever.
TEST(OnlineGame, AMessageThatCannotBeTakenStopsBothSidesAtOnce) {
    TPair pair(TestStart(5));
    // Green's board: another where blue begins, and where one of blue's
    // actions is not offered.
    std::optional<TTurnAction> apart;
    for (uint32_t seed = 6; seed < 60 && !apart; ++seed) {
        if (TestStart(seed).Side != sdBlue) continue;
        pair.Green = TOnlineGame(Game, "blue@example.org", sdGreen, TestStart(seed));
        const auto offeredThere = TurnActions(pair.Green.Recorder().Position());
        for (const TTurnAction& a : TurnActions(pair.Blue.Recorder().Position()))
            if (std::none_of(offeredThere.begin(), offeredThere.end(),
                             [&](const TTurnAction& b) { return DescribeTurnAction(b) == DescribeTurnAction(a); }))
                apart = a;
    }
    ASSERT_TRUE(apart);
    TWire wire(pair);
    wire.Put(sdBlue, *pair.Blue.Act(*apart));
    wire.Put(sdBlue, *pair.Blue.Act(TurnActions(pair.Blue.Recorder().Position()).front()));
    ASSERT_TRUE(wire.RunQuiet(1000)) << "the two sides ask for the same message again and again";
    EXPECT_LE(wire.Delivered, 6);
    EXPECT_TRUE(pair.Blue.Halted());
    EXPECT_TRUE(pair.Green.Halted());
    EXPECT_EQ(wire.Stops, 2);
}

// Each side has all of the other's messages but the records differ: both
// sides stop, each told, rather than one going on alone.
TEST(OnlineGame, ASyncThatDoesNotAgreeStopsBothSides) {
    TPair pair(TestStart(5));
    pair.Green = TOnlineGame(Game, "blue@example.org", sdGreen, TestStart(7));
    TWire wire(pair);
    wire.Put(sdBlue, pair.Blue.Sync());
    ASSERT_TRUE(wire.RunQuiet(100));
    EXPECT_TRUE(pair.Blue.Halted());
    EXPECT_TRUE(pair.Green.Halted());
    EXPECT_EQ(wire.Stops, 2);
    // Nothing more is taken or sent by either.
    EXPECT_FALSE(pair.Blue.Act(TurnActions(pair.Blue.Recorder().Position()).front()));
}

// Whatever a peer floods this side with, what it answers, what it asks and
// how often the game changes (each change is written to disk) stay bounded.
TEST(OnlineGame, AFloodIsAnsweredAndKeptWithinBounds) {
    constexpr int Flood = 10000;
    struct TCase {
        const char* Name;
        std::function<TGameMessage(int i, const TGameMessage& taken, const TOnlineGame& green)> Make;
        bool Stops;
        size_t MaxReplies;
        uint64_t MaxChanges;
    };
    const size_t maxAnswers = size_t(TOnlineGame::MaxAnswers), maxRequests = size_t(TOnlineGame::MaxRequests);
    const std::vector<TCase> cases{
        {"copies of a message taken", [](int, const TGameMessage& taken, const TOnlineGame&) { return taken; }, false,
         0, 0},
        {"undos with numbers skipped",
         [](int i, const TGameMessage&, const TOnlineGame&) { return GameMessage(Game, gmkUndo, 10 + uint32_t(i)); },
         false, 1, 1},
        {"needs in order",
         [](int i, const TGameMessage&, const TOnlineGame&) {
             TGameMessage m = GameMessage(Game, gmkNeed, 3 + uint32_t(i));
             m.Count = 1;
             return m;
         },
         // Green sent 3 messages: a few answers of them, then the stop.
         true, maxAnswers * 3 + 1, maxRequests + 1},
        {"syncs in order",
         [](int i, const TGameMessage&, const TOnlineGame& green) {
             TGameMessage m = GameMessage(Game, gmkSync, 3 + uint32_t(i));
             m.Hash = green.RecordHash();
             return m;
         },
         true, maxAnswers * 3 + 1, maxRequests + 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TPair pair(TestStart(5));
        // Blue's two actions taken by green, green's three messages sent.
        TGameMessage taken;
        for (int i = 0; i < 2; ++i) {
            taken = *pair.Blue.Act(TurnActions(pair.Blue.Recorder().Position()).front());
            ASSERT_EQ(pair.Deliver(sdBlue, taken).Kind, rkTaken);
        }
        for (int i = 0; i < 3; ++i) pair.Green.Sync();
        const uint64_t before = pair.Green.Revision();
        size_t replies = 0, stops = 0;
        for (int i = 0; i < Flood; ++i) {
            const TReceived r = pair.Green.Receive(Blue, c.Make(i, taken, pair.Green));
            replies += r.Reply.size();
            stops += r.Stopped;
        }
        EXPECT_LE(replies, c.MaxReplies);
        EXPECT_LE(pair.Green.Revision() - before, c.MaxChanges);
        EXPECT_EQ(stops, c.Stops ? 1u : 0u);
        EXPECT_EQ(pair.Green.Halted(), c.Stops);
    }
}

TEST(OnlineGame, LostMessagesAreAskedForAgainAndTheRecordsCompared) {
    TPair pair(TestStart(7));
    std::vector<TGameMessage> sent;
    // Blue acts three times in its own game at once; nothing reaches green until it is delivered.
    for (int i = 0; i < 3; ++i) sent.push_back(*pair.Blue.Act(TurnActions(pair.Blue.Recorder().Position()).front()));
    // Green receives the first action only; the connection drops and comes
    // back; both tell where they stand.
    ASSERT_EQ(pair.Deliver(sdBlue, sent[0]).Kind, rkTaken);
    // Both syncs are made before either is delivered, as when both sides reconnect together.
    // Green's therefore describes a record of one action against blue's three, and blue must take
    // it as being behind, not as a mismatch.
    const TGameMessage blueSync = pair.Blue.Sync(), greenSync = pair.Green.Sync();
    const TReceived atGreen = pair.Deliver(sdBlue, blueSync);
    ASSERT_EQ(atGreen.Kind, rkMissing);
    ASSERT_EQ(atGreen.Reply.size(), 1u);
    EXPECT_EQ(pair.Deliver(sdGreen, greenSync).Kind, rkTaken);
    // Green's request goes to blue, which answers from the messages it has kept.
    const TReceived atBlue = pair.Deliver(sdGreen, atGreen.Reply[0]);
    ASSERT_EQ(atBlue.Kind, rkTaken) << atBlue.Line;
    // The two actions green missed and the sync, in order.
    ASSERT_EQ(atBlue.Reply.size(), 3u);
    for (const TGameMessage& m : atBlue.Reply) {
        const TReceived r = pair.Deliver(sdBlue, m);
        EXPECT_EQ(r.Kind, rkTaken) << r.Line;
    }
    EXPECT_TRUE(pair.Agree());
    EXPECT_EQ(pair.Blue.RecordHash(), pair.Green.RecordHash());

    // A peer whose record differs, with every message of both received, is
    // told apart from a game that goes on.
    TOnlineGame other(Game, "blue@example.org", sdGreen, TestStart(8));
    TGameMessage sync = pair.Blue.Sync();
    // Nothing received from the peer and first in order: this fits a game that has neither sent
    // nor taken a message. No message is outstanding on either side, so the difference between the
    // records can only be a real one.
    sync.Count = 0;
    sync.Seq = 1;
    const TReceived r = other.Receive(Blue, sync);
    EXPECT_EQ(r.Kind, rkRefused);
    EXPECT_NE(r.Line.find("ne concordent plus"), std::string::npos) << r.Line;
}

// A side kept as text and made again from it goes on as if it had never
// stopped: the peer's messages, its own resent on request, the record.
TEST(OnlineGame, ASideMadeAgainFromItsSavedTextGoesOnWithTheGame) {
    // The even seed gives a board with more doors closed, the odd one a board as drawn.
    for (const uint32_t seed : {2u, 9u}) {
        SCOPED_TRACE(seed);
        TPair pair(TestStart(seed));
        std::mt19937 pick(seed);
        std::vector<TGameMessage> lost;
        for (int step = 0; step < 300 && pair.Blue.Recorder().Position().State.GameMode != gmNoGame; ++step) {
            const int32_t actor = pair.Blue.Recorder().Position().Side;
            const std::vector<TTurnAction> offered = TurnActions(pair.Of(actor).Recorder().Position());
            if (offered.empty()) break;
            // Comes before Act(), which would be refused while the other side's turn is still
            // open.
            pair.HandOverTo(actor);
            const auto m = pair.Of(actor).Act(offered[pick() % offered.size()]);
            ASSERT_TRUE(m);
            if (step == 20) {
                // Green is closed as blue's action goes out, and started again
                // from what it kept.
                lost.push_back(*m);
                // Saved before the action is delivered. The actor may be either side: if it is
                // blue, green must ask for the action; if it is green, the saved text must hold it
                // so that blue can get it.
                const std::string kept = pair.Green.SaveText();
                std::string why;
                auto again = TOnlineGame::Restore(kept, &why);
                ASSERT_TRUE(again) << why << "\n" << kept;
                // Saving what was restored gives the same text to the byte, so nothing is lost or
                // reordered over repeated restarts.
                EXPECT_EQ(again->SaveText(), kept);
                EXPECT_EQ(again->Peer(), "blue@example.org");
                pair.Green = std::move(*again);
                // Both tell where they stand; what was lost comes again.
                std::deque<std::pair<int32_t, TGameMessage>> wire{{sdGreen, pair.Green.Sync()},
                                                                  {sdBlue, pair.Blue.Sync()}};
                while (!wire.empty()) {
                    // A copy, not a reference, since the front element is removed on the next
                    // line.
                    const auto [from, message] = wire.front();
                    wire.pop_front();
                    const TReceived r = pair.Deliver(from, message);
                    ASSERT_NE(r.Kind, rkRefused) << r.Line;
                    // A reply comes from the side that received, hence the opposite side as its
                    // sender: green's request, delivered to blue, queues blue's answers. First in,
                    // first out keeps resent messages in order, and the loop ends once no reply is
                    // left.
                    for (const TGameMessage& reply : r.Reply) wire.emplace_back(OtherSide(from), reply);
                }
                ASSERT_TRUE(pair.Agree());
                continue;
            }
            ASSERT_EQ(pair.Deliver(actor, *m).Kind, rkTaken);
            ASSERT_TRUE(pair.Agree());
        }
        // Proves that the game lasted to step 20 and the restart took place.
        EXPECT_EQ(lost.size(), 1u);
        EXPECT_TRUE(pair.Agree());
        EXPECT_EQ(pair.Blue.RecordHash(), pair.Green.RecordHash());
    }
}

TEST(OnlineGame, ASavedTextIsReadStrictly) {
    TPair pair(TestStart(5));
    for (int i = 0; i < 4; ++i) {
        const int32_t actor = pair.Blue.Recorder().Position().Side;
        const std::vector<TTurnAction> offered = TurnActions(pair.Blue.Recorder().Position());
        ASSERT_FALSE(offered.empty());
        pair.HandOverTo(actor);
        const auto m = pair.Of(actor).Act(offered.front());
        ASSERT_TRUE(m);
        ASSERT_EQ(pair.Deliver(actor, *m).Kind, rkTaken);
    }
    const std::string good = pair.Green.SaveText();
    ASSERT_TRUE(TOnlineGame::Restore(good));
    const std::string blue = pair.Blue.SaveText();
    auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        return at == std::string::npos ? std::string("(not found: " + from + ")") : text.replace(at, from.size(), to);
    };
    struct TCase {
        const char* Name;
        std::string Text;
    };
    const std::vector<TCase> cases{
        {"empty", ""},
        {"another header", replaced(good, "torvanel-online 2", "torvanel-online 1")},
        {"cut short", good.substr(0, good.size() / 2)},
        {"a line without its end", good.substr(0, good.size() - 1)},
        {"an upper-case game", replaced(good, "game 0123456789abcdef", "game 0123456789ABCDEF")},
        {"a peer with a resource", replaced(good, "peer blue@example.org", "peer blue@example.org/home")},
        {"no peer", replaced(good, "peer blue@example.org", "peer ")},
        {"a side of no colour", replaced(good, "side green", "side red")},
        {"a count with a leading zero", replaced(good, "received 4", "received 04")},
        {"a flag of 2", replaced(good, "resigned 0", "resigned 2")},
        {"done in the middle of a turn", replaced(good, "closed 0", "closed 1")},
        {"fields out of order", replaced(good, "open 0\nreceived 4", "received 4\nopen 0")},
        {"a message sent out of order", replaced(blue, "seq=\"2\"", "seq=\"3\"")},
        {"a message of another game", replaced(blue, "game=\"0123", "game=\"f123")},
        {"a malformed message", replaced(blue, "</action>", "</actio>")},
        {"an action the rules refuse", replaced(good, "b: ", "g: ")},
        {"too long", good + std::string(5 << 20, 'x')},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string why;
        EXPECT_FALSE(TOnlineGame::Restore(c.Text, &why)) << c.Text;
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(why.find('\n'), std::string::npos) << why;
    }
}

}  // namespace
}  // namespace torvanel
