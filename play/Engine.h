// The game engine: the rules state, the geometry, the offered actions, the
// animations and the control state. Every flow of the game is a method; the
// window turns its events into these calls and mirrors the fields.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "play/Controls.h"
#include "play/Session.h"
#include "play/History.h"
#include "play/Sounds.h"
#include "rules/Actions.h"
#include "rules/BoardNumber.h"
#include "rules/GameState.h"
#include "rules/NewBoard.h"
#include "rules/Record.h"
#include "rules/Turn.h"
#include "view/ActionRegions.h"
#include "view/Geometry.h"

namespace torvanel {

struct TWindowSize {
    int32_t OuterWidth = 0;
    int32_t OuterHeight = 0;
    float BoardWidth = 0;
    float BoardHeight = 0;
    // The height of the window's title strip across the top of the board
    // area, which the board keeps clear of; 0 where there is none.
    float TitleStrip = 0;
};

// What the engine needs from the window, synchronously.
class IEngineHost {
public:
    virtual ~IEngineHost() = default;
    // Shows a modal message and returns its modal result.
    virtual int ShowMsg(const std::string& msg, TMsgType type) = 0;
    // The pointer's present position in board coordinates.
    virtual TPointF PointerPosition() = 0;
    // Repaint requests in board coordinates.
    virtual void Invalidate(const TRectF& r) = 0;
    virtual void InvalidateBoard() = 0;
    virtual TWindowSize GetWindowSize() = 0;
    virtual void SetWindowSize(int32_t outerWidth, int32_t outerHeight) = 0;
    // The turn has passed to the other side (or the first side has begun):
    // the game stands at rest, a moment worth keeping.
    virtual void TurnHandedOver() {}
    // A new board replaces the game (won or abandoned): nothing to keep.
    virtual void GameEnded() {}
    // A game leaves the board finished, with its whole record, while the
    // board still shows it: won (side: the winner; before the win is told)
    // or abandoned for a new board (side 0).
    virtual void GameFinished(const TGameRecord&, TGameEnd, int32_t /*side*/) {}
    // An action of the side to play is complete: recorded in its log and
    // its budget; the pawn lock's selection and the actions given up after
    // it follow.
    virtual void ActionDone(const TTurnAction&) {}
    // "Annuler" took the last action of the turn back.
    virtual void ActionTakenBack(const TTurnAction&) {}
};

// Shift state of a pointer event.
enum TShiftFlag : uint32_t {
    ssShift = 1,
    ssAlt = 2,
    ssCtrl = 4,
    ssLeft = 8,
    ssRight = 16,
    ssMiddle = 32,
    ssDouble = 64,
};
using TShiftState = uint32_t;

enum TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };

// A person's gesture, as the keyboard's focus and the computer's turn make
// it: select a pawn, click an offered move or turn of the selected pawn,
// click an orange or red pellet (1..8), or the side's yellow box. The
// keyboard's targets are the first two kinds, built from the offered
// actions; a computer's action is a few of them. None: no gesture (no focus).
enum class TGestureKind : uint8_t { None, SelectPawn, Action, Pellet, YellowBox };

// Who plays a side: a person at this screen, the computer, or a friend over
// the network.
enum class TSeat : uint8_t { Person, Computer, Peer };

// A key that acts on the game, kept while an animation runs.
enum class TQueuedKey : uint8_t { Undo, Orange, Red, Yellow };

// "select pawn", "action", "pellet", "yellow box", "none": for reports.
const char* GestureKindName(TGestureKind kind);

struct TGesture {
    TGestureKind Kind = TGestureKind::None;
    TActionType Action = ActionNone;  // Action: ActionMove, ActionTurnLeft or ActionTurnRight
    TPoint Cell;                      // Action: the cell entered or turned
    int32_t Pawn = 0;                 // SelectPawn
    int32_t Pellet = 0;               // Pellet: ORPellets index
    friend bool operator==(const TGesture&, const TGesture&) = default;
};

// An action advised to the side to play, as the gestures that remain to
// make it: marked on the board until the side acts otherwise, asks again,
// or the game changes.
struct THint {
    TTurnAction Action;
    int32_t Side = 0;
    uint64_t Game = 0;
    std::vector<TGesture> Steps;
    // Enter or a click on the marked target plays the rest.
    bool Playing = false;
};

