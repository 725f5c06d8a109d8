// The computer opponent in the window: it thinks on a worker thread over a
// copy of the position, then plays its turn gesture by gesture, with a pause
// a person can follow, through the engine's own entry points.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <deque>
#include <memory>
#include <string>
#include <thread>

#include "ai/Ai.h"
#include "play/Engine.h"

namespace torvanel {

class TTorvanelMain;

// Who plays the other side: a person (0), or the computer at the level of
// row i - 1 of AiLevels (i from 1); the named values are the three levels
// the code and the tests name.
enum class TOpponent : uint8_t { Humain, Facile, Moyen, Fort };
inline constexpr size_t OpponentCount = 1 + AiLevelCount;

inline TOpponent OpponentOf(TAiLevel level) { return TOpponent(size_t(level) + 1); }
inline TAiLevel LevelOf(TOpponent o) { return TAiLevel(size_t(o) - 1); }

struct TOpponentChoice {
    TOpponent Opponent = TOpponent::Humain;
    int32_t ComputerSide = 2;  // 1 blue, 2 green
    bool ComputerBegins = false;
    friend bool operator==(const TOpponentChoice&, const TOpponentChoice&) = default;
};

// "humain", or the level's key ("facile" ...), and back; an unknown word is a person.
QString OpponentKey(TOpponent o);
TOpponent OpponentFromKey(const QString& key);

class TComputerPlayer : public QObject {
public:
    explicit TComputerPlayer(TTorvanelMain& window);
    ~TComputerPlayer() override;

    void SetChoice(const TOpponentChoice& c);
    // A game over the network has the board: the computer neither plays nor
    // advises until it is over, and the choice kept meanwhile then applies.
    void Suspend(bool on);
    bool Suspended() const { return Paused; }
    const TOpponentChoice& Choice() const { return Chosen; }

    // After every event: asks the computer when it is to act and the game is
    // at rest, and drops what was thought out for another position.
    void Poll();
    // Asks the strongest level for the person's next action, marked on the
    // board; nothing when it is not the person's turn.
    void AskHint();
    bool HintAvailable() const;

    bool Thinking() const { return Busy; }
    // What the person sees: the computer thinks, or has its answer and has
    // not taken the turn over yet.
    bool ShowsThinking() const;
    bool Playing() const { return !Turn.empty() || GiveUp || Eng.OpponentActionUnderway(); }

    // Milliseconds before each action of the computer (the engine paces the
    // parts of one action).
    int PauseMs = 550;

private:
    // The engine's seats as the choice says.
    void TakeSeat();
    void PlayAnyAction();
    void Ask(const TPosition& p, TAiLevel level, bool hint);
    void Answer(uint64_t ticket, const TTurn& turn);
    void StopThinking();
    void ClearTurn();
    void Step();
    void PollNow();
    bool AtRest() const;

    TTorvanelMain& Window;
    TTorvanelEngine& Eng;
    TOpponentChoice Chosen;
    bool Paused = false;

    std::thread Worker;
    std::shared_ptr<std::atomic<bool>> Stop;
    // Each request has its ticket; an answer that does not carry the last
    // one, or comes for a position no longer on the board, is dropped.
    uint64_t Ticket = 0;
    bool Busy = false;
    bool AskedHint = false;
    std::string AskedKey;
    uint64_t AskedGame = 0;
    uint64_t Seeds = 0;

    std::deque<TTurnAction> Turn;
    // A turn with no action at all: its first selection gives it up.
    bool GiveUp = false;
    // The engine played the last action on past the pause: the next one
    // pauses after it.
    bool WaitedForAction = false;
    uint64_t PlayingGame = 0;
    int Failures = 0;
    QTimer StepTimer;
};

}  // namespace torvanel
