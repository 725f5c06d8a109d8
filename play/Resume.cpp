#include "play/Resume.h"

#include "play/Clock.h"
#include "play/Invariants.h"
#include "play/PositionIo.h"
#include "rules/SaveFile.h"

namespace torvanel {

namespace {

// A window that nobody sees: messages are answered OK, nothing is painted.
class TQuietHost : public IEngineHost {
public:
    int ShowMsg(const std::string&, TMsgType) override { return mrOk; }
    TPointF PointerPosition() override { return {-1, -1}; }
    void Invalidate(const TRectF&) override {}
    void InvalidateBoard() override {}
    TWindowSize GetWindowSize() override { return {960, 672, 960, 672}; }
    void SetWindowSize(int32_t, int32_t) override {}
};

// Whether the rules offered the action an entry records, in the state that
// "Annuler" has just restored: the one the action was taken from. movedTo is
// the cell a move led to. A yellow pellet is always there to spend.
bool WasOffered(const TGameState& before, const TAction& a, TPoint movedTo) {
    if (a.Action == ActionYPellet) return true;
    TGameState s = before;
    s.CurPawn = a.Pawn;
    const bool pellet = a.Action != ActionMove && a.Pellet >= 1;
    const TComputedActions offered = ComputeActionList(s, pellet);
    // A red pellet turns the pawn's own cell.
    if (pellet && a.CellCoord == s.PawnCoord[a.Pawn]) return offered.RedUsable;
    const TPoint cell = a.Action == ActionMove ? movedTo : a.CellCoord;
    for (const TCellActionRegion& r : offered.List)
        if (r.CellCoord == cell) return a.Action == ActionMove ? r.Move.IsOffered() : r.TurnLeft.IsOffered();
    return false;
}

bool Holds(TInvariantChecker& checker, const TTorvanelEngine& e, const char* when, std::string* why) {
    const auto broken = checker.Check(e);
    if (broken.empty()) return true;
    if (why) *why = std::string(when) + ": " + broken.front();
    return false;
}

}  // namespace

bool BringToRest(TTorvanelEngine& e) {
    e.PointerReleased();
    // Keys that wait for the end of an action are the hand's, not the rest's.
    e.Input.QueuedKeys.clear();
    // A pellet the computer was using is clicked again on its behalf.
    struct TActing {
        TTorvanelEngine& E;
        bool Was;
        ~TActing() { E.ComputerActing = Was; }
    } acting{e, e.ComputerActing};
    e.ComputerActing = true;
    // Each handler ends a step; a move takes 11, a turn about 10, a pellet
    // use one click more.
    TEngineClock clock(e);
    for (int guard = 0; guard < 1000; ++guard) {
        if (clock.Step()) continue;
        if (!e.PelletInUse()) return EngineAtRest(e);
        e.rPelletClick(e.Timers.faFading.Parent);
    }
    return false;
}

std::optional<TPosition> GameInProgress(const TTorvanelEngine& e) {
    if (!SidePlays(e.State.GameMode)) return std::nullopt;
    auto p = ReadPosition(e);
    if (!p || !IsGameInProgress(*p)) return std::nullopt;
    return p;
}

bool CanResume(const TPosition& p, std::string* why) {
    TQuietHost host;
    TTorvanelEngine e(host);
    e.FormShow(0);
    // Without animation every click of "Annuler" ends at once.
    e.Controls.cbAnimationChecked = false;
    if (!LoadPosition(e, p)) {
        if (why) *why = "the engine does not take the position";
        return false;
    }
    TInvariantChecker checker;
    if (!Holds(checker, e, "loaded", why)) return false;
    // A log holds at most MaxLogLength entries.
    for (size_t n = 0; e.Controls.btnUndoEnabled; ++n) {
        if (n == MaxLogLength) {
            if (why) *why = "the log never empties";
            return false;
        }
        const TAction last = e.State.Players[e.State.GameMode].Actions.back();
        const TPoint movedTo = e.State.PawnCoord[last.Pawn];
        e.btnUndoClick();
        if (!BringToRest(e)) {
            if (why) *why = "an undo does not come to rest";
            return false;
        }
        if (!Holds(checker, e, "after an undo", why)) return false;
        if (!WasOffered(e.State, last, movedTo)) {
            if (why)
                *why = "entry " + std::to_string(e.State.Players[e.State.GameMode].Actions.size() + 1) +
                       " of the log was not an action the rules offered";
            return false;
        }
    }
    return true;
}

TSaveFileRead ReadSavedGame(std::string_view bytes) {
    TSaveFileRead r = ParseSaveFile(bytes);
    if (r.Status != sfGame) return r;
    std::string why;
    if (CanResume(*r.Position, &why)) return r;
    r.Status = sfDamaged;
    r.Position.reset();
    r.Record.reset();
    r.Error = "the game cannot go on: " + why;
    return r;
}

}  // namespace torvanel
