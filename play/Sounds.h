// What the player hears of the game: a cue for each event worth a sound,
// queued by the engine when the board shows the event, and taken by the
// window after every event. The engine plays nothing itself: the window
// plays the cues, or drops them when sounds are off.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace torvanel {

enum class TSoundCue : uint8_t {
    Move,      // a pawn lands on the cell it entered
    Turn,      // a cell begins to turn (each single turn of a pellet's too)
    Pellet,    // a yellow pellet picked up or spent, an orange or red one used
    Win,       // a side has won
    YourTurn,  // the computer or the friend has finished: the person's turn comes
};
inline constexpr int SoundCueCount = 5;

// The cues not yet taken, oldest first. An engine that no window reads (the
// tools, the fuzzers, self-play) keeps only the last few.
class TSoundCues {
public:
    void Add(TSoundCue cue) {
        if (Queue.size() == Kept) Queue.erase(Queue.begin());
        Queue.push_back(cue);
    }
    std::vector<TSoundCue> Take() {
        std::vector<TSoundCue> taken;
        taken.swap(Queue);
        return taken;
    }
    bool Empty() const { return Queue.empty(); }

private:
    static constexpr size_t Kept = 8;
    std::vector<TSoundCue> Queue;
};

}  // namespace torvanel
