// The window's sounds: the "Sons" check box's choice and the player that
// sounds the engine's cues. The player (Qt Multimedia and its audio device)
// lives in a module of its own, loaded when the first cue is to be heard: a
// game played without sound never loads it and never opens a device.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "play/Sounds.h"

namespace torvanel {

class ISoundPlayer {
public:
    virtual ~ISoundPlayer() = default;
    // Starts the cue's sound at once, over any other still sounding.
    virtual void Play(TSoundCue cue) = 0;
};

// The module's one entry point, looked up by this name.
using TSoundPlayerFactory = ISoundPlayer* (*)();
inline constexpr const char* SoundPlayerFactoryName = "TorvanelCreateSoundPlayer";

// The sound module beside the program (a build folder) or in
// ../lib/torvanel (an installed game); nothing, after a warning on the
// error output, when it cannot be loaded.
std::unique_ptr<ISoundPlayer> LoadSoundPlayer();

class TSoundOutput {
public:
    using TMaker = std::function<std::unique_ptr<ISoundPlayer>()>;
    explicit TSoundOutput(TMaker make = LoadSoundPlayer) : Make(std::move(make)) {}

    // Off closes the player and its device; on makes none until a cue comes.
    void SetOn(bool on);
    bool On() const { return IsOn; }
    // Sounds the cues while on, the player made at the first.
    void Play(const std::vector<TSoundCue>& cues);
    bool PlayerMade() const { return Player != nullptr; }

private:
    TMaker Make;
    std::unique_ptr<ISoundPlayer> Player;
    bool IsOn = false;
    // The player could not be made: it is not tried again in this run.
    bool Unavailable = false;
};

}  // namespace torvanel
