// A finished or kept game shown again: the points of its record (the start,
// then the position after each action), each position replayed through the
// rules, and each turn told in the game's words. No Qt: the review window
// reads it, the tests step through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rules/Record.h"

namespace torvanel {

// A point of the game: where the review can stand.
struct TReviewPoint {
    TPosition Position;
    // The turn of the record the point belongs to, -1 for the start.
    int32_t Turn = -1;
    // The entry of that turn just played, -1 for a turn begun with nothing
    // done (the record's last line, or a turn given up at once).
    int32_t Entry = -1;
};

class TReview {
public:
    // The review of a record, or nothing (why in *why) when the record does
    // not replay through the rules.
    static std::optional<TReview> Of(const TGameRecord& r, std::string* why = nullptr);

    const TGameRecord& Record() const { return Rec; }
    const std::vector<TReviewPoint>& Points() const { return Pts; }
    size_t Count() const { return Pts.size(); }
    size_t Last() const { return Pts.size() - 1; }

    // The point that ends the turn (its last action), 0 for turn -1.
    size_t TurnEnd(int32_t turn) const;
    // One turn on or back from a point: the end of the turn the point
    // belongs to when it is not there yet, else the end of the next one; back,
    // the end of the turn before the point's (the start before the first).
    size_t NextTurnEnd(size_t at) const;
    size_t PrevTurnEnd(size_t at) const;

    // "Bleu : déplacement, rotation à gauche, pastille orange", one line a
    // turn of the record.
    std::vector<std::string> TurnTexts() const;

    // The record of the game up to the point and no further: what "Jouer à
    // partir d'ici" goes on from, and what a replay of the point starts
    // from.
    TGameRecord RecordUpTo(size_t at) const;

private:
    TGameRecord Rec;
    std::vector<TReviewPoint> Pts;
    // [turn]: the index of the turn's last point.
    std::vector<size_t> Ends;
};

// A turn in the game's words: the side, then its actions in order.
std::string TurnText(const TRecordTurn& t);

// An action in the game's words: "déplacement", "rotation à droite",
// "pastille rouge"...
std::string ActionText(const TTurnAction& a);

}  // namespace torvanel