// The engine's timers and its animations, each under its own name; the
// clock's and the window's tables point into it.
struct TEngineTimers {
    TTimerState tResize{100};
    TTimerState tMove{40};
    TTimerState tRotate{30};
    TTimerState tRepeat{500};
    // Ticks that play the gestures of an advised action between animations.
    TTimerState tHintStep{40};
    TTimerState tComputerWait{1000};
    TTimerState tAnswer{3000};
    TTimerState tOpponentStep{300};
    TFloatAnimationState aRotate{0, 60, false, 400};
    struct TFading : TFloatAnimationState {
        bool Enabled = false;
        int32_t Tag = 0;
        int32_t Parent = 0;  // the pellet in use, 1..8
    } faFading;
};

// The working fields of the move or the turn being animated.
struct TEngineAnim {
    // The turning cell's six doors as they turn: the rules state keeps the
    // cell's doors until the turn is complete.
    uint8_t SaveCellDoors = 0;
    // The action being played takes the last one back ("Annuler").
    bool IsUndo = false;
    // Animation steps shared by moves and turns.
    int32_t StepN = 0;
    float StepX = 0;
    float StepY = 0;
    TPointF StartPos, DestPos;
    // Cells of the move being animated, to follow a layout made meanwhile.
    TPoint MoveFrom, MoveTo;
};

// The state of the pointer, the keyboard and the hint.
struct TEngineInput {
    bool LMouseIsDown = false;
    TGesture KeyFocus;
    THint Hint;
    // Enter or Space is held after a press that the keyboard played.
    bool KeyHeld = false;
    // The pointer's position when the keyboard took over: a pointer event
    // that comes from elsewhere gives the hover back to the pointer.
    TPoint KeyPointerAt{-1, -1};
    // A layout was asked for before the first one could be made.
    bool LayoutPending = false;
    // The answer of a key that found nothing to act on.
    std::string KeyAnswer;
    // Keys pressed during an animation, played in order once it is over.
    std::vector<TQueuedKey> QueuedKeys;
};

class TTorvanelEngine {
public:
    explicit TTorvanelEngine(IEngineHost& host);
    // Brings a game to rest acting for whichever side is under way.
    friend bool BringToRest(TTorvanelEngine& e);
    // State refers to the engine's own session.
    TTorvanelEngine(const TTorvanelEngine&) = delete;
    TTorvanelEngine& operator=(const TTorvanelEngine&) = delete;

    // --- start-up and layout ---
    void FormShow(uint32_t seed);
    void FormResize();
    void tResizeTimer();
    void PlaceYPelletBox(int32_t side);

    // --- bookkeeping ---
    // Shows the side's counter and whether "Annuler" has something to take
    // back; n = 0 also starts the side's log afresh (its turn begins). The
    // counts themselves change through the rules (ApplyTurnAction).
    void UpdateActions(int32_t n);
    void AddYPellets(int32_t n);
    void ClearPendingAction();

    // --- new game ---
    // "Jouer": the board of a number drawn from the generator.
    void btnPlayClick();
    // "Jouer" with the board of a number, 1..MaxBoardNumber; nothing for
    // another.
    void PlayBoard(TBoardNumber number);
    // The number of the board on show; NoBoardNumber when it was not drawn
    // from one (a position loaded without it, a board from a peer).
    TBoardNumber BoardNumber() const { return Board; }
    // The board on show has that number: a kept game's, once loaded.
    void SetBoardNumber(TBoardNumber number) { Board = number; }

    // --- offered actions and pointer ---
    void ComputeActions();
    void BuildActionRegions();
    void UpdateHover(int32_t x, int32_t y);
    void FormMouseMove(TShiftState shift, float x, float y);
    void FormMouseDown(TMouseButton button, TShiftState shift, float x, float y);
    void FormMouseUp();
    // The window lost the button: released outside, grab or focus lost.
    void PointerReleased();
    void PointerLeft();

    // --- selection and turns ---
    void SetCurPawn(int32_t pawn);
    // After the warning that the selected pawn can do nothing.
    void DropUselessSelection(int32_t pawn, int32_t before);
    // The action is complete: the rules apply it to the state, and the
    // engine shows what changed.
    void EndAction(const TTurnAction& a);

    // --- moves ---
    void tMoveTimer();
    void EndMove();

    // --- rotations ---
    void StartRotation();
    void tRotateTimer();
    void SetRotationAngle(float angle);
    void aRotateFinish();
    void EndRotation();
    void tRepeatTimer();

    // --- pellets and undo ---
    void rPelletClick(int32_t k);
    void pbYPelletClick(int32_t side);
    void CountPelletRotation();
    void btnUndoClick();

