// One game as it is played: the position and its record. The session is
// the only writer of the rules state outside rules/: every action goes
// through ApplyTurnAction once, and what it changed comes back as a
// transition that the view plays forward, or backward for "Annuler".
#pragma once

#include <cstdint>

#include "rules/GameState.h"
#include "rules/Record.h"
#include "rules/Turn.h"

namespace torvanel {

// What one action changed, everything the board needs to show it either way.
struct TTransition {
    // The action as the rules applied it: an orange or red use names the
    // pellet it used up.
    TTurnAction Action;
    // Taken back ("Annuler") rather than played.
    bool Backward = false;
    // The side that acted.
    int32_t Side = 0;
    // A move's way, forward: the cell left and the cell entered.
    TPoint From{}, To{};
    // The yellow pellet picked up on the cell entered, 1..8, or 0.
    int32_t YPellet = 0;
    // The orange or red pellet used up, 1..8, or 0.
    int32_t PelletUsed = 0;
    // The selection before and after.
    int32_t SelectedBefore = 0, SelectedAfter = 0;
    // The game's mode before and after: a winning move leaves 0.
    int32_t ModeBefore = 0, ModeAfter = 0;
    // Actions the rules gave up right after it, the pawns being stuck.
    int32_t GivenUp = 0;
};

class TSession {
public:
    TSession();

    const TGameState& State() const { return Now; }
    // The game's record from its start: every hand-over, action and
    // "Annuler" goes into it.
    const TGameRecord& Record() const { return Rec; }

    // A new board: nobody has begun, either side may.
    void NewBoard(const TDoorGrid& doors);
    // The game goes on from the position, whose record starts there.
    void Load(const TPosition& p);
    // The record of the game that led to the present position, when it
    // replays to it (a kept game); false, and nothing changed, otherwise.
    bool AdoptRecord(const TGameRecord& r);

    // The side's turn begins if it is due, as its first selection begins
    // it; false when the turn was under way already.
    bool BeginTurn(int32_t side);
    void Select(int32_t pawn);
    // Plays an action the rules offer now (ApplyTurnAction's contract).
    TTransition Apply(const TTurnAction& a);
    // "Annuler": the last action of the side to play taken back; its log
    // must not be empty.
    TTransition TakeBack();
    // Neither pawn of the side to play can act: its remaining actions are
    // given up. True when they were.
    bool PassIfStuck(bool sideHoldsRed);
    // The log of the side to play begins afresh (its turn begins).
    void StartTurnLog();
    // Yellow pellets given to the side to play.
    void AddYPellets(int32_t n);

    // The state to set a position up by hand: tests, fuzzers and tools
    // build their boards through it; the game itself never does (a test
    // looks for it outside them).
    TGameState& SetUp() { return Now; }

private:
    // The turn under way in the record, begun when a record that starts in
    // the middle of a turn goes on with it.
    TRecordTurn* TurnUnderway();

    TGameState Now;
    TGameRecord Rec;
    // A fresh board whose first hand-over tells the record which side began.
    bool SideOpen = false;
};

}  // namespace torvanel
