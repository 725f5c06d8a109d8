// The engine's timers and its turning animation, one row each: the window
// mirrors every row onto a timer of its own, and TEngineClock runs them on
// a clock without Qt (tests, self-play, a game brought to rest).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "play/Engine.h"

namespace torvanel {

enum TTimerKind : uint8_t {
    // A step of an action's picture: kept to its pace in the window, and
    // run when a game is brought to rest.
    tkFrame,
    // Part of an action but no picture of it (the ticks of a held series
    // without animation): run when a game is brought to rest.
    tkAction,
    // The window's own (the pause after a resize).
    tkWindow,
    // The pace of a player the self-play driver plays by itself: the hint's
    // gestures, the computer's pause, the time to answer.
    tkPace,
};

struct TEngineTimer {
    const char* Name;
    TTimerState TEngineTimers::*State;
    void (TTorvanelEngine::*Tick)();
    TTimerKind Kind;
    // Ticks once per start rather than until its handler stops it.
    bool Once = false;
};

inline constexpr std::array<TEngineTimer, 8> EngineTimers{{
    {"resize timer", &TEngineTimers::tResize, &TTorvanelEngine::tResizeTimer, tkWindow},
    {"move timer", &TEngineTimers::tMove, &TTorvanelEngine::tMoveTimer, tkFrame},
    {"turn timer", &TEngineTimers::tRotate, &TTorvanelEngine::tRotateTimer, tkFrame},
    {"repeat timer", &TEngineTimers::tRepeat, &TTorvanelEngine::tRepeatTimer, tkAction},
    {"hint step timer", &TEngineTimers::tHintStep, &TTorvanelEngine::tHintStepTimer, tkPace},
    {"computer's pause", &TEngineTimers::tComputerWait, &TTorvanelEngine::tComputerWaitTimer, tkPace},
    {"answer timer", &TEngineTimers::tAnswer, &TTorvanelEngine::tAnswerTimer, tkPace, true},
    {"opponent's step", &TEngineTimers::tOpponentStep, &TTorvanelEngine::tOpponentStepTimer, tkAction},
}};

// An animation of the engine: its frames set a value from From() to To()
// over DurationMs, and Finish ends it. Each is part of an action.
struct TEngineAnimation {
    const char* Name;
    TFloatAnimationState TEngineTimers::*State;
    void (TTorvanelEngine::*Frame)(float);
    void (TTorvanelEngine::*Finish)();
};

inline constexpr std::array<TEngineAnimation, 1> EngineAnimations{{
    {"turning frame", &TEngineTimers::aRotate, &TTorvanelEngine::SetRotationAngle, &TTorvanelEngine::aRotateFinish},
}};

// The row of EngineTimers that holds the timer `state`.
constexpr size_t TimerRow(TTimerState TEngineTimers::*state) {
    for (size_t i = 0; i < EngineTimers.size(); ++i)
        if (EngineTimers[i].State == state) return i;
    return EngineTimers.size();
}

// The engine's timers and animations on a virtual clock of milliseconds:
// rows 0.. are EngineTimers, then EngineAnimations. Each row is started,
// stopped and fired as the window's timers are.
class TEngineClock {
public:
    struct TOptions {
        // An animation's frames, this many ms apart; 0: none, the animation
        // ends at once when it is due.
        uint32_t FrameMs = 0;
        // Whether the tkPace timers run.
        bool Paces = true;
    };
    // What a row's firing did: its name, and whether it changed more than a
    // frame's drawn value (a frame on the way changes nothing a check reads).
    struct TTick {
        const char* Name;
        bool Changed;
    };
    static constexpr size_t RowCount = EngineTimers.size() + EngineAnimations.size();

    explicit TEngineClock(TTorvanelEngine& e) : TEngineClock(e, TOptions{}) {}
    TEngineClock(TTorvanelEngine& e, TOptions options) : E(e), Options(options) {}

    // What the window does after every event: a timer switched on again
    // starts a new countdown, one switched off stops; an animation started
    // again begins anew.
    void Sync();
    // The row due first, by `until` at the latest.
    std::optional<size_t> Next(uint64_t until) const;
    // Fires `row` at its time. The caller syncs after it.
    TTick Fire(size_t row);
    // Runs every row due within ms from now in time order, syncing after
    // each and calling `after` (when given), which stops the run by giving
    // false. Returns whether the run reached its end.
    bool Advance(uint64_t ms, const std::function<bool(const TTick&)>& after = {});

    // Syncs, then gives the part of an action (tkFrame, tkAction, the
    // animations) due first, whenever that is.
    std::optional<size_t> NextStep();
    // Runs the next part of an action; false when none runs.
    bool Step();

    uint64_t Now = 0;

private:
    struct TRow {
        unsigned Seen = ~0u;
        bool Armed = false;
        uint64_t Due = 0;
        uint64_t Start = 0;
    };
    bool Runs(size_t row) const;
    static bool IsStep(size_t row);
    std::optional<size_t> First(uint64_t until, bool stepsOnly) const;

    TTorvanelEngine& E;
    TOptions Options;
    std::array<TRow, RowCount> Rows{};
};

}  // namespace torvanel