    // --- keyboard ---
    // What the focus keys go through, in order: the pawns that may be
    // selected, then per offered cell its move, left turn and right turn.
    std::vector<TGesture> KeyTargets() const;
    void KeyFocusNext();
    void KeyFocusPrev();
    // Enter or Space pressed (auto-repeats are not passed on): plays the
    // focused target as a click would, and holds it like the button.
    void KeyActivate();
    void KeyRelease();
    // Starts or finishes the use of an orange (0) or red (1) pellet.
    void KeyPellet(int32_t tag);
    // Spends a yellow pellet of the side to play.
    void KeyYPellet();
    // Ctrl+Z: "Annuler" as its button would.
    void KeyUndo();
    void KeyClearFocus();
    bool HasKeyFocus() const { return Input.KeyFocus.Kind != TGestureKind::None; }
    // The mark of the focus: the action indicator's picture over a focused
    // action (Tag 4, 5 or 6), a ring around a focused pawn (Tag 0); hidden
    // while an animation runs.
    TPictureRect KeyFocusMark() const;

    // --- the prompt line ---
    // What the prompt line says: the answer of a key that found
    // nothing to act on while it stands, else what to do while it is news
    // (no board yet, or a new board before its first selection); empty when
    // there is nothing to say.
    std::string Prompt() const;
    // The answer lasts until the next key or click, or until tAnswer fires.
    void tAnswerTimer();

    // --- the opponent's actions ---
    // The computer's or the friend's action goes to the rules through the
    // engine's own flows, never as clicks: the hand-over and the selection
    // of its pawn when due, then the move or the turn, or the pellet taken
    // up, its single turns one after the other and the pellet put down, or
    // the yellow pellet; each part a tick of tOpponentStep after the one
    // before and after its animation, at the pace a person can follow.
    // False, and nothing done, when the rules do not offer it now or
    // something runs.
    bool PlayOpponentAction(const TTurnAction& a);
    // The opponent's first selection of a turn that it cannot play: the
    // turn is handed over and its actions are given up.
    bool OpponentSelects(int32_t pawn);
    // What is left of an opponent's action is dropped: a new board, a
    // loaded position or other seats.
    void DropOpponentAction();
    // An opponent's action is still being played, or its animation runs.
    bool OpponentActionUnderway() const { return Scripted.Active || Animating; }
    void tOpponentStepTimer();
    void SetOpponentPace(int32_t ms) { Timers.tOpponentStep.Interval = ms; }

    // --- the computer opponent ---
    // Plays one gesture of the computer's turn through the same entry points
    // as a person's click. False when it is not offered now.
    bool PlayComputerStep(const TGesture& step);
    // "Annuler" for the computer's side: its last action of the turn under
    // way taken back, as a peer over the network asks. False when it has
    // none or something is under way.
    bool PlayComputerUndo();
    // A person's input must not act for the computer's side: its pawns, its
    // pellets, its yellow box, "Annuler" during its turn, and, when the
    // computer begins, the first selection on a new board.
    bool ComputerBarsSide(int32_t side) const;
    bool ComputerBarsPawn(int32_t pawn) const;
    // The selected pawn is the computer's.
    bool ComputerBarsBoard() const;
    // The computer is to act now: its turn, or its first selection.
    bool ComputerToAct() const;
    // The computer's turn has begun and it still has actions.
    bool ComputerTurnUnderway() const;
    // The computer's side has spent its budget (or given it up) and, over
    // the network, said it is done: the person's turn is due.
    bool ComputerTurnOver() const;
    // The person's turn begins when the computer's ends, as their first
    // selection would begin it: their budget shows, their yellow box and
    // pellet keys act, the record and the host hear of it. Nothing when the
    // computer's turn is not over or an action runs.
    void HandOverToPerson();
    // The gestures that play one action of the computer's turn from the
    // present state: the selection of its pawn when needed, then the click
    // on the action, or the pellet, its single turns and the pellet again,
    // or the yellow box.
    // The same gestures are a person's clicks when side is theirs.
    std::vector<TGesture> ComputerSteps(const TTurnAction& a, int32_t side) const;

    // --- the hint ---
    // Marks an action advised to the side, which is to play; false when its
    // first gesture is not offered now.
    bool ShowHint(const TTurnAction& a, int32_t side);
    void ClearHint();
    bool HintShown() const;
    // Plays the rest of the advised action: the gestures one after the
    // other, each once the animation of the one before is over.
    void PlayHint();
    void tHintStepTimer();
    THintMark HintMark() const;

    // The person's last action ended their turn: the computer waits a
    // moment before it takes the turn over, so that "Annuler" still can.
    void tComputerWaitTimer();
    bool ComputerMayBegin() const { return !Timers.tComputerWait.Enabled; }
    // The button "Annuler" as a person sees it.
    bool UndoOfferedToPerson() const { return Controls.btnUndoEnabled && !ComputerBarsSide(State.GameMode); }

