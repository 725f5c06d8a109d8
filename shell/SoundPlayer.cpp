// The sound module: one QSoundEffect per cue over the game's own sounds
// (made by tools/MakeSounds.cpp at build time and kept in the module's
// resources), quiet. Without an audio device it stays silent and nothing
// else changes.
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>
#include <array>
#include <cstdio>
#include <memory>

#include "shell/Sounds.h"

namespace torvanel {

namespace {

// Below the desktop's own level: the sounds accompany the game.
constexpr float Volume = 0.6f;

const char* const SoundFiles[SoundCueCount] = {"move", "turn", "pellet", "win", "yourturn"};

// Qt Multimedia reports a missing sound server or device with warnings on
// the error output; for a game whose sounds are optional that is no news.
// They are dropped while the devices are first looked for; anything more
// serious goes on to the handler before.
QtMessageHandler Before = nullptr;

void DropWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg) return;
    if (Before)
        Before(type, context, text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

bool AudioOutputExists() {
    Before = qInstallMessageHandler(DropWarnings);
    const bool exists = !QMediaDevices::audioOutputs().isEmpty();
    qInstallMessageHandler(Before);
    return exists;
}

class TSoundPlayer : public ISoundPlayer {
public:
    TSoundPlayer() {
        // Without a device the player stays silent: nothing to load.
        if (!AudioOutputExists()) return;
        for (int k = 0; k < SoundCueCount; ++k) {
            auto& e = Effects[size_t(k)];
            e = std::make_unique<QSoundEffect>();
            e->setVolume(Volume);
            // Loads in the background; a cue played meanwhile starts once loaded.
            e->setSource(QUrl(QStringLiteral("qrc:/sounds/%1.wav").arg(QLatin1String(SoundFiles[k]))));
        }
    }

    void Play(TSoundCue cue) override {
        const int k = int(cue);
        if (k < 0 || k >= SoundCueCount || !Effects[size_t(k)]) return;
        Effects[size_t(k)]->play();
    }

private:
    std::array<std::unique_ptr<QSoundEffect>, SoundCueCount> Effects;
};

}  // namespace

}  // namespace torvanel

// The module's entry point (see shell/Sounds.h).
extern "C" Q_DECL_EXPORT torvanel::ISoundPlayer* TorvanelCreateSoundPlayer() { return new torvanel::TSoundPlayer(); }
