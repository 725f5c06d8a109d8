// The sound module's player and its sounds, linked directly: every sound is
// a short, quiet PCM WAV in the resources, and the player plays each cue
// without failing where no audio device answers (CI, Xvfb).
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QSoundEffect>
#include <QTest>
#include <QtEndian>
#include <cmath>
#include <memory>

#include "shell/Sounds.h"

extern "C" torvanel::ISoundPlayer* TorvanelCreateSoundPlayer();

namespace torvanel::test {
namespace {

struct TWav {
    int Channels = 0, Rate = 0, Bits = 0;
    double Seconds = 0, Peak = 0;
};

// The canonical 44-byte header of our own tool, then the samples.
std::optional<TWav> ReadWav(const QByteArray& b) {
    if (b.size() < 44 || !b.startsWith("RIFF") || b.mid(8, 8) != "WAVEfmt " || b.mid(36, 4) != "data")
        return std::nullopt;
    const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(b.constData() + at); };
    const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(b.constData() + at); };
    if (u16(20) != 1 || u32(40) != quint32(b.size() - 44)) return std::nullopt;
    TWav w{u16(22), int(u32(24)), u16(34)};
    const int samples = (b.size() - 44) / 2;
    w.Seconds = double(samples) / w.Rate;
    for (int i = 0; i < samples; ++i)
        w.Peak = std::max(w.Peak, std::abs(double(qFromLittleEndian<qint16>(b.constData() + 44 + 2 * i))) / 32768);
    return w;
}

TEST(SoundPlayer, EachCueHasAShortQuietSoundOfItsOwn) {
    struct TCase {
        const char* File;
        double MaxSeconds;
    };
    const TCase cases[] = {
        {"move", 0.15}, {"turn", 0.4}, {"pellet", 0.7}, {"win", 1.3}, {"yourturn", 1.0},
    };
    static_assert(std::size(cases) == SoundCueCount);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File);
        QFile f(QStringLiteral(":/sounds/%1.wav").arg(QLatin1String(c.File)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const auto wav = ReadWav(f.readAll());
        ASSERT_TRUE(wav) << "a 16-bit PCM WAV";
        EXPECT_EQ(wav->Channels, 1);
        EXPECT_EQ(wav->Rate, 44100);
        EXPECT_EQ(wav->Bits, 16);
        EXPECT_GT(wav->Seconds, 0.05);
        EXPECT_LE(wav->Seconds, c.MaxSeconds);
        EXPECT_GT(wav->Peak, 0.1) << "heard";
        EXPECT_LE(wav->Peak, 0.35) << "quiet";
    }
}

TEST(SoundPlayer, PlaysEveryCueWithOrWithoutAnAudioDevice) {
    std::unique_ptr<ISoundPlayer> player(TorvanelCreateSoundPlayer());
    ASSERT_TRUE(player);
    for (int round = 0; round < 2; ++round)
        for (int k = 0; k < SoundCueCount; ++k) player->Play(TSoundCue(k));
    // The sounds load and play in the background: the event loop goes on.
    QTest::qWait(300);
    player.reset();
    QApplication::processEvents();
}

}  // namespace
}  // namespace torvanel::test

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