    bool PelletInUse() const { return Timers.faFading.Enabled; }
    // The rules let the side to play use the pellet now (1..8): its pawn
    // selected, an action left and a turn of that colour possible; while a
    // pellet is in use, that one alone, to end the use. The pellets'
    // pointing hands show the same.
    bool PelletUsable(int32_t k) const;
    // The side may spend a yellow pellet now: its turn, and one held.
    bool YellowBoxUsable(int32_t side) const;
    // The side to play still holds a red pellet.
    bool RedHeld() const;
    // The rectangle to repaint for a pawn square at a cell.
    TRectF PawnSquare(TPoint cell) const;
    // The rectangle that contains the turning overlay at any angle.
    TRectF OverlayArea() const;
    // The doors as the board shows them: while a turn is animated, the
    // turning cell's walls are the overlay's, and its six edges show open.
    TDoorGrid ShownDoors() const;
    // One cell's doors as the board shows them at rest.
    uint8_t ShownCellDoors(TPoint cell) const;
    // The pellet's mark is shown: it is marked and a person may click it.
    bool PelletMarkShown(int32_t k) const;
    // The rectangle, in board coordinates, of a pellet with its mark.
    TRectF PelletMarkArea(int32_t k) const;

    // The game: its position and its record, changed only through it.
    TSession Session;
    // The rules state, the session's: what decides what can happen next.
    const TGameState& State;
    // The action in progress, kept beside the rules state: what the pointer
    // or the keyboard offers, then the action being played until it is
    // logged (or taken back).
    TAction PendingAction;
    // A move or a turn is being animated.
    bool Animating = false;
    TGeometry Geometry;
    TActionRegionList ActionRegionList;
    TControls Controls;
    // The engine's timers and animations (the rows of EngineTimers).
    TEngineTimers Timers;
    // The move or the turn being animated.
    TEngineAnim Anim;
    // The pointer's, the keyboard's and the hint's state.
    TEngineInput Input;

    // The side whose win is being told (0: none).
    int32_t WinnerShown() const { return Winner; }
    // The generator that draws the boards' numbers.
    const TRandom& Random() const { return Rng; }
    void SeedRandom(uint32_t seed) { Rng.Seed(seed); }
    // Turns the animations of moves and turns on or off (the window's box).
    void SetAnimations(bool on) { Controls.cbAnimationChecked = on; }

    // --- seats: who plays each side ---
    // People at this screen on both sides, or the computer or a friend over
    // the network on one side (the opponent's), who may begin each new
    // board. Below, "the computer" is that opponent, whichever it is.
    void SetSeats(int32_t opponentSide, TSeat opponent, bool opponentBegins);
    TSeat SeatOf(int32_t side) const;
    // The side the computer or the friend plays; 0 when both are people.
    int32_t OpponentSide() const { return ComputerSide; }
    bool OpponentBegins() const { return ComputerBegins; }
    // The friend has spent their budget but not yet handed the turn over:
    // the person may not begin.
    void SetPeerHoldsTurn(bool on) { ComputerHoldsTurn = on; }
    bool PeerHoldsTurn() const { return ComputerHoldsTurn; }
    // The person has said their turn is done (online, their budget spent):
    // until the other side's first selection begins the next turn, they may
    // neither spend a late yellow pellet nor take back.
    void SetPersonHandedOver(bool on) { PersonHandedOver = on; }
    bool PersonHasHandedOver() const { return PersonHandedOver; }
    // The opponent's gestures are being played: a person's bars are lifted
    // meanwhile (the engine's own steps for it, and tests that play them).
    bool OpponentActing() const { return ComputerActing; }
    void SetOpponentActing(bool on) { ComputerActing = on; }

    // Counts the boards: an answer thought out for another board is stale.
    uint64_t GameNumber() const { return GameCount; }
    // Another game is on the board (a position loaded).
    void CountNewGame() { ++GameCount; }

    // The cues since the last call; the window calls it after every event.
    std::vector<TSoundCue> TakeSoundCues();
    // The computer or the friend has finished its turn, the game goes on,
    // and the person may begin theirs.
    bool PersonsTurnComes() const;

private:
    // The side whose win is being told: the won game's board stays on show
    // until the new board replaces it.
    int32_t Winner = 0;
    TRandom Rng;
    uint64_t GameCount = 0;
    // What the player hears of the events since the window last took the
    // cues: the actions as they are shown, the win, and the person's turn
    // when it comes after the computer's or the friend's (TakeSoundCues).
    TSoundCues SoundCues;

