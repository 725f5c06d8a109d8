// A player and a window in one, for self-play, soak runs and fuzzing: it
// draws pointer, button and window events from a source of choices, delivers
// them through the engine's own entry points, fires the timers and the
// turning animation in the order the window would on a virtual clock,
// answers the message dialog, and checks the invariants after every event.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "RecordCheck.h"
#include "RestChecks.h"
#include "play/Clock.h"
#include "play/Engine.h"
#include "play/Invariants.h"
#include "play/PositionIo.h"
#include "rules/Turn.h"

namespace torvanel::selfplay {

// Where the choices come from: a seeded generator, or a fuzzer's bytes.
class ISource {
public:
    virtual ~ISource() = default;
    // A choice in 0..n-1 (n >= 1).
    virtual uint32_t Below(uint32_t n) = 0;
    // No more choices: the run ends.
    virtual bool Exhausted() const { return false; }
};

class TRandomSource : public ISource {
public:
    explicit TRandomSource(uint64_t seed) : Gen(seed) {}
    uint32_t Below(uint32_t n) override { return std::uniform_int_distribution<uint32_t>(0, n - 1)(Gen); }

private:
    std::mt19937_64 Gen;
};

// Reads the choices from a byte string; zeros once it runs dry.
class TByteSource : public ISource {
public:
    TByteSource(const uint8_t* data, size_t size) : Data(data), Size(size) {}
    uint32_t Below(uint32_t n) override;
    bool Exhausted() const override { return Pos >= Size; }

private:
    const uint8_t* Data;
    size_t Size;
    size_t Pos = 0;
};

enum TEventKind : uint8_t {
    ekPlay,            // a purposeful click: a pawn to select, an action to take, a pellet to finish
    ekHover,           // the pointer moves to a random point of the board
    ekPress,           // a press with any button and modifiers where the pointer is
    ekRelease,         // the button comes up over the board
    ekPellet,          // a click on an orange or red pellet
    ekYBox,            // a click on a yellow pellet box
    ekUndo,            // "Annuler"
    ekNewGame,         // "Jouer"
    ekAnimations,      // "Avec animations" toggled
    ekResize,          // the window gets a new size
    ekLeave,           // the pointer leaves the board
    ekReleaseOutside,  // the button comes up outside the window, or the window loses focus
    ekKeyFocus,        // Tab, Shift+Tab or an arrow, a few times: the keyboard focus moves
    ekKeyPlay,         // Enter or Space, held for a while
    ekKeyPellet,       // O, R or J
    ekKeyEscape,       // Escape: no more keyboard focus
    ekComputer,        // the computer opponent's next gesture
    ekWait,            // time passes until the next timer fires
    ekCount
};

struct TEvent {
    TEventKind Kind = ekWait;
    uint32_t Delay = 0;  // ms of virtual time before the event
    float X = 0, Y = 0;  // board coordinates
    int32_t A = 0;       // pellet, side, button, width, key direction, pellet key (0 O, 1 R, 2 J)
    int32_t B = 0;       // height, key presses
    uint32_t Shift = 0;
    uint32_t Hold = 0;  // ms the button is held during a click
};

std::string Describe(const TEvent& e);

// The window stand-in: pointer, window size, repaint requests dropped, and
// the modal dialog answered from the source while the timers keep firing.
class TDriver;
class TSimHost : public IEngineHost {
public:
    explicit TSimHost(TDriver& driver) : Driver(driver) {}
    int ShowMsg(const std::string& msg, TMsgType type) override;
    TPointF PointerPosition() override { return Pointer; }
    void Invalidate(const TRectF&) override {}
    void InvalidateBoard() override {}
    TWindowSize GetWindowSize() override { return Size; }
    void SetWindowSize(int32_t outerWidth, int32_t outerHeight) override;
    // Followed by the driver's record check (RecordCheck.cpp).
    void TurnHandedOver() override;
    void GameEnded() override;
    void ActionDone(const TTurnAction& a) override;
    void ActionTakenBack(const TTurnAction& a) override;

    TPointF Pointer{-1, -1};
    TWindowSize Size{960, 672, 960, 672};
    bool ResizePosted = false;

private:
    TDriver& Driver;
};

// Counts of what the games reached, by name.
using TCounts = std::map<std::string, uint64_t>;

// The rules state that an undo must restore.
struct TSnapshot {
    TDoorGrid Doors{};
    int32_t GameMode = 0;
    int32_t CurPawn = 0;
    std::array<TPoint, 5> PawnCoord{};
    std::array<TPoint, 9> YPelletsCoord{};
    std::array<TPlayer, 3> Players{};
    std::array<int32_t, 5> PelletsLeft{};  // per side and colour: [side*2 - 2 + tag]
    bool UndoEnabled = false;
    friend bool operator==(const TSnapshot&, const TSnapshot&) = default;
};
TSnapshot Snap(const TTorvanelEngine& e, bool withCurPawn = true);
// The same into a snapshot kept from before, its logs' room reused.
void SnapInto(const TTorvanelEngine& e, TSnapshot& s, bool withCurPawn = true);
// The fields that differ, for failure messages.
std::string Diff(const TSnapshot& a, const TSnapshot& b);

class TDriver {
public:
    explicit TDriver(ISource& source);

