/*
 * Plays the game engine without a window: draws input events from a source of numbers, delivers
 * them in simulated time and checks the engine's state as it goes. PlayGame loops over NextEvent,
 * which draws an event to suit the engine's present state, and Apply, which lets the timers run
 * for the event's delay and has Deliver call the engine's handlers. A handler call is followed by
 * SyncTimers and then AfterEvent, which runs the checkers, counts what happened through Observe
 * and tests undo. Failures is shared by all of this: once it holds an entry, the loops stop. The
 * same draws in the same order give the same game, so adding or moving a draw changes what a
 * recorded input plays.
 */
#include "Driver.h"

#include <algorithm>
#include <sstream>

#include "play/Messages.h"
#include "ai/Ai.h"
#include "rules/Perft.h"

namespace torvanel::selfplay {

namespace {

// The other side's start cells, where each side's pawns are heading.
constexpr std::array<std::array<TPoint, 2>, 3> Targets{{{}, {{{9, 8}, {8, 9}}}, {{{1, 0}, {0, 1}}}}};

// Steps between two cells in slanted hex coordinates, where X and Y changing by one in opposite
// directions is a single step. From (0,1) to (1,0), dx is 1, dy is -1 and their sum 0, so the
// distance is 1; from (1,0) to (9,8) the sum makes it 16.
int32_t HexDistance(TPoint a, TPoint b) {
    const int32_t dx = b.X - a.X, dy = b.Y - a.Y;
    return std::max({std::abs(dx), std::abs(dy), std::abs(dx + dy)});
}

// Distance to the nearer of the side's two target cells, leaving out one the partner stands on.
// With the partner on (9,8), a side 1 pawn on (7,9) is measured to (8,9) alone and gets 1. The
// partner can block one cell at most, so a target is left and the 99 gives way to a real distance.
int32_t DistanceToGoal(const TGameState& s, int32_t pawn) {
    const int32_t side = SideOfPawn(pawn);
    int32_t best = 99;
    for (TPoint t : Targets[side]) {
        if (s.PawnCoord[OtherPawn(pawn)] == t) continue;  // the partner holds it
        best = std::min(best, HexDistance(s.PawnCoord[pawn], t));
    }
    return best;
}

// Mean of the region's corners, used as the point to click. The division by 5 counts on a polygon
// of five corners.
TPointF Centroid(const TRegion& r) {
    float x = 0, y = 0;
    for (TPoint p : r.Polygon()) {
        x += float(p.X);
        y += float(p.Y);
    }
    return {x / 5, y / 5};
}

// Indexed by the event's kind, so the order here must follow the enum: a kind added in the middle
// needs its name at the same place.
const char* const KindNames[] = {"play",       "hover",     "press",      "release", "pellet",   "yellow box",
                                 "undo",       "Jouer",     "animations", "resize",  "leave",    "release outside",
                                 "focus keys", "Enter key", "pellet key", "Escape",  "computer", "wait"};

bool IsTurn(const TAction& a) { return a.Action == ActionTurnLeft || a.Action == ActionTurnRight; }

}  // namespace

// Draws a number from 0 to n - 1. A range of one value uses up no byte, so such a draw does not
// shift the ones after it. With n = 1000, the bytes 4 and 16 make 4 * 256 + 16 = 1040, which gives
// 40.
uint32_t TByteSource::Below(uint32_t n) {
    if (n <= 1) return 0;
    uint32_t v = 0;
    // One byte for small choices, two for larger ones.
    const int bytes = n <= 256 ? 1 : 2;
    // Past the end of the data the bytes read as 0, so a draw still succeeds and gives 0; PlayGame
    // asks Exhausted() to know when to stop.
    for (int i = 0; i < bytes; ++i) v = (v << 8) | (Pos < Size ? Data[Pos++] : 0);
    return v % n;
}

std::string Describe(const TEvent& e) {
    std::ostringstream os;
    os << "+" << e.Delay << "ms " << KindNames[e.Kind];
    switch (e.Kind) {
    case ekPlay:
        os << " at (" << e.X << "," << e.Y << ") hold " << e.Hold;
        break;
    case ekHover:
        os << " (" << e.X << "," << e.Y << ") shift " << e.Shift;
        break;
    case ekPress:
        os << " button " << e.A << " shift " << e.Shift;
        break;
    case ekPellet:
    case ekYBox:
        os << " " << e.A;
        break;
    case ekResize:
        os << " " << e.A << "x" << e.B;
        break;
    case ekKeyFocus:
        os << " " << (e.A > 0 ? "next" : "previous") << " x" << e.B;
        break;
    case ekKeyPlay:
        os << " hold " << e.Hold;
        break;
    case ekKeyPellet:
        // A indexes the three letters, so it must be 0 to 2, the range NextEvent draws; 2 is the
        // value Deliver sends to KeyYPellet.
        os << " "
           << "ORJ"[e.A];
        break;
    default:
        break;
    }
    return os.str();
}

TSnapshot Snap(const TTorvanelEngine& e, bool withCurPawn) {
    TSnapshot s;
    SnapInto(e, s, withCurPawn);
    return s;
}

void SnapInto(const TTorvanelEngine& e, TSnapshot& s, bool withCurPawn) {
    s.Doors = e.State.Doors;
    s.GameMode = e.State.GameMode;
    s.CurPawn = withCurPawn ? e.State.CurPawn : 0;
    s.PawnCoord = e.State.PawnCoord;
    s.YPelletsCoord = e.State.YPelletsCoord;
    s.Players = e.State.Players;
    // Zeroed first because the loop below adds to it: a snapshot that is filled again would
    // otherwise keep its old counts.
    s.PelletsLeft = {};
    for (int k = 1; k <= 8; ++k) {
        // Counts the pellets still there by side and tag, not by number: 1 to 4 go to the first
        // pair of slots, 5 to 8 to the second. Two states that differ only in which of two pellets
        // with the same side and tag is gone thus compare equal. Pellet 6 with tag 1 adds to slot
        // 3.
        if (e.State.ORPellets[k]) ++s.PelletsLeft[(k <= 4 ? 0 : 2) + e.Controls.ORPellets[k].Tag];
    }
    s.UndoEnabled = e.Controls.btnUndoEnabled;
}

// Names the parts in which two snapshots differ, for failure messages; where values are shown, a's
// comes before b's. The undo checks pass the state they got first and the one they wanted second.
std::string Diff(const TSnapshot& a, const TSnapshot& b) {
    std::ostringstream os;
    if (a.Doors != b.Doors) os << " doors;";
    if (a.GameMode != b.GameMode) os << " mode " << a.GameMode << "/" << b.GameMode << ";";
    if (a.CurPawn != b.CurPawn) os << " selected pawn " << a.CurPawn << "/" << b.CurPawn << ";";
    for (int i = 1; i <= 4; ++i)
        if (!(a.PawnCoord[i] == b.PawnCoord[i])) os << " pawn " << i << ";";
    if (a.YPelletsCoord != b.YPelletsCoord) os << " yellow pellets on the board;";
    for (int s = 1; s <= 2; ++s) {
        if (a.Players[s].RemainingActions != b.Players[s].RemainingActions)
            os << " side " << s << " actions " << a.Players[s].RemainingActions << "/" << b.Players[s].RemainingActions
               << ";";
        if (a.Players[s].Actions != b.Players[s].Actions)
            os << " side " << s << " log " << a.Players[s].Actions.size() << "/" << b.Players[s].Actions.size() << ";";
        if (a.Players[s].NbYPellets != b.Players[s].NbYPellets) os << " side " << s << " yellow stock;";
        if (a.Players[s].Passed != b.Players[s].Passed)
            os << " side " << s << " given up " << a.Players[s].Passed << "/" << b.Players[s].Passed << ";";
    }
    if (a.PelletsLeft != b.PelletsLeft) os << " orange/red pellets;";
    if (a.UndoEnabled != b.UndoEnabled) os << " undo button;";
    return os.str();
}

// These must match the strings given to Count letter for letter, or a name here stays without a
// count. Not each counted name is listed: "computer turn" and "warning: no more action", for
// instance, are left out.
const std::vector<std::string>& ExpectedCounts() {
    static const std::vector<std::string> names{
        "first selection",
        "hand-over",
        "other pawn selected",
        "move",
        "move picking up a yellow pellet",
        "turn left",
        "turn right",
        "orange pellet, one step",
        "orange pellet, several steps",
        "red pellet",
        "pellet use recording nothing",
        "held pellet turn",
        "long pellet series",
        "yellow pellet bought",
        "yellow pellet bought after the budget",
        "pawn lock hands over",
        "warning: no action",
        "the pawn that acted keeps the last action",
        "win",
        "new game: yes",
        "new game: no",
        "undo move",
        "undo move giving back a yellow pellet",
        "undo turn",
        "undo orange pellet, one step",
        "undo orange pellet, given back",
        "undo red pellet, given back",
        "undo yellow pellet",
        "undo yellow pellet bought after the budget",
        "undo keeps the pawn lock",
        "keyboard selects a pawn",
        "keyboard plays a move or a turn",
        "keyboard holds a pellet turn",
        "keyboard starts a pellet",
    };
    return names;
}

// --- the window stand-in ---

int TSimHost::ShowMsg(const std::string& msg, TMsgType type) {
    // The engine calls this in the middle of its own work and waits for the answer, so whatever
    // runs here runs inside an engine call.
    if (msg == msg::NoAction)
        Driver.Count("warning: no action");
    else if (msg == msg::NoMoreAction)
        Driver.Count("warning: no more action");
    else if (msg == msg::ActionsGivenUp)
        Driver.Count("warning: actions given up");
    else if (msg == msg::BlueWins || msg == msg::GreenWins || msg == msg::PersonWins || msg == msg::ComputerWins) {
        Driver.Count("win");
        // PlayGame compares this number with its value at the start and ends the game when it has
        // changed.
        ++Driver.Wins;
    }
    // The dialog's own event loop keeps the timers running.
    Driver.SyncTimers();
    // While Depth is above 0, AfterEvent returns at once, so no check reads an engine that is
    // halfway through a call. A timer run here may open a further dialog; the limit lets three
    // nested dialogs run timers, and a deeper one is answered without any time passing.
    if (Driver.Depth < 3) {
        ++Driver.Depth;
        // One dialog in four stays up for as long as 2999 ms, the others for less than 300 ms.
        const uint32_t shown = Driver.Source.Below(4) == 0 ? Driver.Source.Below(3000) : Driver.Source.Below(300);
        Driver.RunTimersUntil(Driver.Now + shown);
        --Driver.Depth;
    }
    Driver.Engine.PointerReleased();
    if (type == mtQuestion) {
        static constexpr int answers[] = {mrYes, mrNo, mrCancel};
        const int a = answers[Driver.Source.Below(3)];
        // Cancel is counted as a "no" too, though the engine is handed the answer that was drawn.
        Driver.Count(a == mrYes ? "new game: yes" : "new game: no");
        return a;
    }
    return Driver.Source.Below(4) == 0 ? mrCancel : mrOk;
}

void TSimHost::SetWindowSize(int32_t outerWidth, int32_t outerHeight) {
    // A frameless window: the board fills it. The resize event follows.
    Size = {outerWidth, outerHeight, float(outerWidth), float(outerHeight)};
    // Only noted here: FormResize is called by RunTimersUntil, not from inside the engine call
    // that asked for the new size.
    ResizePosted = true;
}

// --- the driver ---

TDriver::TDriver(ISource& source) : Host(*this), Engine(Host), Source(source) {}

// The timers that FormShow switches on must reach the clock before time can pass, hence the sync
// ahead of the 200 ms. The new game is then begun through the same click handler that ekNewGame
// uses.
void TDriver::Start(uint32_t engineSeed) {
    Engine.FormShow(engineSeed);
    SyncTimers();
    RunTimersUntil(Now + 200);
    Engine.btnPlayClick();
    SyncTimers();
    AfterEvent("start");
}

// Starts a usual game first and loads the position over it. When the position is refused, the
// result is false and the checkers are not told of a new board. When it is accepted, both must be
// told before AfterEvent, which runs them against the loaded state.
bool TDriver::StartFrom(uint32_t engineSeed, const TPosition& p) {
    Start(engineSeed);
    if (!LoadPosition(Engine, p)) return false;
    // The loaded board has doors of its own, and the record begins there.
    Checker.BoardLoaded();
    RecordCheck.Adopt(Engine);
    SyncTimers();
    AfterEvent("load");
    return true;
}

// What the window does after every event: a timer whose engine state was
// switched on again restarts its countdown, one switched off stops.
void TDriver::SyncTimers() { Clock.Sync(); }

// Fires one timer whatever its due time, unlike RunTimersUntil, which lets them come up in the
// course of time. The tick's Changed flag decides whether the state is checked afterwards.
void TDriver::FireTimer(size_t row) {
    const TEngineClock::TTick tick = Clock.Fire(row);
    SyncTimers();
    AfterEvent(tick.Name, tick.Changed);
}

void TDriver::RunTimersUntil(uint64_t until) {
    // Delivers a resize that SetWindowSize noted. The flag is cleared before the call, so a size
    // set during FormResize is noted afresh and not lost.
    const auto resized = [this] {
        if (!Host.ResizePosted) return;
        Host.ResizePosted = false;
        Engine.FormResize();
        // No AfterEvent follows the resize itself. This makes the next one run its checks, even if
        // it belongs to a frame that would skip them.
        Unchecked = true;
        SyncTimers();
    };
    resized();
    // A frame on the way sets the drawn angle alone, which no check reads:
    // the checks would give what they gave after the event before. It is
    // counted and kept for the reports.
    Clock.Advance(until > Now ? until - Now : 0, [&](const TEngineClock::TTick& tick) {
        AfterEvent(tick.Name, tick.Changed);
        // Returning false stops the clock at the first failure, so that the recent events end with
        // the one that caused it.
        if (!Failures.empty()) return false;
        resized();
        return true;
    });
}

// Reads the ring buffer from the oldest entry to the newest. RecentNext counts all entries ever
// written: with room for 4 and 10 written, i runs from 6 to 9, that is slots 2, 3, 0 and 1. The
// min keeps the unsigned subtraction from going below zero while the buffer is not yet full.
std::vector<std::string> TDriver::RecentEvents() const {
    std::vector<std::string> out;
    for (uint64_t i = RecentNext - std::min<uint64_t>(RecentNext, RecentCount); i < RecentNext; ++i) {
        const TRecent& r = Recent[i % RecentCount];
        // An entry holds either a name or, when that is null, a drawn event. The name is kept as a
        // pointer and read only here, so what AfterEvent is given must live as long as the driver,
        // as literals and KindNames do.
        out.push_back(r.What ? std::string(r.What) : Describe(r.Event));
    }
    return out;
}

// Called after each step delivered to the engine, once the timers are synced. The event is traced
// and remembered before the checks, so that a failure's report includes it.
void TDriver::AfterEvent(const char* what, bool check) {
    if (Depth > 0) return;
    ++Events;
    if (Trace) {
        const TGameState& s = Engine.State;
        *Trace << "    " << what << "  [mode " << s.GameMode << " pawn " << s.CurPawn;
        if (s.GameMode == 1 || s.GameMode == 2) {
            *Trace << " left " << s.Players[s.GameMode].RemainingActions << " log";
            // An entry reads as action@x,y, then p and the pawn, then x and the pellet value:
            // 1@4,5p2x0 is action 1 at cell (4,5) by pawn 2 with pellet value 0.
            for (const TAction& a : s.Players[s.GameMode].Actions)
                *Trace << " " << int(a.Action) << "@" << a.CellCoord.X << "," << a.CellCoord.Y << "p" << a.Pawn << "x"
                       << a.Pellet;
        }
        if (Engine.PelletInUse())
            *Trace << " pellet " << Engine.Timers.faFading.Parent << " count " << Engine.PendingAction.Pellet;
        if (Engine.Input.LMouseIsDown) *Trace << " held";
        if (Engine.Animating) *Trace << " animating";
        *Trace << "]\n";
    }
    Remember({what, {}});
    // Unchecked is cleared only when the checks run. A nested event returns above and leaves it
    // set for the event around it.
    if (!check && !Unchecked) return;
    Unchecked = false;
    for (auto& f : Checker.Check(Engine)) Failures.push_back(f);
    RestChecks.Check(Engine, Failures);
    RecordCheck.Check(Engine, Failures);
    SnapInto(Engine, Current);
    // Observe and the undo check keep separate memories: LastSeen follows each checked state,
    // LastRest only those at rest.
    Observe(Current);
    // The rest checks include the position line's round trip.
    if (EngineAtRest(Engine)) CheckUndoRestores(Current);
}

// Each "Annuler" restores the state at rest before the entry it takes back;
// the selection too, when no other pawn was selected since the entry. A key
// kept during an animation plays as it ends, so the log can lose an entry
// and gain another between two states at rest: only a log that grew or
// shrank by one entry, the rest the same, pairs an entry with its states.
void TDriver::CheckUndoRestores(const TSnapshot& now) {
    const int32_t mode = now.GameMode;
    const bool playing = mode == 1 || mode == 2;
    // Outside a turn n is 0, which together with the clearing below leaves EntryStates empty.
    const size_t n = playing ? now.Players[mode].Actions.size() : 0;
    const bool sameTurn = playing && LastRest && LastRest->GameMode == mode;
    if (!sameTurn) EntryStates.clear();
    // `longer` is `shorter` and one entry more.
    auto onePast = [](const std::vector<TAction>& longer, const std::vector<TAction>& shorter) {
        // The size test must come first: std::equal reads as many elements of `longer` as
        // `shorter` has.
        return longer.size() == shorter.size() + 1 && std::equal(shorter.begin(), shorter.end(), longer.begin());
    };
    const std::vector<TAction>* before = sameTurn ? &LastRest->Players[mode].Actions : nullptr;
    const std::vector<TAction>& log = now.Players[playing ? mode : 0].Actions;
    if (sameTurn && n == EntryStates.size() + 1 && onePast(log, *before)) {
        // EntryStates keeps one element for each entry of the log, holding the states at rest on
        // both sides of it. With two entries known and a third just logged, the third element
        // becomes the last state at rest and the present one.
        EntryStates.push_back({LastRest, now});
    } else if (sameTurn && n + 1 == EntryStates.size() && onePast(*before, log)) {
        const TEntryStates entry = EntryStates.back();
        EntryStates.pop_back();
        if (entry.Before) {
            TSnapshot want = *entry.Before, got = now;
            // If the state just before the undo is not the one the entry led to, something such as
            // the selection changed in between. The pawn selected before the entry can then not be
            // demanded back, so it is blanked on both sides.
            if (!(entry.After && *entry.After == *LastRest)) want.CurPawn = got.CurPawn = 0;
            if (!(got == want))
                Failures.push_back("an undo does not restore the state before its entry:" + Diff(got, want));
        }
    } else if (n != EntryStates.size() || (sameTurn && log != *before)) {
        // The log changed in a way that pairs with no single entry, or was first seen with entries
        // in it. Empty pairs keep the sizes equal; undoing such an entry later removes its pair
        // without comparing anything.
        EntryStates.assign(n, {});
    }
    // Set last, since `before` points into it and the branches above compare with it.
    LastRest = now;
}

// Some sequence of actions spends the rest of the turn's budget, gives it
// up or wins. Moves and plain turns are searched; a state where only a red
// pellet turn of a pawn's own cell is left leads on through that turn.
static bool TurnCanBeFinished(TGameState& s, bool sideHoldsRed) {
    // A depth-first search that works on s itself. Each action tried is taken back before its
    // result is looked at, so s leaves the loop as it came in, whether or not a way was found. The
    // search ends at the first sequence that works.
    if (s.GameMode != 1 && s.GameMode != 2) return true;
    if (s.Players[s.GameMode].RemainingActions <= 0) return true;
    const std::vector<TTurnAction> actions = TurnActionsToPlay(s, TOffered::Plain);
    if (actions.empty()) return SideCanAct(s, sideHoldsRed);
    for (const TTurnAction& a : actions) {
        const TAppliedTurnAction applied = ApplyTurnAction(s, a);
        const bool finished = TurnCanBeFinished(s, sideHoldsRed);
        RestoreBeforeTurnAction(s, applied);
        if (finished) return true;
    }
    return false;
}

// Counts what the event did, by comparing the state with the last one seen.
void TDriver::Observe(const TSnapshot& now) {
    std::optional<TSnapshot>& last = LastSeen;
    std::optional<int32_t>& undoPawn = UndoPawn;
    if (last) {
        const int32_t mode = now.GameMode;
        if (last->GameMode == 3 && (mode == 1 || mode == 2)) Count("first selection");
        if ((last->GameMode == 1 || last->GameMode == 2) && (mode == 1 || mode == 2) && mode != last->GameMode)
            Count("hand-over");
        if ((mode == 1 || mode == 2) && mode != last->GameMode) {
            Count("turn");
            // A copy, because the search applies and takes back actions on the state it is given.
            TGameState t = Engine.State;
            if (!TurnCanBeFinished(t, Engine.RedHeld())) {
                Count("turn that cannot be finished");
                Failures.push_back("a turn that no sequence of moves and turns can finish");
            }
        }
        if (mode == last->GameMode && (mode == 1 || mode == 2)) {
            const TActionList& was = last->Players[mode].Actions;
            const TActionList& is = now.Players[mode].Actions;
            // A log longer by one entry in the same turn means that one action was recorded; its
            // last entry tells which.
            if (is.size() == was.size() + 1) {
                const TAction& a = is.back();
                if (a.Action == ActionYPellet) {
                    Count("yellow pellet bought");
                    if (last->Players[mode].RemainingActions == 0) Count("yellow pellet bought after the budget");
                } else if (a.Action == ActionMove) {
                    // The Pellet field depends on the action: above 0 on a move means that a
                    // yellow pellet was picked up, while on a turn 0 is a plain turn and other
                    // values belong to a pellet.
                    Count(a.Pellet > 0 ? "move picking up a yellow pellet" : "move");
                } else if (a.Pellet == 0) {
                    Count(a.Action == ActionTurnLeft ? "turn left" : "turn right");
                } else if (a.CellCoord == now.PawnCoord[a.Pawn]) {
                    // A pellet turn on the pawn's own cell is a red one, and on any other cell an
                    // orange one. The undo counts in Deliver use the same test.
                    Count("red pellet");
                } else {
                    Count(a.Pellet == 1 ? "orange pellet, one step" : "orange pellet, several steps");
                }
                // The action was one pawn's, yet another is selected right after it: the lock has
                // moved the selection.
                if (a.Action != ActionYPellet && now.CurPawn != 0 && now.CurPawn != a.Pawn)
                    Count("pawn lock hands over");
                if (a.Action != ActionYPellet && now.CurPawn == a.Pawn && now.Players[mode].RemainingActions == 1 &&
                    LockReferencePawn(is) == a.Pawn)
                    Count("the pawn that acted keeps the last action");
            } else if (is == was && last->CurPawn != 0 && now.CurPawn != 0 && now.CurPawn != last->CurPawn &&
                       !undoPawn && EngineAtRest(Engine)) {
                // The log is unchanged and no undo is pending, so the new selection comes from a
                // choice and not from an entry taken back.
                Count("other pawn selected");
            }
        }
        // An undo selects the pawn of the entry it takes back; only the pawn
        // lock makes it select another.
        if (undoPawn && EngineAtRest(Engine)) {
            // The pawn was noted by Deliver before the undo click. It is kept until the engine is
            // at rest, so a selection seen during the undo's animation is not judged.
            if (now.CurPawn != *undoPawn) Count("undo keeps the pawn lock");
            undoPawn.reset();
        }
    }
    last = now;
    // The state the turn started from, for a full undo.
    if ((now.GameMode == 1 || now.GameMode == 2) && now.Players[now.GameMode].Actions.empty() && EngineAtRest(Engine)) {
        if (!TurnStart) TurnStart.emplace();
        // Taken again at each state at rest while the log is empty. The selected pawn is left out,
        // because choosing a pawn makes no log entry and a full undo need not bring it back.
        SnapInto(Engine, *TurnStart, false);
    }
    // In modes 0 and 3 no side is in its turn, so an old start must not be compared with the next
    // game.
    if (now.GameMode == 0 || now.GameMode == 3) TurnStart.reset();
}

void TDriver::MoveTo(float x, float y, uint32_t shift) {
    // Kept in step with what the engine is told, because a later ekPress event presses wherever
    // the pointer then stands.
    Host.Pointer = {x, y};
    Engine.FormMouseMove(shift, x, y);
    SyncTimers();
    AfterEvent("pointer move");
}

// A whole click: the pointer moves there, presses, waits and releases. A button still down from an
// earlier ekPress is let go first, so the new press starts from a raised button.
void TDriver::Click(float x, float y, uint32_t hold) {
    if (Engine.Input.LMouseIsDown) {
        Engine.FormMouseUp();
        SyncTimers();
        AfterEvent("release");
    }
    MoveTo(x, y, 0);
    Engine.FormMouseDown(mbLeft, ssLeft, x, y);
    SyncTimers();
    AfterEvent("press");
    if (!Failures.empty()) return;
    // Time passes with the button down, so timers that depend on a held button can fire. Deliver
    // counts a hold of 500 ms or more during a pellet use as a held turn.
    RunTimersUntil(Now + hold);
    Engine.FormMouseUp();
    SyncTimers();
    AfterEvent("release");
}

void TDriver::KeyPress(uint32_t hold) {
    // Focus and state are copied before KeyActivate, since the counts below compare them with what
    // the key did.
    const TGesture focus = Engine.Input.KeyFocus;
    const TGameState before = Engine.State;
    const int32_t stepsBefore = Engine.PendingAction.Pellet;
    Engine.KeyActivate();
    SyncTimers();
    AfterEvent("key press");
    const TGameState& s = Engine.State;
    if (focus.Kind == TGestureKind::SelectPawn && s.CurPawn == focus.Pawn && before.CurPawn != focus.Pawn)
        Count("keyboard selects a pawn");
    // A key can act without an entry in the log yet: a move may still be animating, and a pellet
    // turn first shows in the pending count. Any one of these signs is enough.
    const bool played = Engine.Animating || Engine.PendingAction.Pellet != stepsBefore || s.Players != before.Players ||
                        s.PawnCoord != before.PawnCoord;
    if (focus.Kind == TGestureKind::Action && played) {
        Count("keyboard plays a move or a turn");
        if (hold >= 500 && Engine.PelletInUse()) Count("keyboard holds a pellet turn");
    }
    if (!Failures.empty()) return;
    RunTimersUntil(Now + hold);
    Engine.KeyRelease();
    SyncTimers();
    AfterEvent("key release");
}

// Points to click for what is offered now: the pawns that may be selected,
// then the regions of the offered actions. Scores favour the way home.
std::vector<TPointF> TDriver::OfferedPoints(std::vector<int>* scores) {
    // The points and, when asked for, the scores are filled in step, so index i means the same
    // offer in both. The scores only rank the offers against each other.
    std::vector<TPointF> points;
    const TGameState& s = Engine.State;
    auto add = [&](TPointF p, int score) {
        points.push_back(p);
        if (scores) scores->push_back(score);
    };
    const bool inUse = Engine.PelletInUse();
    if (!inUse && s.GameMode != 0) {
        for (int pawn = 1; pawn <= 4; ++pawn) {
            if (pawn == s.CurPawn) continue;
            const TPoint c = Engine.Geometry.CellToPixel(s.PawnCoord[pawn]);
            // A pawn already home hands the work to its partner.
            int score = 0;
            // Another pawn of the same side scores 30 once the selected one is home, above a
            // one-cell step at 10, and -5 before that. With no pawn selected, or for the other
            // side's pawns, the score stays 0.
            if (s.CurPawn != 0 && SideOfPawn(pawn) == SideOfPawn(s.CurPawn))
                score = DistanceToGoal(s, s.CurPawn) == 0 ? 30 : -5;
            add({float(c.X), float(c.Y)}, score);
        }
    }
    if (s.CurPawn < 1 || s.CurPawn > 4) return points;
    const int32_t here = DistanceToGoal(s, s.CurPawn);
    for (const auto& e : Engine.ActionRegionList) {
        if (e.Move.IsBuilt()) {
            // The move is tried on a copy to measure the way that would be left. Going from
            // distance 5 to 4 scores 10 and a jump from 5 to 3 scores 20, while a step back scores
            // -10. A turn's 2 lies between a step that gains nothing and one that gains a cell.
            TGameState moved = s;
            moved.PawnCoord[s.CurPawn] = e.CellCoord;
            add(Centroid(e.Move), 10 * (here - DistanceToGoal(moved, s.CurPawn)));
        }
        if (e.TurnLeft.IsBuilt()) {
            add(Centroid(e.TurnLeft), 2);
            add(Centroid(e.TurnRight), 2);
        }
    }
    return points;
}

TEvent TDriver::PurposefulClick() {
    TEvent e;
    e.Kind = ekPlay;
    // The draw is made only while a pellet is in use. One click in three then ends the use, but
    // only one in sixteen during a long series, which lets its turns add up.
    if (Engine.PelletInUse() && Source.Below(LongSeries ? 16 : 3) == 0) {
        // Done turning: the pellet again.
        e.Kind = ekPellet;
        e.A = Engine.Timers.faFading.Parent;
        return e;
    }
    std::vector<int> scores;
    const std::vector<TPointF> points = OfferedPoints(&scores);
    if (points.empty()) {
        // With nothing on offer, the click goes to the cell of one of the four pawns at random.
        const TPoint c = Engine.Geometry.CellToPixel(Engine.State.PawnCoord[1 + Source.Below(4)]);
        e.X = float(c.X);
        e.Y = float(c.Y);
        return e;
    }
    size_t pick = Source.Below(uint32_t(points.size()));
    // Ambition is a percentage: at 0 the random pick stands, at 100 the best score is taken each
    // time.
    if (Source.Below(100) < Ambition) {
        // The best offer, ties broken by the draw.
        const size_t from = pick;
        // Goes round the list once from the random pick and changes only for a strictly higher
        // score, so the start decides among equals. With scores 10, 2, 10, 2, starting at 2 keeps
        // 2, while starting at 3 reaches 0 first and stays there.
        for (size_t n = 1; n < points.size(); ++n) {
            const size_t i = (from + n) % points.size();
            if (scores[i] > scores[pick]) pick = i;
        }
    }
    e.X = points[pick].X;
    e.Y = points[pick].Y;
    e.Hold = Engine.PelletInUse() && Source.Below(LongSeries ? 2 : 3) == 0 ? Source.Below(1600) : Source.Below(80);
    return e;
}

// Draws, as a pellet use begins, whether it is a long series, and counts
// the series that reach a full round of single turns.
void TDriver::FollowSeries() {
    // The flags belong to one pellet use and are cleared when none is under way. NextEvent calls
    // this before its own draws, so a use is noticed at the next event drawn.
    if (!Engine.PelletInUse()) {
        SeriesDrawn = LongSeries = LongSeriesCounted = false;
        return;
    }
    if (!SeriesDrawn) {
        SeriesDrawn = true;
        LongSeries = Source.Below(4) == 0;
    }
    // The pending count has a sign, so six turns either way qualify. A use that was not drawn as
    // long is counted too if it gets this far, and each use once.
    if (!LongSeriesCounted && std::abs(Engine.PendingAction.Pellet) >= 6) {
        LongSeriesCounted = true;
        Count("long pellet series");
    }
}

TEvent TDriver::NextEvent() {
    FollowSeries();
    TEvent e;
    // During a long pellet series, one event in two is one that comes
    // between its steps: a press where the pointer is, a hover, the
    // keyboard's focus, a wait, a release, Enter held, the pointer leaving
    // (each a draw from the start of its range below).
    static constexpr uint32_t BetweenSteps[] = {530, 450, 845, 755, 570, 865, 816};
    // The ranges below are cut from 0 to 999, their widths being the odds: 450 in 1000 for a
    // purposeful click, 1 in 1000 for a new game. BetweenSteps holds starts of these ranges, so
    // moving a limit means moving its number there too.
    const uint32_t r =
        LongSeries && Source.Below(2) == 0 ? BetweenSteps[Source.Below(std::size(BetweenSteps))] : Source.Below(1000);
    const TWindowSize ws = Host.Size;
    // Seven times in eight the computer acts when it is wanted; otherwise the person's events come
    // in between its actions.
    if (ComputerWanted() && Source.Below(8) != 0) {
        e.Kind = ekComputer;
    } else if (r < 450) {
        e = PurposefulClick();
    } else if (r < 530) {
        e.Kind = ekHover;
        // From -20 to 19 past the board's width, so that hovers also land outside its edges.
        e.X = float(int32_t(Source.Below(uint32_t(ws.BoardWidth) + 40)) - 20);
        e.Y = float(int32_t(Source.Below(uint32_t(ws.BoardHeight) + 40)) - 20);
        e.Shift = Source.Below(8) == 0 ? (1u << Source.Below(7)) : 0;
    } else if (r < 570) {
        e.Kind = ekPress;
        e.A = int32_t(Source.Below(3));
        const uint32_t buttons[] = {ssLeft, ssRight, ssMiddle};
        // The array follows the button numbers, since Deliver turns A into a TMouseButton: the
        // shift state has to name the button being pressed.
        e.Shift = buttons[e.A];
        if (Source.Below(4) == 0) e.Shift |= 1u << Source.Below(3);
        if (Source.Below(8) == 0) e.Shift |= ssDouble;
    } else if (r < 600) {
        e.Kind = ekRelease;
    } else if (r < 680) {
        e.Kind = ekPellet;
        // Mostly a pellet of the side to play.
        const int side = Engine.State.GameMode == 2 ? 2 : 1;
        // Three times in four one of the side's own pellets: 1 to 4 for side 1, and 4 + 1 to 4 +
        // 4, that is 5 to 8, for side 2.
        e.A = Source.Below(4) == 0 ? int32_t(1 + Source.Below(8)) : int32_t((side - 1) * 4 + 1 + Source.Below(4));
    } else if (r < 720) {
        e.Kind = ekYBox;
        e.A = Source.Below(4) == 0 ? int32_t(1 + Source.Below(2)) : (Engine.State.GameMode == 2 ? 2 : 1);
    } else if (r < 755) {
        e.Kind = ekUndo;
    } else if (r < 790) {
        e.Kind = ekWait;
    } else if (r < 791) {
        e.Kind = ekNewGame;
    } else if (r < 810) {
        e.Kind = ekAnimations;
    } else if (r < 816) {
        e.Kind = ekResize;
        e.A = int32_t(200 + Source.Below(1800));
        e.B = int32_t(150 + Source.Below(1000));
    } else if (r < 830) {
        e.Kind = ekLeave;
    } else if (r < 845) {
        e.Kind = ekReleaseOutside;
    } else if (r < 865) {
        e.Kind = ekKeyFocus;
        e.A = Source.Below(2) == 0 ? 1 : -1;
        e.B = int32_t(1 + Source.Below(4));
    } else if (r < 890) {
        e.Kind = ekKeyPlay;
        e.Hold = Engine.PelletInUse() && Source.Below(3) == 0 ? Source.Below(1600) : Source.Below(80);
    } else if (r < 900) {
        e.Kind = ekKeyPellet;
        e.A = int32_t(Source.Below(3));
    } else if (r < 905) {
        e.Kind = ekKeyEscape;
    } else {
        e.Kind = ekWait;
    }
    e.Delay = Source.Below(4) == 0 ? Source.Below(600) : Source.Below(60);
    return e;
}

void TDriver::Apply(const TEvent& e) {
    // The delay passes before the event is delivered. If a timer fails a check meanwhile, the
    // event is neither remembered nor delivered, so the report does not blame it.
    RunTimersUntil(Now + e.Delay);
    if (!Failures.empty()) return;
    Remember({nullptr, e});
    if (Trace) *Trace << Describe(e) << "\n";
    Deliver(e);
    SyncTimers();
    // Adds no time, but delivers a resize that the event may have posted.
    RunTimersUntil(Now);
}

// Turns one event into engine calls. Cases that end in break share the sync and AfterEvent at the
// bottom; those that return have either reported their own steps or done nothing.
void TDriver::Deliver(const TEvent& e) {
    // A position loaded since the last event starts the record followed.
    RecordCheck.Follow(Engine);
    TControls& c = Engine.Controls;
    const bool control =
        e.Kind == ekPellet || e.Kind == ekYBox || e.Kind == ekUndo || e.Kind == ekNewGame || e.Kind == ekAnimations;
    if (control && Engine.Input.LMouseIsDown) {
        // The board holds the pointer until its button comes up.
        Engine.FormMouseUp();
        SyncTimers();
        AfterEvent("release");
    }
    switch (e.Kind) {
    case ekPlay:
        Click(e.X, e.Y, e.Hold);
        if (e.Hold >= 500 && Engine.PelletInUse()) Count("held pellet turn");
        return;
    case ekHover:
        // A move during a press must carry the left button in its shift state, or the engine would
        // see a drag without a button.
        MoveTo(e.X, e.Y, e.Shift | (Engine.Input.LMouseIsDown ? uint32_t(ssLeft) : 0));
        return;
    case ekPress:
        Engine.FormMouseDown(TMouseButton(e.A), e.Shift, Host.Pointer.X, Host.Pointer.Y);
        break;
    case ekRelease:
        Engine.FormMouseUp();
        break;
    case ekPellet: {
        if (e.A < 1 || e.A > 8) return;
        const TPelletControl& p = c.ORPellets[e.A];
        if (!Engine.State.ORPellets[e.A]) {
            // A hidden pellet leaves the board beneath to take the click.
            Click(p.Bounds.Left + p.Bounds.Width / 2, p.Bounds.Top + p.Bounds.Height / 2, 0);
            return;
        }
        // The pointer goes from the board to the pellet's control, so the engine hears that it
        // left before it hears of the click.
        Engine.PointerLeft();
        Host.Pointer = {p.Bounds.Left + p.Bounds.Width / 2, p.Bounds.Top + p.Bounds.Height / 2};
        const bool inUse = Engine.PelletInUse();
        const int32_t mode = Engine.State.GameMode;
        // Mode and log size are read before the click, which may end the turn. A use that is over
        // with the same side's log no longer than before recorded nothing.
        const size_t logged = mode == 1 || mode == 2 ? Engine.State.Players[mode].Actions.size() : 0;
        Engine.rPelletClick(e.A);
        if (inUse && !Engine.PelletInUse() && (mode == 1 || mode == 2) &&
            Engine.State.Players[mode].Actions.size() == logged)
            Count("pellet use recording nothing");
        break;
    }
    case ekYBox: {
        const TBoxControl& box = e.A == 1 ? c.pbYPelletB : c.pbYPelletG;
        if (box.Bounds.Width <= 0) return;
        Engine.PointerLeft();
        Host.Pointer = {box.Bounds.Left + box.Bounds.Width / 2, box.Bounds.Top + box.Bounds.Height / 2};
        Engine.pbYPelletClick(e.A);
        break;
    }
    case ekUndo:
        Engine.PointerLeft();
        Host.Pointer = {-1, -1};
        // A disabled button takes no click.
        if (!c.btnUndoEnabled) break;
        // Named before the click, because the undo removes the very entry that tells its kind.
        if (EngineAtRest(Engine) && (Engine.State.GameMode == 1 || Engine.State.GameMode == 2)) {
            const TPlayer& p = Engine.State.Players[Engine.State.GameMode];
            if (!p.Actions.empty()) {
                const TAction& a = p.Actions.back();
                const bool own = a.Action != ActionYPellet && a.CellCoord == Engine.State.PawnCoord[a.Pawn];
                if (a.Action == ActionYPellet)
                    Count(p.RemainingActions == 1 ? "undo yellow pellet bought after the budget"
                                                  : "undo yellow pellet");
                else if (a.Action == ActionMove)
                    Count(a.Pellet > 0 ? "undo move giving back a yellow pellet" : "undo move");
                else if (IsTurn(a) && a.Pellet == 0)
                    Count("undo turn");
                else if (own)
                    Count("undo red pellet, given back");
                else
                    Count(a.Pellet > 1 ? "undo orange pellet, given back" : "undo orange pellet, one step");
                // Leaves Observe the pawn to expect once the undo has come to rest. For a yellow
                // pellet that is the present selection, or 0 when one action is left, the case
                // counted as bought after the budget.
                if (a.Action != ActionYPellet)
                    UndoPawn = a.Pawn;
                else
                    UndoPawn = p.RemainingActions == 1 ? 0 : Engine.State.CurPawn;
            }
        }
        Engine.btnUndoClick();
        break;
    case ekNewGame:
        Engine.PointerLeft();
        Host.Pointer = {-1, -1};
        Engine.btnPlayClick();
        break;
    case ekAnimations:
        Engine.PointerLeft();
        Host.Pointer = {-1, -1};
        c.cbAnimationChecked = !c.cbAnimationChecked;
        break;
    case ekResize:
        Host.Size = {e.A, e.B, float(e.A), float(e.B)};
        Engine.FormResize();
        break;
    case ekLeave:
        Host.Pointer = {-50, -50};
        Engine.PointerLeft();
        break;
    case ekReleaseOutside:
        Engine.PointerReleased();
        break;
    case ekKeyFocus:
        for (int32_t i = 0; i < e.B; ++i) e.A > 0 ? Engine.KeyFocusNext() : Engine.KeyFocusPrev();
        break;
    case ekKeyPlay:
        KeyPress(e.Hold);
        // KeyPress syncs and reports its press and release itself, so the shared ending is
        // skipped.
        return;
    case ekKeyPellet: {
        const bool inUse = Engine.PelletInUse();
        if (e.A == 2)
            Engine.KeyYPellet();
        else
            Engine.KeyPellet(e.A);
        if (!inUse && Engine.PelletInUse()) Count("keyboard starts a pellet");
        break;
    }
    case ekKeyEscape:
        Engine.KeyClearFocus();
        break;
    case ekComputer:
        PlayComputer();
        break;
    case ekWait:
    case ekCount: {
        SyncTimers();
        // A wait jumps straight to the next timer due, however far off it is. With none running,
        // nothing happens and no event is counted.
        const auto id = Clock.Next(UINT64_MAX);
        if (id) FireTimer(*id);
        return;
    }
    }
    SyncTimers();
    AfterEvent(KindNames[e.Kind]);
}

// Plays until a win, a failure, the end of the source or the number of events is reached, and
// returns false only for a failure. Wins and Events are taken as differences, so it can be called
// again for a further game. One Apply can add several events, so the count may end a little above
// maxEvents.
bool TDriver::PlayGame(uint64_t maxEvents) {
    const uint64_t wins = Wins;
    const uint64_t start = Events;
    while (Events - start < maxEvents && Failures.empty() && !Source.Exhausted() && Wins == wins) Apply(NextEvent());
    return Failures.empty();
}

// Brings the engine to rest with no further draws for events. Each pass does one thing, in this
// order: release the button, fire the next timer, end a pellet use. It then starts over, as any of
// these can set off another; the guard ends a round that would go on for ever.
void TDriver::Settle() {
    for (int guard = 0; guard < 10000 && Failures.empty(); ++guard) {
        if (Engine.Input.LMouseIsDown) {
            Engine.FormMouseUp();
            SyncTimers();
            AfterEvent("release");
            continue;
        }
        SyncTimers();
        const auto id = Clock.Next(UINT64_MAX);
        if (id) {
            FireTimer(*id);
            continue;
        }
        if (Engine.PelletInUse()) {
            Engine.rPelletClick(Engine.Timers.faFading.Parent);
            SyncTimers();
            AfterEvent("pellet");
            continue;
        }
        if (EngineAtRest(Engine)) return;
    }
    if (Failures.empty()) Failures.push_back("the engine never came to rest");
}

// Set in two calls: the first names the computer's side and keeps who begins, the second sets who
// begins for the side the engine then reports.
void TDriver::SetComputer(int32_t side, bool begins) {
    Engine.SetSeats(side, TSeat::Computer, Engine.OpponentBegins());
    Engine.SetSeats(Engine.OpponentSide(), TSeat::Computer, begins);
}

// The computer acts when its turn is due or under way, the game at rest
// and its last action played to its end.
bool TDriver::ComputerWanted() const {
    if (Engine.OpponentSide() == 0 || Engine.OpponentActionUnderway() || Engine.Input.LMouseIsDown ||
        Engine.Input.KeyHeld || Engine.PelletInUse())
        return false;
    // A plan made for this game is enough by itself. A new one needs the engine at rest with the
    // computer to act, and a plan from an earlier game number is ignored.
    const bool underway = ComputerGame == Engine.GameNumber() && (!ComputerTurn.empty() || ComputerGivesUp);
    return underway || (EngineAtRest(Engine) && Engine.ComputerToAct());
}

// Plays one action a call, so timers and the person's events can come between the actions of a
// turn. The plan is made on the first call and used up by the later ones.
void TDriver::PlayComputer() {
    if (!ComputerWanted()) return;
    const auto here = ReadPosition(Engine, Engine.OpponentSide());
    const std::string key = here ? FormatPosition(*here) : std::string();
    // A plan not begun yet is dropped when the person changed the game
    // meanwhile (an undo, a yellow pellet) or a new board came.
    if (ComputerGame != Engine.GameNumber() || (!ComputerStarted && key != ComputerPlannedFor)) {
        ComputerTurn.clear();
        ComputerGivesUp = false;
    }
    if (ComputerTurn.empty() && !ComputerGivesUp) {
        if (!EngineAtRest(Engine) || !Engine.ComputerToAct() || !here) return;
        // The seed comes from the same source as the events, so replaying the input gives the same
        // computer turns.
        const uint64_t seed = Source.Below(1u << 30);
        const TTurn turn =
            Source.Below(4) == 0 ? ChooseTurn({*here, TAiLevel::Facile, seed, ComputerNodes}) : RandomTurn(*here, seed);
        // Stored in reverse so that the next action is at the back: a turn a, b, c is kept as c,
        // b, a, and pop_back hands out a first.
        ComputerTurn.assign(turn.rbegin(), turn.rend());
        ComputerGivesUp = turn.empty();
        ComputerGame = Engine.GameNumber();
        ComputerPlannedFor = key;
        ComputerStarted = false;
        Count("computer turn");
    }
    // From here on the position is no longer compared with the planned one, since the computer's
    // own actions change it.
    ComputerStarted = true;
    if (ComputerGivesUp) {
        ComputerGivesUp = false;
        // An empty turn is handed over by selecting a pawn of the other side: 1 or 2 when the
        // computer plays side 2's opposite number, else 3 or 4. The second is tried only if the
        // first is refused.
        const int32_t first = Engine.OpponentSide() == 1 ? 1 : 3;
        if (!Engine.OpponentSelects(first) && !Engine.OpponentSelects(first + 1))
            Failures.push_back("the computer could not hand its turn over");
        return;
    }
    const TTurnAction a = ComputerTurn.back();
    ComputerTurn.pop_back();
    if (!Engine.PlayOpponentAction(a)) {
        std::ostringstream os;
        os << "an action of the computer's turn was refused: " << DescribeTurnAction(a);
        if (const auto p = ReadPosition(Engine)) os << " in " << FormatPosition(*p);
        Failures.push_back(os.str());
        // The remaining actions were planned to follow the refused one, so they are dropped with
        // it.
        ComputerTurn.clear();
    }
}

void TDriver::UndoAll() {
    // The last turn is taken back whole, whoever played it.
    Engine.SetSeats(0, TSeat::Computer, Engine.OpponentBegins());
    // The seats changed outside any event, so the next event is checked in full.
    Unchecked = true;
    Settle();
    const int32_t mode = Engine.State.GameMode;
    if (mode != 1 && mode != 2) return;
    // A copy, because Observe writes TurnStart again once the log is empty at rest. Compared with
    // the live value, the final state would only be matched with itself.
    const std::optional<TSnapshot> start = TurnStart;
    for (int guard = 0; guard < 64 && Failures.empty(); ++guard) {
        if (Engine.State.Players[mode].Actions.empty()) break;
        if (!Engine.Controls.btnUndoEnabled) {
            Failures.push_back("undo disabled with actions in the log");
            return;
        }
        TEvent undo;
        undo.Kind = ekUndo;
        // Delivered directly, without Apply's delay, and settled before the next one, so each undo
        // starts from rest and can be compared by CheckUndoRestores.
        Deliver(undo);
        Settle();
    }
    if (!Failures.empty()) return;
    if (!Engine.State.Players[mode].Actions.empty()) Failures.push_back("the log never emptied");
    // Without a start seen at rest there is nothing to compare. The snapshot leaves out the
    // selected pawn, as the stored one does.
    if (start && !(Snap(Engine, false) == *start))
        Failures.push_back("a full undo does not restore the turn's start:" + Diff(Snap(Engine, false), *start));
}

}  // namespace torvanel::selfplay
