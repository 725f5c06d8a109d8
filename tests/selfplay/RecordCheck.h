// The record of a game followed through the engine host's callbacks alone
// (a hand-over, an action done, an action taken back, a new board), checked
// during self-play and the event fuzzer, animated or not:
// - at rest, the record replays to the engine's position (up to what the
//   actions do not decide: the selection, which pellet of a pair);
// - it is the record the engine keeps itself;
// - when a game ends (a win, a new board, the end of a run), the record
//   writes as a text that reads back as the same record, formats back to
//   the same text and replays to the same position;
// - between the single turns of a pellet use, the board shows the record's
//   doors with the use's cell turned by the steps counted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "play/Engine.h"
#include "rules/Record.h"

namespace torvanel::selfplay {

class TRecordCheck {
public:
    void TurnHandedOver(const TTorvanelEngine& e);
    void ActionDone(const TTorvanelEngine& e, const TTurnAction& a);
    void ActionTakenBack(const TTorvanelEngine& e, const TTurnAction& a);
    // After every event.
    void Check(const TTorvanelEngine& e, std::vector<std::string>& failures);
    // The game so far, written and read back.
    void Finish(const TTorvanelEngine& e, std::vector<std::string>& failures);
    // A game resumed with its history: the engine's record is followed on.
    void Adopt(const TTorvanelEngine& e);
    // Before an event: a board not seen yet (a new one, or a loaded
    // position) starts the record followed.
    void Follow(const TTorvanelEngine& e);

    // Games whose record went through the text, and their actions.
    uint64_t Games = 0;
    uint64_t Actions = 0;

private:
    void Fail(std::string what);
    void CheckSeries(const TTorvanelEngine& e);

    TRecorder Followed;
    uint64_t Game = ~uint64_t(0);
    bool Changed = false;
    std::vector<std::string> Pending;  // faults seen inside a callback
};

}  // namespace torvanel::selfplay