    int32_t ComputerSide = 0;
    bool ComputerBegins = false;
    TSeat OpponentSeat = TSeat::Person;
    bool ComputerActing = false;
    bool ComputerHoldsTurn = false;
    bool PersonHandedOver = false;
    // The friend over the network: the win is announced by colour, as
    // between two people at one screen.
    bool ComputerIsPeer() const { return OpponentSeat == TSeat::Peer; }

    // The host's modal message; while one is open, the opponent waits.
    int ShowMessage(const std::string& msg, TMsgType type);
    int32_t MessagesOpen = 0;

    // The opponent's action being played, and where it stands.
    struct TScripted {
        bool Active = false;
        TTurnAction Action;
        int32_t Stage = 0;
        int32_t StepsLeft = 0;
        // The hint played for the person, at the hint's pace; otherwise
        // the opponent's action.
        bool ForHint = false;
    } Scripted;
    bool OpponentMayPlay(const TTurnAction& a) const;
    void PlayOpponentPart();
    void SelectForOpponent(int32_t pawn);
    void TakeUpPellet(int32_t k);
    void PutDownPellet();

    void NewBoard(TBoardNumber number);
    void RebuildActions();
    void HoverAt(int32_t x, int32_t y);
    void CloseWaitingSeries();
    void PlayPending(float x, float y);
    void KeyStep(int32_t dir);
    void KeyTakeOver();
    void Answer(const char* text);
    void AnswerNothingDone(const char* text);
    // A press on a pawn that may not be selected now says why.
    void AnswerBarredPawn(float x, float y);
    int32_t PawnAt(int32_t x, int32_t y, int32_t first, int32_t last) const;
    // The computer or the friend acts now: a person's key is not theirs.
    bool OpponentActs() const;
    // Keys pressed while an action runs wait for its end.
    void QueueKey(TQueuedKey key);
    void PlayQueuedKeys();
    bool KeysWait() const;
    void AnimationEnded();
    bool PersonTurnIsNews() const;
    bool HandTurnTo(int32_t side);
    void ClearAnswer();
    void KeyFollow();
    // The focus on a new board, after a game in the given mode.
    void KeyFollowNewBoard(int32_t mode);
    void HidePointerHover();
    void SelectPawnBranch(float x, float y);
    void ClickPrologue();
    void MoveBranch();
    void TurnBranch();
    void MovePawnTo(TPoint cell);
    void PlaceMoveSteps();
    void PlaceRotateOverlay();
    void InvalidatePawn();
    bool PendingIsOffered() const;
    bool PawnSelectable(int32_t pawn) const;
    int32_t CandidateSide() const;
    void ShowActionIndicator(int32_t index, int32_t x, int32_t y);
    void SetSidePelletCursors(int32_t side, TCursor orange, TCursor red);
    void MarkRedPellets(bool on);
    void ShowCounter(int32_t side);
    void ShowSelection(int32_t before);
    void ShowBudgetSpent(int32_t side, int32_t selected);
    void NoteActionDone(const TTurnAction& a);
    void ShowTakenBack(const TTurnAction& a, int32_t side, int32_t shown);
    bool GiveUpIfStuck();
    void AnimateMove(int32_t pawn, TPoint from, TPoint to);
    void RotateTimes(int32_t k);
    bool TurnsLeft() const;
    bool HeldTurnGoesOn() const;
    void EndUndoRotation();
    void HoverAtPointer();
    int32_t UndoTurnCount() const;
    bool PlayGesture(const TGesture& step, int32_t side);
    bool GestureOffered(const TGesture& step, int32_t side) const;
    // A selection or a click on an offered action made the pending action,
    // and the gesture the pending action is.
    void SetPending(const TGesture& g);
    TGesture PendingGesture() const;
    // A gesture about to be played: the next one of the hint goes on with
    // it, any other ends the hint.
    void FollowHint(const TGesture& gesture);
    bool HintTargetAt(float x, float y) const;
    bool HintTarget(const TGesture& gesture) const;
    void WaitBeforeComputer();
    TRectF PawnRing(int32_t pawn) const;
    TPictureRect IndicatorAt(TActionType action, TPoint cell) const;

    void CueApplied(const TTransition& t);
    void CueTurning();
    // PersonsTurnComes as the last TakeSoundCues found it, on that board.
    bool TurnCueHeard = false;
    uint64_t TurnCueGame = 0;
    TBoardNumber Board = NoBoardNumber;

    IEngineHost& Host;
};

}  // namespace torvanel
