#include "shell/ComputerPlayer.h"

#include <QDateTime>

#include "play/Invariants.h"
#include "play/PositionIo.h"
#include "rules/Position.h"
#include "shell/ThreadPriority.h"
#include "shell/TorvanelMain.h"

namespace torvanel {

QString OpponentKey(TOpponent o) {
    if (o == TOpponent::Humain || size_t(o) >= OpponentCount) return QStringLiteral("humain");
    return QString::fromLatin1(AiLevelName(LevelOf(o)));
}

TOpponent OpponentFromKey(const QString& key) {
    const auto level = ParseAiLevel(key.toStdString());
    return level ? OpponentOf(*level) : TOpponent::Humain;
}

TComputerPlayer::TComputerPlayer(TTorvanelMain& window)
    : Window(window), Eng(window.Engine()), Seeds(uint64_t(QDateTime::currentMSecsSinceEpoch())) {
    StepTimer.setSingleShot(true);
    connect(&StepTimer, &QTimer::timeout, this, &TComputerPlayer::Step);
}

// Closing the window while the computer thinks: the search sees the flag
// within a few thousand nodes and the thread ends.
TComputerPlayer::~TComputerPlayer() { StopThinking(); }

void TComputerPlayer::SetChoice(const TOpponentChoice& c) {
    if (c == Chosen) return;
    Chosen = c;
    StopThinking();
    ClearTurn();
    if (Paused) return;
    TakeSeat();
    Poll();
}

void TComputerPlayer::Suspend(bool on) {
    if (on == Paused) return;
    Paused = on;
    StopThinking();
    ClearTurn();
    if (!on) TakeSeat();
    Window.ThinkingChanged();
}

void TComputerPlayer::TakeSeat() {
    const bool person = Chosen.Opponent == TOpponent::Humain;
    Eng.SetSeats(person ? 0 : Chosen.ComputerSide, person ? TSeat::Person : TSeat::Computer, Chosen.ComputerBegins);
}

bool TComputerPlayer::AtRest() const {
    return !Window.InEvent() && EngineAtRest(Eng) && !Eng.Input.LMouseIsDown && !Eng.Input.KeyHeld;
}

// The controls that show the computer's state follow each look at the game,
// also one made by a timer outside any event.
void TComputerPlayer::Poll() {
    PollNow();
    Window.ThinkingChanged();
}

void TComputerPlayer::PollNow() {
    if (Paused || Eng.OpponentSide() == 0) {
        StopThinking();
        ClearTurn();
        return;
    }
    if (!Playing() && Eng.ComputerTurnOver() && AtRest()) {
        // Its turn played to the end: the person's begins now.
        Window.Run([&] { Eng.HandOverToPerson(); });
        return;
    }
    if (Playing()) {
        // A turn not begun yet is dropped when the person took their last
        // action back meanwhile.
        const bool begun = Eng.State.GameMode == Eng.OpponentSide();
        if (PlayingGame == Eng.GameNumber() && (begun || Eng.ComputerToAct())) return;
        ClearTurn();
    }
    const auto p = AtRest() ? ReadPosition(Eng, Eng.OpponentSide()) : std::nullopt;
    if (!p) {
        // A new board, or a person's action while it thought: what it
        // thought out no longer stands.
        if (Busy && AskedGame != Eng.GameNumber()) StopThinking();
        return;
    }
    if (!Eng.ComputerToAct()) {
        // A hint stands while the person's position does; the computer's
        // own thinking stops once it is no longer to act.
        const auto person = AskedHint ? ReadPosition(Eng, OtherSide(Eng.OpponentSide())) : std::nullopt;
        if (Busy && (!person || FormatPosition(*person) != AskedKey)) StopThinking();
        return;
    }
    const std::string key = FormatPosition(*p);
    if (Busy && !AskedHint && key == AskedKey && AskedGame == Eng.GameNumber()) return;
    Ask(*p, LevelOf(Chosen.Opponent), false);
}

bool TComputerPlayer::ShowsThinking() const {
    return !Paused && Eng.ComputerToAct() && (Busy || (Playing() && Eng.State.GameMode != Eng.OpponentSide()));
}

bool TComputerPlayer::HintAvailable() const {
    return !Paused && Eng.OpponentSide() != 0 && !Eng.ComputerToAct() && !Playing() &&
           (SidePlays(Eng.State.GameMode) || Eng.State.GameMode == gmFreshBoard);
}

void TComputerPlayer::AskHint() {
    if (!HintAvailable() || !AtRest()) return;
    const auto p = ReadPosition(Eng, OtherSide(Eng.OpponentSide()));
    if (!p || p->Side == Eng.OpponentSide()) return;
    Ask(*p, TAiLevel(AiLevelCount - 1), true);
}

void TComputerPlayer::Ask(const TPosition& p, TAiLevel level, bool hint) {
    StopThinking();
    Busy = true;
    AskedHint = hint;
    AskedKey = FormatPosition(p);
    AskedGame = Eng.GameNumber();
    const uint64_t ticket = ++Ticket;
    Stop = std::make_shared<std::atomic<bool>>(false);
    // The worker reads its own copy; the answer comes back as a queued call
    // on this thread, which the destructor's join orders before deletion.
    Worker = std::thread([this, stop = Stop, ticket, request = TAiRequest{p, level, ++Seeds}] {
        // Below the window: on a busy machine the thinking waits, never the
        // window. The answer stays the same, only later: the search counts
        // nodes and reads no clock. The window waits for it as long as it
        // takes; the flag is raised only when the answer is no longer wanted.
        LowerThisThreadPriority();
        TTurn turn = ChooseTurn(request, stop.get());
        if (stop->load()) return;
        QMetaObject::invokeMethod(
            this, [this, ticket, turn = std::move(turn)] { Answer(ticket, turn); }, Qt::QueuedConnection);
    });
    Window.ThinkingChanged();
}

void TComputerPlayer::StopThinking() {
    if (Stop) Stop->store(true);
    if (Worker.joinable()) Worker.join();
    ++Ticket;
    const bool was = Busy;
    Busy = false;
    if (was) Window.ThinkingChanged();
}

void TComputerPlayer::ClearTurn() {
    Turn.clear();
    GiveUp = false;
    WaitedForAction = false;
    StepTimer.stop();
}

void TComputerPlayer::Answer(uint64_t ticket, const TTurn& turn) {
    if (ticket != Ticket) return;
    if (Worker.joinable()) Worker.join();
    Busy = false;
    Window.ThinkingChanged();
    const auto p = ReadPosition(Eng, AskedHint ? OtherSide(Eng.OpponentSide()) : Eng.OpponentSide());
    if (!p || FormatPosition(*p) != AskedKey || AskedGame != Eng.GameNumber() || !AtRest()) {
        Poll();
        return;
    }
    if (AskedHint) {
        if (!turn.empty()) Window.ShowHint(turn.front());
        return;
    }
    PlayingGame = Eng.GameNumber();
    Turn.assign(turn.begin(), turn.end());
    // No action at all: its first selection hands the turn over, and its
    // actions are given up.
    GiveUp = Turn.empty();
    // Still shown as thinking while it waits to take the turn over.
    Window.ThinkingChanged();
    StepTimer.start(PauseMs);
}

void TComputerPlayer::Step() {
    if (PlayingGame != Eng.GameNumber() || Eng.OpponentSide() == 0) {
        ClearTurn();
        Poll();
        return;
    }
    // A dialog open, the action before still under way, or the person's
    // moment to take their last action back: the next action waits.
    if (Window.InEvent() || Eng.OpponentActionUnderway() || Eng.Input.LMouseIsDown || Eng.Input.KeyHeld ||
        !Eng.ComputerMayBegin()) {
        WaitedForAction = WaitedForAction || Eng.OpponentActionUnderway();
        StepTimer.start(40);
        return;
    }
    if (WaitedForAction) {
        WaitedForAction = false;
        StepTimer.start(PauseMs);
        return;
    }
    bool played = false;
    if (GiveUp) {
        GiveUp = false;
        const int32_t first = FirstPawnOf(Eng.OpponentSide());
        Window.Run([&] { played = Eng.OpponentSelects(first) || Eng.OpponentSelects(first + 1); });
    } else if (Turn.empty()) {
        Poll();
        return;
    } else {
        const TTurnAction a = Turn.front();
        Turn.pop_front();
        Window.Run([&] { played = Eng.PlayOpponentAction(a); });
    }
    if (!played) {
        // Never stuck: think again from what stands on the board.
        ClearTurn();
        if (++Failures > 3) {
            Window.Run([&] { PlayAnyAction(); });
            Failures = 0;
        }
        QTimer::singleShot(0, this, &TComputerPlayer::Poll);
        return;
    }
    Failures = 0;
    if (!Playing()) {
        QTimer::singleShot(0, this, &TComputerPlayer::Poll);
        return;
    }
    StepTimer.start(PauseMs);
}

// The first action the rules offer the computer now, or its first
// selection when it has none: the way on when a chosen turn cannot be
// played.
void TComputerPlayer::PlayAnyAction() {
    const int32_t side = Eng.OpponentSide();
    if (side == 0) return;
    TPosition p;
    p.State = Eng.State;
    p.Side = side;
    const std::vector<TTurnAction> offered = TurnActions(p);
    if (!offered.empty() && Eng.PlayOpponentAction(offered.front())) return;
    if (!Eng.OpponentSelects(FirstPawnOf(side))) Eng.OpponentSelects(FirstPawnOf(side) + 1);
}

}  // namespace torvanel
