// The game engine: the rules state, the geometry, the offered actions, the
// animations and the control state. Every flow of the game is a method; the
// window turns its events into these calls and mirrors the fields.
#pragma once

#include <cstdint>
#include <string>

#include "play/Controls.h"
#include "rules/Actions.h"
#include "rules/GameState.h"
#include "rules/NewBoard.h"
#include "view/Geometry.h"

namespace torvanel {

struct TWindowSize {
    int32_t OuterWidth = 0;
    int32_t OuterHeight = 0;
    float BoardWidth = 0;
    float BoardHeight = 0;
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

class TTorvanelEngine {
public:
    explicit TTorvanelEngine(IEngineHost& host);

    // --- start-up and layout ---
    void FormShow(uint32_t seed);
    void FormResize();
    void tResizeTimer();
    void PlaceYPelletBox(int32_t side);

    // --- bookkeeping ---
    void UpdateActions(int32_t n);
    void AddYPellets(int32_t n);
    void ClearPendingAction();

    // --- new game ---
    void btnPlayClick();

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
    void EndAction();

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

    bool PelletInUse() const { return faFading.Enabled; }
    // The side to play still holds a red pellet.
    bool RedHeld() const;
    // The rectangle to repaint for a pawn square at a cell.
    TRectF PawnSquare(TPoint cell) const;
    // The rectangle that contains the turning overlay at any angle.
    TRectF OverlayArea() const;

    TGameState State;
    TGeometry Geometry;
    TActionRegionList ActionRegionList;
    TControls Controls;
    TRandom Rng;

    TTimerState tResize{100};
    TTimerState tMove{40};
    TTimerState tRotate{30};
    TTimerState tRepeat{500};
    TFloatAnimationState aRotate{0, 60, false, 400};
    struct TFading : TFloatAnimationState {
        bool Enabled = false;
        int32_t Tag = 0;
        int32_t Parent = 0;  // the pellet in use, 1..8
    } faFading;

    bool LMouseIsDown = false;
    // A layout was asked for before the first one could be made.
    bool LayoutPending = false;

    // Animation steps shared by moves and turns.
    int32_t StepN = 0;
    float StepX = 0;
    float StepY = 0;
    TPointF StartPos, DestPos;
    // Cells of the move being animated, to follow a layout made meanwhile.
    TPoint MoveFrom, MoveTo;

private:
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
    void SpendBudget();
    bool GiveUpIfStuck();
    void TakeBackGivenUp();
    void RotateTimes(int32_t k);
    void EndUndoRotation();
    void GiveBackPellet(int32_t tag);
    void KeepPawnLockAfterUndo();
    void HoverAtPointer();
    int32_t UndoTurnCount() const;

    IEngineHost& Host;
};

}  // namespace torvanel
