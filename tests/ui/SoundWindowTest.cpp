// "Sons" in the window: the engine's cues reach a player only while the box
// is checked, the player is made at the first cue heard and closed when the
// box is unchecked, and the choice is kept across runs.
#include <QSettings>
#include <QTemporaryDir>

#include "EngineFixture.h"
#include "PersonClicks.h"
#include "UiFixture.h"
#include "shell/Settings.h"

namespace torvanel::test {
namespace {

// What the fake players of one window heard and how many were made.
struct TFakeSounds {
    int Made = 0;
    int Alive = 0;
    std::vector<TSoundCue> Heard;
    // Whether a message box showed as each cue was heard.
    std::vector<bool> Told;
};

class TFakePlayer : public ISoundPlayer {
public:
    explicit TFakePlayer(TFakeSounds& s, TTorvanelMain& main) : Sounds(s), Main(main) {
        ++Sounds.Made;
        ++Sounds.Alive;
    }
    ~TFakePlayer() override { --Sounds.Alive; }
    void Play(TSoundCue cue) override {
        Sounds.Heard.push_back(cue);
        Sounds.Told.push_back(Main.MessageForm().isVisible());
    }

private:
    TFakeSounds& Sounds;
    TTorvanelMain& Main;
};

void UseFake(TTorvanelMain& main, TFakeSounds& sounds) {
    main.UseSoundPlayer([&] { return std::make_unique<TFakePlayer>(sounds, main); });
}

class SoundWindow : public TWindowFixture {
protected:
    void SetUp() override {
        TWindowFixture::SetUp();
        UseFake(*Main, Fake);
    }

    // A new board, pawn 1 selected on (3,3) with a door to (3,4); no yellow
    // pellet lies on either.
    void StartMoves() {
        Main->cbAnimation->setChecked(true);
        Main->btnPlay->click();
        TGameState& s = E().Session.SetUp();
        s.Doors = {};
        s.PawnCoord[1] = {3, 3};
        SetEdge(s.Doors, {3, 3}, {3, 4}, true);
        ASSERT_TRUE(Clicks().Click({TGestureKind::SelectPawn, ActionNone, {}, 1, 0}));
    }

    // Pawn 1 through its door and the animation run out.
    void MovePawn1() {
        const TPoint to = E().State.PawnCoord[1] == TPoint{3, 3} ? TPoint{3, 4} : TPoint{3, 3};
        ASSERT_TRUE(Clicks().Click({TGestureKind::Action, ActionMove, to, 0, 0}));
        ASSERT_EQ(E().State.PawnCoord[1], to);
    }

    TPersonClicks Clicks() { return TPersonClicks(*Main); }

    TFakeSounds Fake;
};

TEST_F(SoundWindow, NothingIsHeardNorOpenedWhileSonsIsOff) {
    ASSERT_FALSE(Main->cbSounds->isChecked()) << "a window that keeps nothing is silent";
    StartMoves();
    MovePawn1();
    EXPECT_EQ(Fake.Made, 0) << "no player, no audio device";
    EXPECT_TRUE(Fake.Heard.empty());

    Main->cbSounds->setChecked(true);
    EXPECT_EQ(Fake.Made, 0) << "made only when a cue is to be heard";
    MovePawn1();
    EXPECT_EQ(Fake.Made, 1);
    EXPECT_EQ(Fake.Heard, std::vector<TSoundCue>{TSoundCue::Move});

    Main->cbSounds->setChecked(false);
    EXPECT_EQ(Fake.Alive, 0) << "unchecking closes the player";
    Fake.Heard.clear();
    ASSERT_EQ(E().State.GameMode, 1);
    ASSERT_GT(E().State.Players[1].RemainingActions, 0);
    MovePawn1();
    EXPECT_TRUE(Fake.Heard.empty());
    EXPECT_EQ(Fake.Made, 1);
    EXPECT_EQ(Main->Violations, 0);
}

TEST_F(SoundWindow, AWinIsHeardBeforeItsMessageShows) {
    Main->cbSounds->setChecked(true);
    Main->cbAnimation->setChecked(false);
    Main->btnPlay->click();
    TGameState& s = E().Session.SetUp();
    s.Doors = {};
    s.PawnCoord[3] = {5, 5};
    s.PawnCoord[4] = {6, 6};
    s.PawnCoord[1] = {9, 7};
    s.PawnCoord[2] = {8, 9};
    SetEdge(s.Doors, {9, 7}, {9, 8}, true);
    ASSERT_TRUE(Clicks().Click({TGestureKind::SelectPawn, ActionNone, {}, 1, 0}));
    AnswerMessages(mrOk);
    ASSERT_TRUE(Clicks().Click({TGestureKind::Action, ActionMove, {9, 8}, 0, 0}));
    QTRY_VERIFY_WITH_TIMEOUT(!Shown.isEmpty(), 2000);
    EXPECT_EQ(Fake.Heard, (std::vector<TSoundCue>{TSoundCue::Move, TSoundCue::Win}));
    EXPECT_EQ(Fake.Told, (std::vector<bool>{false, false})) << "heard before the message shows";
}

TEST_F(SoundWindow, AltSChecksAndUnchecksSonsWhichHasATooltip) {
    EXPECT_TRUE(Main->cbSounds->text().contains(QStringLiteral("&Sons")));
    EXPECT_EQ(Main->cbSounds->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(Main->cbSounds->toolTip().isEmpty());
    for (const bool expected : {true, false}) {
        QTest::keyClick(Main->windowHandle(), Qt::Key_S, Qt::AltModifier);
        QTRY_COMPARE_WITH_TIMEOUT(Main->cbSounds->isChecked(), expected, 2000);
        EXPECT_EQ(Main->SoundOutput().On(), expected);
    }
}

// Each run is a window over the same settings file.
TEST(SoundsKept, SonsIsOnByDefaultAndComesBackAsItWasLeft) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString settings = dir.filePath(QStringLiteral("Torvanel.conf"));
    const QString game = dir.filePath(QStringLiteral("game.sav"));
    TFakeSounds fake;
    auto open = [&] {
        auto main = std::make_unique<TTorvanelMain>();
        UseFake(*main, fake);
        main->KeepAcrossRuns(settings, game);
        main->show();
        QApplication::processEvents();
        return main;
    };
    for (const bool leave : {false, true}) {
        auto main = open();
        EXPECT_EQ(main->cbSounds->isChecked(), !leave) << (leave ? "left unchecked" : "on by default");
        EXPECT_EQ(main->SoundOutput().On(), !leave);
        main->cbSounds->setChecked(leave);
        main->close();
    }
    auto main = open();
    EXPECT_TRUE(main->cbSounds->isChecked());
    EXPECT_EQ(fake.Made, 0) << "no cue was heard in these runs";
    main->close();
    main.reset();
    EXPECT_EQ(QSettings(settings, QSettings::IniFormat).value(QStringLiteral("sounds")).toString(),
              QStringLiteral("true"));
    {
        QSettings raw(settings, QSettings::IniFormat);
        raw.setValue(QStringLiteral("sounds"), QStringLiteral("perhaps"));
    }
    EXPECT_TRUE(TSettings(settings).Sounds()) << "a damaged key gives the default";
}

}  // namespace
}  // namespace torvanel::test
