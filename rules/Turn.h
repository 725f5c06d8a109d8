// Every action of a turn as a value, and the one place that applies it to a
// game state and takes it back: moves, plain turns, orange and red pellet
// uses with their net steps, and spent yellow pellets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rules/Position.h"

namespace torvanel {

enum class TTurnActionKind : uint8_t { Move, TurnLeft, TurnRight, Orange, Red, Yellow };

struct TTurnAction {
    TTurnActionKind Kind = TTurnActionKind::Move;
    int32_t Pawn = 0;   // the acting pawn (the one to select first); for Yellow, 0
    TPoint Cell{};      // Move: cell entered; TurnLeft/Right/Orange: cell turned; Red: the pawn's own cell
    int32_t Steps = 0;  // Orange/Red: net single turns, + to the right, - to the left, never 0
    // Orange/Red: the pellet control to click, ORPellets index 1..8; 0 lets
    // ApplyTurnAction take the side's last held pellet of that colour.
    int32_t Pellet = 0;
    friend bool operator==(const TTurnAction&, const TTurnAction&) = default;
};

using TTurn = std::vector<TTurnAction>;

// What ApplyTurnAction changed, for UndoTurnAction.
struct TAppliedTurnAction {
    TTurnAction Action;
    int32_t GameMode = gmNoGame;  // before the action: a win sets it to 0
    TPoint From{};                // the cell a moved pawn left
    int32_t YPellet = 0;          // the yellow pellet picked up, 1..8, or 0
    int32_t PelletUsed = 0;       // the orange or red pellet used up, 1..8, or 0
    int32_t CurPawn = 0;          // the selection before the action
};

// The actions an offer lists: every one, or the moves and plain turns alone
// (what perft counts).
enum class TOffered : uint8_t { All, Plain };

// "pawn 1 move (2,3)", "pawn 3 turn left (4,5)", "pawn 1 orange (4,5) +2",
// "pawn 2 red (3,3) -1", "yellow".
std::string DescribeTurnAction(const TTurnAction& a);

// Starts the turn of the side, as the first selection of one of its pawns
// does: on a fresh board that side begins and the other will have four
// actions; after the other side spent its budget the side gets its new
// budget and an empty log. Nothing changes when the turn is under way.
void BeginTurn(TGameState& s, int32_t side);

// The turn of the side begun, and its actions given up at once when its
// pawns cannot act at all.
void BeginTurnToPlay(TGameState& s, int32_t side, bool sideHoldsRed);

// The side's pellets of one colour still held: tag 0 orange, 1 red.
int32_t PelletsHeld(const TPosition& p, int32_t side, int32_t tag);

// The pellet control a use of that colour clicks: the last one of the pair
// still held, so that an undo shows that very one again. 0 when none is held.
int32_t PelletToUse(const TGameState& s, int32_t side, int32_t tag);
int32_t PelletToUse(const TPosition& p, int32_t side, int32_t tag);

// The cell's doors turned by net single steps, + to the right.
uint8_t TurnedMask(uint8_t mask, int32_t steps);

// The position with the turn of its side begun, as the first selection of
// one of its pawns begins it (no change when the turn is under way); a side
// whose pawns cannot act at all gives its actions up at once, and then the
// other side acts next.
TPosition PositionToPlay(const TPosition& p);

// The same written over out, whose storage is reused (p and out differ).
void PositionToPlay(const TPosition& p, TPosition& out);

// Every action the side of the position may take now, the turn begun:
// pawn by pawn (within the pawn lock), neighbour by neighbour, a move, then
// the plain turns, then the orange pellet uses with net steps -2, +2 and +3
// (a net single step with an orange pellet is a plain turn; k steps one way
// give the cell of 6 - k the other way), then the red pellet uses of the
// pawn's own cell with net steps -2..+3; a pellet use that would leave the
// cell's doors as they are is left out. Last, a yellow pellet when the side
// holds one and still has actions. Empty once the game is over or the
// budget spent.
std::vector<TTurnAction> TurnActions(const TPosition& p);

// The same for a position whose turn is begun already: toPlay is
// PositionToPlay of the position asked about.
std::vector<TTurnAction> TurnActionsToPlay(const TPosition& toPlay);

// The same written over out, whose storage is reused.
void TurnActionsToPlay(const TPosition& toPlay, std::vector<TTurnAction>& out);

// The same for the state of a turn begun, all of them or its moves and plain
// turns alone.
void TurnActionsToPlay(const TGameState& s, TOffered offered, std::vector<TTurnAction>& out);
std::vector<TTurnAction> TurnActionsToPlay(const TGameState& s, TOffered offered);

// Plays an action of the side to play (GameMode 1 or 2, its turn begun):
// the budget, the log, the yellow pellets picked up and held, the orange and
// red pellets used up, the pawn lock, a spent budget, actions given up when
// neither pawn can act any more, and a win (GameMode 0). The action must be
// one that TurnActions offers at this point, or a yellow pellet spent late,
// once the budget is gone. A spent yellow pellet is logged with the selected
// pawn, cell (0,0) and count 0. The engine, perft, the computer player and
// the record all play their actions through it.
TAppliedTurnAction ApplyTurnAction(TGameState& s, const TTurnAction& a);

// The same for a position, beginning the turn of its side first when needed
// (as the first selection of one of its pawns does).
TAppliedTurnAction ApplyTurnAction(TPosition& p, const TTurnAction& a);

// The action a log entry records: the entry, and the state
// just after it (a moved pawn stands on the cell it entered). A turn with a
// pellet count is a red pellet's on the pawn's own cell, an orange one's
// elsewhere.
TTurnAction ActionOfEntry(const TAction& entry, const TGameState& after);

// "Annuler": takes the last entry of the log of the side to play back and
// returns its action: actions given up after it come back first; then the
// board, the pawns, the yellow pellets, the budget and the log as before;
// the selected pawn is the one that acted, or its other pawn when the pawn
// lock bars it, or none when the budget is spent again; a used-up pellet
// comes back (the second of the pair when the first is held). The log must
// not be empty.
TTurnAction TakeBackAction(TGameState& s);

// Takes back the action that ApplyTurnAction applied, as "Annuler" does;
// the game a winning move ended goes on.
void UndoTurnAction(TGameState& s, const TAppliedTurnAction& a);
void UndoTurnAction(TPosition& p, const TAppliedTurnAction& a);

// Takes it back as UndoTurnAction does, and gives the selection before it
// back too: the very state ApplyTurnAction was given (perft).
void RestoreBeforeTurnAction(TGameState& s, const TAppliedTurnAction& a);

}  // namespace torvanel
