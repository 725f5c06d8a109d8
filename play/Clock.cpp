/*
 * Keeps a virtual clock for the engine's timers and animations, moving it by jumps from one due
 * time to the next. Sync copies the engine's timer states into Rows, First picks the earliest
 * armed row, and Fire sets Now and calls the engine's handler. Handlers may start or stop timers,
 * so a Sync must follow each Fire, as it does in Advance and Step.
 */
#include "play/Clock.h"

#include <algorithm>

namespace torvanel {

bool TEngineClock::Runs(size_t row) const {
    return row >= EngineTimers.size() || Options.Paces || EngineTimers[row].Kind != tkPace;
}

bool TEngineClock::IsStep(size_t row) {
    return row >= EngineTimers.size() || EngineTimers[row].Kind == tkFrame || EngineTimers[row].Kind == tkAction;
}

void TEngineClock::Sync() {
    for (size_t i = 0; i < EngineTimers.size(); ++i) {
        if (!Runs(i)) continue;
        const TTimerState& s = E.Timers.*EngineTimers[i].State;
        TRow& r = Rows[i];
        // A new Generation means a start not yet seen; an unchanged one keeps its countdown. At
        // Now 250 an Interval of 100 gives Due 350, and later syncs leave it there.
        if (s.Enabled && s.Generation != r.Seen) {
            r.Seen = s.Generation;
            r.Armed = true;
            r.Due = Now + uint64_t(s.Interval);
        } else if (!s.Enabled) {
            r.Armed = false;
        }
    }
    for (size_t k = 0; k < EngineAnimations.size(); ++k) {
        const TFloatAnimationState& a = E.Timers.*EngineAnimations[k].State;
        TRow& r = Rows[EngineTimers.size() + k];
        if (a.Running && a.Generation != r.Seen) {
            r.Seen = a.Generation;
            r.Armed = true;
            r.Start = Now;
            r.Due = Now + (Options.FrameMs ? Options.FrameMs : uint64_t(a.DurationMs));
        } else if (!a.Running) {
            r.Armed = false;
        }
    }
}

std::optional<size_t> TEngineClock::First(uint64_t until, bool stepsOnly) const {
    std::optional<size_t> next;
    for (size_t i = 0; i < RowCount; ++i) {
        const TRow& r = Rows[i];
        if (!r.Armed || r.Due > until || (stepsOnly && !IsStep(i))) continue;
        // The strict comparison gives a tie to the lower row, so timers go before animations.
        if (!next || r.Due < Rows[*next].Due) next = i;
    }
    return next;
}

std::optional<size_t> TEngineClock::Next(uint64_t until) const { return First(until, false); }

TEngineClock::TTick TEngineClock::Fire(size_t row) {
    TRow& r = Rows[row];
    // Step can move Now past rows it skips; such a row fires late, and Now is not set back to its
    // Due.
    Now = std::max(Now, r.Due);
    if (row >= EngineTimers.size()) {
        const TEngineAnimation& anim = EngineAnimations[row - EngineTimers.size()];
        const TFloatAnimationState& a = E.Timers.*anim.State;
        const uint64_t end = r.Start + uint64_t(a.DurationMs);
        if (!Options.FrameMs) {
            r.Armed = false;
            (E.*anim.Finish)();
        } else if (Now >= end) {
            r.Armed = false;
            (E.*anim.Frame)(a.To());
            (E.*anim.Finish)();
        } else {
            const float progress = float(Now - r.Start) / float(a.DurationMs);
            (E.*anim.Frame)(a.From() + (a.To() - a.From()) * progress);
            // The last frame lands on the end exactly: with end 1200, Now 1190 and FrameMs 16, Due
            // is 1200, not 1206.
            r.Due = std::min(end, Now + Options.FrameMs);
            return {anim.Name, false};
        }
        return {anim.Name, true};
    }
    const TEngineTimer& timer = EngineTimers[row];
    const TTimerState& s = E.Timers.*timer.State;
    // Taken before the tick, because the handler may restart the timer, and Sync then counts from
    // Now. Otherwise Due grows from its old value, so lateness does not add up.
    const unsigned generation = s.Generation;
    (E.*timer.Tick)();
    if (timer.Once) r.Armed = false;
    // A periodic timer runs on unless its handler stopped or restarted it.
    else if (s.Enabled && s.Generation == generation)
        r.Due += uint64_t(s.Interval);
    return {timer.Name, true};
}

bool TEngineClock::Advance(uint64_t ms, const std::function<bool(const TTick&)>& after) {
    const uint64_t until = Now + ms;
    // A timer with Interval 0 is due again at the same Now, so the loop needs a bound of its own.
    for (int guard = 0; guard < 100000; ++guard) {
        const auto row = Next(until);
        if (!row) break;
        const TTick tick = Fire(*row);
        Sync();
        if (after && !after(tick)) return false;
    }
    Now = std::max(Now, until);
    return true;
}

std::optional<size_t> TEngineClock::NextStep() {
    Sync();
    return First(UINT64_MAX, true);
}

bool TEngineClock::Step() {
    const auto row = NextStep();
    if (!row) return false;
    Fire(*row);
    Sync();
    return true;
}

}  // namespace torvanel