    // Shows the window, makes the first layout and draws the first board.
    void Start(uint32_t engineSeed);
    // Starts as Start does, then sets the game to the position. False when
    // the engine refuses it.
    bool StartFrom(uint32_t engineSeed, const TPosition& p);
    // Draws the next event from the source.
    TEvent NextEvent();
    // Fires the timers due before the event, then delivers it.
    void Apply(const TEvent& e);
    // Plays until a side wins, the source runs dry, an invariant breaks or
    // maxEvents have been delivered. True when no invariant broke.
    bool PlayGame(uint64_t maxEvents);
    // Brings the engine to rest: the button comes up, timers run out, a
    // pellet in use is clicked again.
    void Settle();
    // Undoes every action of the turn, at rest after each click.
    void UndoAll();

    // The player's wish to win: purposeful clicks prefer moves towards the
    // other side's start cells.
    void SetAmbition(uint32_t percent) { Ambition = percent; }
    // The computer plays the side (1 or 2; 0: two people), beginning each
    // new board or not. Its turns come from the easiest level or from the
    // random baseline, played gesture by gesture among the person's events.
    void SetComputer(int32_t side, bool begins);
    // Caps the nodes of the computer's searches (0: the level's own count).
    void SetComputerNodes(int64_t nodes) { ComputerNodes = nodes; }

    // One event without drawing it; a click with the button held for hold ms.
    void Deliver(const TEvent& e);
    void Click(float x, float y, uint32_t hold);
    // Enter pressed, held for hold ms, released.
    void KeyPress(uint32_t hold);
    void MoveTo(float x, float y, uint32_t shift);
    void FollowSeries();
    // Points to click for what is offered now (pawns first, then regions),
    // with scores that favour the way to the other side.
    std::vector<TPointF> OfferedPoints(std::vector<int>* scores = nullptr);

    TSimHost Host;
    TTorvanelEngine Engine;
    // The window's timers, the turning animation in frames of 16 ms; the
    // driver plays the hint and the computer at its own pace.
    TEngineClock Clock{Engine, {.FrameMs = 16, .Paces = false}};
    TInvariantChecker Checker;
    TRestChecks RestChecks;
    TRecordCheck RecordCheck;
    std::vector<std::string> Failures;
    // The last events, oldest first, for failure reports.
    std::vector<std::string> RecentEvents() const;
    TCounts Counts;
    std::ostream* Trace = nullptr;  // every event, when given
    uint64_t Events = 0;
    uint64_t Wins = 0;
    uint64_t& Now = Clock.Now;  // virtual ms
    // The rules state at rest when the turn's log was last empty, or when the
    // turn was handed over (a yellow pellet may be spent in the same event).
    std::optional<TSnapshot> TurnStart;

private:
    friend class TSimHost;
    ISource& Source;
    int Depth = 0;  // nested dispatch: a dialog runs its own event loop
    uint32_t Ambition = 85;
    // One pellet use in four is a long series: the pellet is clicked again
    // late, the turns are held longer, and the other events (presses,
    // hovers, the keyboard's focus) come between its steps.
    bool SeriesDrawn = false;
    bool LongSeries = false;
    bool LongSeriesCounted = false;
    // The computer's turn under way: its actions left, the gestures of the
    // current one, and the board and position it was chosen for.
    std::vector<TTurnAction> ComputerTurn;
    // A turn with no action: its first selection gives it up.
    bool ComputerGivesUp = false;
    uint64_t ComputerGame = 0;
    std::string ComputerPlannedFor;
    bool ComputerStarted = false;
    int64_t ComputerNodes = 0;
    bool ComputerWanted() const;
    void PlayComputer();
    std::optional<TSnapshot> LastSeen;
    std::optional<int32_t> UndoPawn;  // the pawn of an entry being taken back
    // The states at rest just before and just after each entry of the log
    // of the turn under way, unknown for entries logged without a rest in
    // between (a held turn, a loaded log).
    struct TEntryStates {
        std::optional<TSnapshot> Before, After;
    };
    std::vector<TEntryStates> EntryStates;
    std::optional<TSnapshot> LastRest;

    void SyncTimers();
    // Fires a row of the clock, as the window's timer would.
    void FireTimer(size_t row);
    void RunTimersUntil(uint64_t until);
    // Counts the event and checks the invariants and the properties at rest;
    // check false for an event that changes nothing the checks read.
    void AfterEvent(const char* what, bool check = true);
    TSnapshot Current;       // the state after the event, for the checks
    bool Unchecked = false;  // the driver changed the engine since the last checks
    // The last events, kept as they came and written out only for a report:
    // an event drawn from the source, or what the engine was told.
    struct TRecent {
        const char* What = nullptr;  // null: the event drawn
        TEvent Event;
    };
    static constexpr size_t RecentCount = 40;
    std::array<TRecent, RecentCount> Recent{};
    uint64_t RecentNext = 0;
    void Remember(const TRecent& r) { Recent[RecentNext++ % RecentCount] = r; }
    TEvent PurposefulClick();
    void Observe(const TSnapshot& now);
    void CheckUndoRestores(const TSnapshot& now);
    void Count(const std::string& what) { ++Counts[what]; }
};

// Every action kind and undo branch the driver reports.
const std::vector<std::string>& ExpectedCounts();

}  // namespace torvanel::selfplay
