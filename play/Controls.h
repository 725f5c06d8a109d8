// State that the window's controls show. The engine writes it; the window
// mirrors it onto its widgets after every event.
#pragma once

#include <string>

#include "rules/Types.h"
#include "view/Marks.h"

namespace torvanel {

enum TCursor : int32_t { crDefault = 0, crNone = -1, crHandPoint = -21 };

enum TMsgType : uint8_t { mtWarning = 0, mtError = 1, mtQuestion = 2, mtInformation = 3, mtFlag = 4 };

// Modal results.
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;
inline constexpr int mrYes = 6;
inline constexpr int mrNo = 7;

// A timer as the engine sees it. Every switch from disabled to enabled
// starts a new countdown; the window restarts its timer when Generation
// changes.
struct TTimerState {
    int Interval = 0;
    bool Enabled = false;
    unsigned Generation = 0;
    int32_t Tag = 0;

    void Enable() {
        if (!Enabled) {
            Enabled = true;
            ++Generation;
        }
    }
    void Disable() { Enabled = false; }
    void SetEnabled(bool on) { on ? Enable() : Disable(); }
};

// A float animation of a property: from StartValue to StopValue, or the
// other way when Inverse. Each Start() begins a new run.
struct TFloatAnimationState {
    float StartValue = 0;
    float StopValue = 0;
    bool Inverse = false;
    int DurationMs = 0;
    bool Running = false;
    unsigned Generation = 0;

    void Start() {
        Running = true;
        ++Generation;
    }
    void Stop() { Running = false; }
    float From() const { return Inverse ? StopValue : StartValue; }
    float To() const { return Inverse ? StartValue : StopValue; }
};

// An orange or red pellet's control: Tag 0 orange, 1 red. It is shown while
// the rules state holds the pellet (TGameState::ORPellets).
struct TPelletControl {
    TCursor Cursor = crDefault;
    int32_t Tag = 0;
    TRectF Bounds;  // inside its side's pellet box
    // Shown with a ring: the selected pawn has nothing on the board, and
    // turning its own cell with this red pellet is its only action.
    bool Marked = false;
};

struct TBoxControl {
    TCursor Cursor = crDefault;
    TRectF Bounds;  // in board coordinates
};

struct TControls {
    std::string lNbActionsB;
    std::string lNbActionsG;
    bool btnUndoEnabled = false;
    bool cbAnimationChecked = true;
    TCursor WindowCursor = crDefault;
    TPelletControl ORPellets[9];  // [1..8]
    TBoxControl pbYPelletB, pbYPelletG;
    TRectF pbPelletB, pbPelletG;
    TPictureRect rActionIndicator;
    TPictureRect rPawnMove;
    TRotateOverlay rCellRotate;
    TSizeF IndicatorSize{64, 64};
};

}  // namespace torvanel
