/*
 * Replays a game record through a TRecorder and keeps the position after the start and after each
 * action, so that a review can step through them. Of builds the points and the index of each
 * turn's last point together, and the navigation methods rely on both staying in step. The text
 * functions read the record alone, without the replay.
 */
#include "play/Review.h"

#include <algorithm>

namespace torvanel {

namespace {

// By TTurnActionKind.
constexpr const char* ActionWords[] = {
    "déplacement", "rotation à gauche", "rotation à droite", "pastille orange", "pastille rouge", "pastille jaune",
};

std::string GivenUpText(int32_t n) {
    return n == 1 ? std::string("1 action perdue") : std::to_string(n) + " actions perdues";
}

}  // namespace

std::string ActionText(const TTurnAction& a) { return ActionWords[size_t(a.Kind)]; }

std::string TurnText(const TRecordTurn& t) {
    std::vector<std::string> items;
    // A count of zero adds no item, so a turn with neither entries nor losses falls through to
    // "tour commencé".
    if (t.GivenUpAtStart) items.push_back(GivenUpText(t.GivenUpAtStart));
    for (const TRecordEntry& e : t.Entries) {
        items.push_back(ActionText(e.Action));
        if (e.GivenUp) items.push_back(GivenUpText(e.GivenUp));
    }
    std::string text = t.Side == sdBlue ? "Bleu\u00A0: " : "Vert\u00A0: ";
    if (items.empty()) return text + "tour commencé";
    for (size_t i = 0; i < items.size(); ++i) text += (i ? ", " : "") + items[i];
    return text;
}

std::optional<TReview> TReview::Of(const TGameRecord& r, std::string* why) {
    TReview rv;
    rv.Rec = r;
    TRecorder rec;
    // Until a side begins, a fresh board is either side's to begin.
    rec.Start(r.Start, r.Turns.empty());
    rv.Pts.push_back({rec.Position(), -1, -1});
    auto fail = [&](size_t turn, const std::string& what) -> std::optional<TReview> {
        if (why) *why = "turn " + std::to_string(turn + 1) + ": " + what;
        return std::nullopt;
    };
    for (size_t t = 0; t < r.Turns.size(); ++t) {
        const TRecordTurn& turn = r.Turns[t];
        std::string reason;
        if (!rec.BeginTurn(turn.Side, &reason)) return fail(t, reason);
        // The recorder works out the lost actions itself; a record that states another number is
        // refused, though its turn could begin.
        if (rec.Record().Turns.back().GivenUpAtStart != turn.GivenUpAtStart) return fail(t, "other actions given up");
        // Without this point an empty turn would take the previous turn's last point as its end.
        if (turn.Entries.empty()) rv.Pts.push_back({rec.Position(), int32_t(t), -1});
        for (size_t e = 0; e < turn.Entries.size(); ++e) {
            if (!rec.Act(turn.Entries[e].Action, &reason))
                return fail(t, DescribeTurnAction(turn.Entries[e].Action) + ": " + reason);
            if (rec.Record().Turns.back().Entries.back().GivenUp != turn.Entries[e].GivenUp)
                return fail(t, "other actions given up");
            rv.Pts.push_back({rec.Position(), int32_t(t), int32_t(e)});
        }
        // Turns of two actions and one give points 0 to 3 and Ends {2, 3}.
        rv.Ends.push_back(rv.Pts.size() - 1);
    }
    return rv;
}

size_t TReview::TurnEnd(int32_t turn) const {
    if (turn < 0 || Ends.empty()) return 0;
    // A turn past the last gives the last turn's end.
    return Ends[std::min(size_t(turn), Ends.size() - 1)];
}

size_t TReview::NextTurnEnd(size_t at) const {
    if (at >= Last()) return Last();
    const size_t end = TurnEnd(Pts[at].Turn);
    // With Ends {2, 3}, point 1 goes to 2, and point 2, already an end, to 3.
    return end > at ? end : TurnEnd(Pts[at].Turn + 1);
}

size_t TReview::PrevTurnEnd(size_t at) const {
    // Within a turn or at its end, back to the end of the turn before.
    if (at >= Pts.size() || Pts[at].Turn <= 0) return 0;
    return TurnEnd(Pts[at].Turn - 1);
}

std::vector<std::string> TReview::TurnTexts() const {
    std::vector<std::string> texts;
    for (const TRecordTurn& t : Rec.Turns) texts.push_back(TurnText(t));
    return texts;
}

TGameRecord TReview::RecordUpTo(size_t at) const {
    TGameRecord r{Rec.Start, {}};
    const TReviewPoint& p = Pts[std::min(at, Last())];
    for (int32_t t = 0; t <= p.Turn; ++t) {
        TRecordTurn turn = Rec.Turns[size_t(t)];
        // Entry is an index, so entry 0 keeps one action and -1 keeps none. At the start Turn is
        // -1 and the loop adds no turn.
        if (t == p.Turn) turn.Entries.resize(size_t(p.Entry + 1));
        r.Turns.push_back(std::move(turn));
    }
    return r;
}

}  // namespace torvanel
