// The engine's clock: the timers and the animation of the engine's table,
// fired in time order as the window's would be.
#include "EngineFixture.h"

namespace torvanel {
namespace {

class ClockTest : public EngineTest {
protected:
    // Blue's pawn on its way from (4,3) to (4,4): eleven ticks of 40 ms.
    void StartMove() {
        StartWalledGame();
        S.PawnCoord[1] = {4, 3};
        OpenEdge({4, 3}, {4, 4});
        SelectPawn(1);
        Click(MovePoint({4, 4}));
        ASSERT_TRUE(Engine.Timers.tMove.Enabled);
    }
};

TEST_F(ClockTest, EveryRowNamesATimerOfItsOwn) {
    for (size_t i = 0; i < EngineTimers.size(); ++i) {
        SCOPED_TRACE(EngineTimers[i].Name);
        EXPECT_EQ(TimerRow(EngineTimers[i].State), i);
    }
}

// How far the clock goes, and whether the pawn is still on its way then.
TEST_F(ClockTest, AMoveEndsAtItsEleventhTick) {
    const struct {
        uint64_t Ms;
        bool Moving;
    } cases[] = {{0, true}, {40, true}, {439, true}, {440, false}, {2000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.Ms << " ms");
        StartMove();
        TEngineClock clock(Engine);
        clock.Sync();
        clock.Advance(c.Ms);
        EXPECT_EQ(Engine.Timers.tMove.Enabled, c.Moving);
        EXPECT_EQ(Engine.Animating, c.Moving);
        while (clock.Step()) {
        }
        EXPECT_EQ(S.PawnCoord[1], (TPoint{4, 4}));
    }
}

// Bringing an action to its end runs its steps, not the waits: the
// computer's pause, begun again as the move ends, runs out in its own time.
TEST_F(ClockTest, StepsRunTheActionAndLeaveTheWaitsToTheirTime) {
    StartMove();
    Engine.Timers.tComputerWait.Enable();
    TEngineClock clock(Engine);
    int steps = 0;
    while (clock.Step()) ++steps;
    EXPECT_EQ(steps, 11);
    EXPECT_FALSE(Engine.Animating);
    EXPECT_EQ(Log(1).size(), 1u);
    EXPECT_EQ(clock.Now, 440u);
    EXPECT_TRUE(Engine.Timers.tComputerWait.Enabled);
    clock.Advance(999);
    EXPECT_TRUE(Engine.Timers.tComputerWait.Enabled) << "999 ms after the move";
    clock.Advance(1);
    EXPECT_FALSE(Engine.Timers.tComputerWait.Enabled) << "1000 ms after the move";
}

// A clock without the paces (the self-play driver's) leaves them alone.
TEST_F(ClockTest, AClockWithoutThePacesLeavesThemAlone) {
    StartGame();
    Engine.Timers.tComputerWait.Enable();
    TEngineClock clock(Engine, {.FrameMs = 16, .Paces = false});
    clock.Sync();
    EXPECT_TRUE(clock.Advance(5000));
    EXPECT_TRUE(Engine.Timers.tComputerWait.Enabled);
    EXPECT_EQ(clock.Now, 5000u);
}

// Each tick the run is told of may stop it.
TEST_F(ClockTest, TheRunStopsWhenTold) {
    StartMove();
    TEngineClock clock(Engine);
    clock.Sync();
    int ticks = 0;
    EXPECT_FALSE(clock.Advance(1000, [&](const TEngineClock::TTick& t) {
        EXPECT_STREQ(t.Name, "move timer");
        return ++ticks < 3;
    }));
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(clock.Now, 120u);
    EXPECT_TRUE(Engine.Timers.tMove.Enabled);
}

}  // namespace
}  // namespace torvanel
