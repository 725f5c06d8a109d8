// The review of a game: its points replay through the rules, the steps by
// turn land on turn ends, and the turns are told in the game's words.
#include "play/Review.h"

#include <gtest/gtest.h>

#include "ReviewGames.h"

using namespace torvanel;

TEST(Review, EveryPointIsTheReplayOfTheRecordUpToIt) {
    for (const TReviewGame& game : ReviewGames()) {
        SCOPED_TRACE(game.Name);
        const std::optional<TReview> review = TReview::Of(game.Record);
        ASSERT_TRUE(review);
        size_t actions = 0;
        // A turn without entries still takes a point of its own, and the start adds one: turns of
        // 3, 0 and 2 entries give 3 + 1 + 2 + 1 = 7 points.
        for (const TRecordTurn& t : game.Record.Turns) actions += t.Entries.empty() ? 1 : t.Entries.size();
        ASSERT_EQ(review->Count(), actions + 1);
        for (size_t i = 0; i < review->Count(); ++i) {
            const std::optional<TPosition> replayed = ReplayRecord(review->RecordUpTo(i));
            ASSERT_TRUE(replayed) << i;
            EXPECT_EQ(review->Points()[i].Position, *replayed) << "point " << i;
        }
        EXPECT_EQ(review->Points().back().Position, *ReplayRecord(game.Record));
        EXPECT_EQ(review->RecordUpTo(review->Last()), game.Record);
    }
}

TEST(Review, WholeGamesAreWonAtTheirLastPoint) {
    for (const TReviewGame& game : ReviewGames()) {
        SCOPED_TRACE(game.Name);
        const TReview review = *TReview::Of(game.Record);
        // PlayedGame also returns when its turns run out or an action is refused; a game cut short
        // that way fails here.
        EXPECT_EQ(review.Points().back().Position.State.GameMode, gmNoGame);
    }
}

TEST(Review, OneTurnOnOrBackLandsOnTheEndsOfTurns) {
    const TReview review = *TReview::Of(ReviewGames().front().Record);
    // Forward from the start visits the end of every turn, in order.
    size_t at = 0;
    // Starting at point 0, each step has to land on the last point of the next turn. The point
    // after it belongs to another turn, and the guard keeps that look ahead inside the list.
    for (size_t t = 0; t < review.Record().Turns.size(); ++t) {
        at = review.NextTurnEnd(at);
        EXPECT_EQ(at, review.TurnEnd(int32_t(t)));
        EXPECT_EQ(review.Points()[at].Turn, int32_t(t));
        if (at + 1 < review.Count()) {
            EXPECT_NE(review.Points()[at + 1].Turn, int32_t(t));
        }
    }
    EXPECT_EQ(at, review.Last());
    EXPECT_EQ(review.NextTurnEnd(at), review.Last());
    // Back, from the end and from inside a turn.
    for (size_t t = review.Record().Turns.size(); t-- > 1;) {
        // t runs from the last turn down to 1, as t-- > 1 tests before it counts down. Turn 0 has
        // no turn before it and is checked after the loop.
        EXPECT_EQ(review.PrevTurnEnd(review.TurnEnd(int32_t(t))), review.TurnEnd(int32_t(t) - 1));
        // A turn of one point has no inside. With ends at 4 and 7, 7 - 1 = 6 is past 4, so going
        // back from 6 lands on 4; with ends at 4 and 5 there is nothing to check.
        if (review.TurnEnd(int32_t(t)) - 1 > review.TurnEnd(int32_t(t) - 1)) {
            EXPECT_EQ(review.PrevTurnEnd(review.TurnEnd(int32_t(t)) - 1), review.TurnEnd(int32_t(t) - 1));
        }
    }
    EXPECT_EQ(review.PrevTurnEnd(review.TurnEnd(0)), 0u);
    EXPECT_EQ(review.PrevTurnEnd(0), 0u);
}

TEST(Review, TurnsAreToldInTheGamesWords) {
    const TTurnAction orange{TTurnActionKind::Orange, 2, {4, 4}, 2};
    struct TCase {
        const char* Name;
        // Side, actions given up at the start, then the entries; the number after an entry's
        // action counts those given up following it.
        TRecordTurn Turn;
        const char* Text;
    } cases[] = {
        {"moves and turns",
         {1,
          0,
          {{{TTurnActionKind::Move, 1, {1, 1}}},
           {{TTurnActionKind::TurnLeft, 1, {2, 1}}},
           {{TTurnActionKind::TurnRight, 2, {2, 1}}}}},
         "Bleu\u00A0: déplacement, rotation à gauche, rotation à droite"},
        {"pellets",
         {2, 0, {{orange}, {{TTurnActionKind::Red, 3, {8, 8}, -1}}, {{TTurnActionKind::Yellow}}}},
         "Vert\u00A0: pastille orange, pastille rouge, pastille jaune"},
        {"given up after an action",
         {2, 0, {{{TTurnActionKind::Move, 3, {8, 8}}, 2}}},
         "Vert\u00A0: déplacement, 2 actions perdues"},
        {"given up at once", {1, 3, {}}, "Bleu\u00A0: 3 actions perdues"},
        {"one given up", {1, 0, {{orange, 1}}}, "Bleu\u00A0: pastille orange, 1 action perdue"},
        {"begun", {2, 0, {}}, "Vert\u00A0: tour commencé"},
    };
    for (const TCase& c : cases) EXPECT_EQ(TurnText(c.Turn), c.Text) << c.Name;
}

TEST(Review, ARecordThatDoesNotReplayIsRefused) {
    // A copy, as ReviewGames shares its games among the tests.
    TGameRecord r = ReviewGames().front().Record;
    // The second turn played by the side of the first.
    r.Turns[1].Side = r.Turns[0].Side;
    std::string why;
    EXPECT_FALSE(TReview::Of(r, &why));
    // The reason counts turns from 1, so Turns[1] is turn 2.
    EXPECT_NE(why.find("turn 2"), std::string::npos) << why;
}
