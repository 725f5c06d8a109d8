// A whole game: its starting position and every action in order, turn by
// turn, as a value and as plain text.
//
//   torvanel-record 1
//   tv1 ...
//   b: given up 3
//   g: pawn 4 orange (8,8) +2; pawn 4 turn left (8,8); pawn 4 turn right (8,8); pawn 3 orange (8,8) +3
//   b: given up 3
//   g: pawn 4 move (7,9); pawn 3 turn left (8,8); yellow; pawn 3 turn left (8,8); pawn 4 turn right (8,8)
//
// A header line with the format's magic and version, the starting position
// as a tv1 line (rules/Position.h), then one line per turn; every line ends
// with '\n'. A turn line is the side ('b' blue, 'g' green) and ':', then its
// items, each preceded by one space and separated by ';':
// - an action as DescribeTurnAction writes it: "pawn 1 move (2,3)",
//   "pawn 3 turn left (4,5)", "pawn 1 turn right (4,5)", "pawn 2 orange
//   (4,4) +2", "pawn 2 red (3,3) -1" (net single turns, 1 to 5 either way,
//   + to the right), "yellow";
// - "given up N": the N actions the side gave up because neither of its
//   pawns could act. It stands where the rules give them up: first on the
//   line when the turn was given up as soon as it began, or right after the
//   action that left both pawns stuck.
// A line begins with the hand-over: the side's turn begins as its first
// selection begins it. A line with no item is a turn begun and nothing done
// yet. A "yellow" after the side's budget is spent is its late yellow
// pellet, spent before the other side begins. Only the first line may go on
// with a turn already under way in the starting position (a game kept
// before its record was); it is then not a hand-over. A winning move ends
// the record.
//
// Which pellet of a pair a use clicks, and which pawn is selected at rest,
// are no part of the record: a replay uses the last one of the pair still
// held (PelletToUse).
//
// Only canonical text is accepted (the spelling above, single spaces, no
// leading zeros, every action allowed at its point and every give-up where
// the rules make it), so every accepted text formats back to itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/Position.h"
#include "rules/Turn.h"

namespace torvanel {

inline constexpr std::string_view RecordHeader = "torvanel-record 1";

// An action of a turn and the actions the side gave up right after it.
struct TRecordEntry {
    TTurnAction Action;  // Pellet is always 0: the replay takes PelletToUse
    int32_t GivenUp = 0;
    friend bool operator==(const TRecordEntry&, const TRecordEntry&) = default;
};

struct TRecordTurn {
    int32_t Side = 1;
    int32_t GivenUpAtStart = 0;  // the turn was given up as soon as it began
    std::vector<TRecordEntry> Entries;
    friend bool operator==(const TRecordTurn&, const TRecordTurn&) = default;
};

struct TGameRecord {
    // On a fresh board, Side is the side that began.
    TPosition Start;
    std::vector<TRecordTurn> Turns;
    friend bool operator==(const TGameRecord&, const TGameRecord&) = default;
};

// Where a text was refused: 1-based line and column, and why.
struct TRecordError {
    int32_t Line = 0;
    int32_t Column = 0;
    std::string Reason;
};

// Keeps the record of a game while it is played, applying each action
// through the rules (ApplyTurnAction) so that it knows the position at every
// point and refuses what the rules do not allow there.
class TRecorder {
public:
    TRecorder();
    // A new record from the position. With sideOpen, a fresh board (GameMode
    // 3) whose first hand-over tells which side begins, whatever its Side.
    void Start(const TPosition& p, bool sideOpen = false);
    // A new record from a fresh board whose first hand-over tells which side
    // begins.
    void StartFresh(const TDoorGrid& doors);
    // Replays a whole record from its start; false, with the reason and the
    // recorder left at the point of the fault, when it does not replay.
    bool Replay(const TGameRecord& r, std::string* why = nullptr);

    // The side's turn begins (the hand-over); on the first turn of a record
    // that starts in the middle of the side's turn, its turn goes on.
    bool BeginTurn(int32_t side, std::string* why = nullptr);
    // The side of the turn under way takes the action; a record that starts
    // in the middle of a turn goes on with it.
    bool Act(const TTurnAction& a, std::string* why = nullptr);
    // An action the rules have just applied to a position equal to this
    // record's (the engine's own, at the end of the action): recorded
    // without asking the rules again whether it is offered. A record
    // written this way still replays through Act's checks.
    void ActApplied(const TTurnAction& a);
    // "Annuler": the last action of the turn under way leaves the record.
    // When the record holds none, its start goes back by one entry of the
    // starting position's log. False when there is nothing to take back.
    bool TakeBack();

    const TGameRecord& Record() const { return Rec; }
    // The position the record replays to.
    const TPosition& Position() const { return Now; }

private:
    // Act, asking the rules whether the action is offered when check.
    bool Take(const TTurnAction& a, std::string* why, bool check);

    TGameRecord Rec;
    TPosition Now;
    // What the rules changed for each entry of the turn under way.
    std::vector<TAppliedTurnAction> Applied;
    bool SideOpen = false;
};

// What a position is as far as its actions decide it: the selected pawn,
// which pellet of a pair is held (only how many) and the cell and pawn a
// spent yellow pellet is logged with are set aside.
TPosition ByActions(TPosition p);

// The position the record replays to, or nothing (the reason in *why).
std::optional<TPosition> ReplayRecord(const TGameRecord& r, std::string* why = nullptr);

std::string FormatRecord(const TGameRecord& r);

// One action written as a record writes it ("pawn 2 orange (4,4) +2",
// "yellow"), the whole text and nothing else; whether the rules allow it
// anywhere is not looked at.
std::optional<TTurnAction> ParseTurnAction(std::string_view text);

// The record of a text, or nothing (where and why in *error) when the text
// is not a canonical record whose every action the rules allow.
std::optional<TGameRecord> ParseRecord(std::string_view text, TRecordError* error = nullptr);

}  // namespace torvanel
