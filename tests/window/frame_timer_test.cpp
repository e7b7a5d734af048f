#include <QCoreApplication>

#include "app/player.h"
#include "qt/frame_timer.h"
#include "scenes/scenes.h"
#include "tests/window/window_test_support.h"

namespace animatsiya::testing {
namespace {

using std::chrono::milliseconds;
using Time = FrameTimer::Time;

// Timer1 on a clock that the test moves by hand.
class FrameTimerTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (IsSkipped()) return;
    player.Start(now);
    timer = std::make_unique<FrameTimer>(player, [this] { return now; });
    QObject::connect(timer.get(), &FrameTimer::caughtUp, [this] { ++shown; });
  }

  // Moves the clock on and wakes the timer; returns the ticks the wake ran.
  long long RunAfter(milliseconds wait) {
    now += wait;
    const long long before = player.ticks();
    timer->RunDueTicks();
    return player.ticks() - before;
  }

  void ChooseSpeed(Speed speed) {
    player.ChooseSpeed(speed, now);
    timer->Rearm();
  }

  static constexpr Time kStart = milliseconds(123'456);
  Time now = kStart;
  Player player{kSceneSteps};
  std::unique_ptr<FrameTimer> timer;
  int shown = 0;
};

TEST_F(FrameTimerTest, WhatAWakeChangedIsShownOnceAfterItsTicks) {
  RunAfter(milliseconds(50));
  ChooseSpeed(Speed::Fast);
  RunAfter(milliseconds(16));
  RunAfter(milliseconds(0));  // nothing fell due: nothing to show
  EXPECT_EQ(player.ticks(), 17);
  EXPECT_EQ(shown, 2);
}

TEST_F(FrameTimerTest, WakesOnTheDeadlineAtNormalSpeedAndOncePerFrameWhenFast) {
  EXPECT_EQ(timer->nextWake(), kStart + milliseconds(50));
  RunAfter(milliseconds(70));  // a late wake does not move the deadlines
  EXPECT_EQ(timer->nextWake(), kStart + milliseconds(100));

  // Switching re-arms from now: the first fast tick falls due 1 ms after the switch,
  // but the wake waits for the frame that began with the last one.
  now = kStart + milliseconds(75);
  ChooseSpeed(Speed::Fast);
  EXPECT_EQ(timer->interval(), 1);
  EXPECT_EQ(timer->nextWake(), kStart + milliseconds(86));
  EXPECT_EQ(RunAfter(milliseconds(11)), 11);
  EXPECT_EQ(timer->nextWake(), kStart + milliseconds(102));

  // Back to normal: the fast ticks owed are dropped and the next falls due 50 ms on.
  now += milliseconds(5);
  ChooseSpeed(Speed::Normal);
  EXPECT_EQ(timer->nextWake(), kStart + milliseconds(141));
  EXPECT_EQ(RunAfter(milliseconds(49)), 0);
  EXPECT_EQ(RunAfter(milliseconds(1)), 1);
}

}  // namespace
}  // namespace animatsiya::testing
