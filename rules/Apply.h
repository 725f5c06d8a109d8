// Plain actions of the side to play applied to and taken back from a game
// state, exactly as the engine records them, and the perft count built on
// them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rules/GameState.h"
#include "rules/Position.h"

namespace torvanel {

// A move or a single turn of a cell, without any pellet.
struct TPlainAction {
    TActionType Action = ActionNone;  // ActionMove, ActionTurnLeft or ActionTurnRight
    int32_t Pawn = 0;
    TPoint Cell;  // the cell entered by a move, or the cell turned
    friend bool operator==(const TPlainAction&, const TPlainAction&) = default;
};

// What ApplyAction changed, for UndoAction to restore.
struct TAppliedAction {
    TPlainAction Action;
    int32_t CurPawn = 0;          // the selection before the action
    int32_t GameMode = gmNoGame;  // before the action
    TPoint From;                  // the cell a moved pawn left
    int32_t YPellet = 0;          // the yellow pellet picked up, 1..8, or 0
    int32_t Passed = 0;           // the actions given up after it, when no pawn could act
};

// "pawn 1 move (2,3)", "pawn 3 turn left (4,5)".
std::string DescribeAction(const TPlainAction& a);

// The state of the position with the turn of its side begun; a side whose
// pawns cannot act at all gives its actions up at once.
TGameState StateToPlay(const TPosition& p);

// The moves and plain turns the side to play (GameMode 1 or 2) may make
// now, within its budget and the pawn lock: pawn by pawn, neighbour by
// neighbour in the order of the offered actions, a move before the left and
// right turns of the same cell. Empty once the budget is spent or the game
// is over. sideHoldsRed tells whether the side still holds a red pellet,
// which the pawn lock reads.
std::vector<TPlainAction> PlainActions(const TGameState& s, bool sideHoldsRed);

// Plays an action that PlainActions offers through the rules' one
// ApplyTurnAction: the pawn is selected, the action is recorded in the
// side's log, a yellow pellet on the entered cell is picked up, and the pawn
// lock and a spent budget change the selection; when neither pawn can act
// afterwards, the remaining actions are given up. A winning move is recorded
// like any move but picks nothing up and sets GameMode to 0: the game is
// over. The pawn lock reads the state's own pellets; sideHoldsRed is kept
// for the callers that name it.
TAppliedAction ApplyAction(TGameState& s, const TPlainAction& a, bool sideHoldsRed);

// Restores the state exactly as it was before the ApplyAction that gave a:
// "Annuler" (TakeBackAction), and the selection before the action.
void UndoAction(TGameState& s, const TAppliedAction& a);

// The number of sequences of exactly depth plain actions the side of the
// position can play from it. A winning move ends the game: it is counted
// when it is the last action of a sequence, and nothing follows it.
uint64_t Perft(const TPosition& p, int depth);

struct TDivideEntry {
    TPlainAction First;
    uint64_t Count = 0;
};

// The same count split by first action, in the order of PlainActions.
std::vector<TDivideEntry> PerftDivide(const TPosition& p, int depth);

}  // namespace torvanel
