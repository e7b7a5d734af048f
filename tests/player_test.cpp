#include "app/player.h"
#include "scenes/scenes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace animatsiya {
namespace {

using std::chrono::milliseconds;
using Time = Player::Time;

constexpr Time kStart = milliseconds(5'000);

class PlayerTest : public ::testing::Test {
 protected:
  PlayerTest() {
    player.animation().random().UseFixedSeed(1);
    player.Start(kStart);
  }

  Time At(milliseconds since) const { return kStart + since; }

  Player player{kSceneSteps};
  const AnimationState& s = player.animation().state();
};

TEST_F(PlayerTest, TicksFallDueOnTimer1sScheduleAtTheNormalSpeed) {
  EXPECT_EQ(player.intervalMs(), kNormalIntervalMs);
  EXPECT_EQ(player.NextDeadline(), At(milliseconds(50)));
  EXPECT_EQ(player.RunDueTicks(At(milliseconds(49))), 0);
  EXPECT_EQ(player.RunDueTicks(At(milliseconds(50))), 1);
  EXPECT_EQ(player.RunDueTicks(At(milliseconds(100))), 1);
  EXPECT_EQ(player.ticks(), 2);
  // Scene 1 ran twice, as on an animation ticked by hand.
  Animation twice{kSceneSteps};
  twice.random().UseFixedSeed(1);
  twice.Start();
  twice.Tick();
  twice.Tick();
  EXPECT_EQ(std::memcmp(&twice.state(), &s, sizeof s), 0);
}

// A command comes after every tick that fell due before it, though no wake has run them.
TEST_F(PlayerTest, ACommandFirstRunsTheTicksThatFellDueBeforeIt) {
  player.ChooseScene(6, At(milliseconds(0)));
  player.RunDueTicks(At(milliseconds(50)));
  const int sightTick = s.sightTick;
  // A tick falls due, and the speed command comes before the wake that would run it.
  player.ChooseSpeed(Speed::Fast, At(milliseconds(100)));
  EXPECT_EQ(player.ticks(), 2);
  EXPECT_EQ(player.intervalMs(), kFastIntervalMs);
  // Ten fast ticks fall due before the scene command: all of them run in scene 6.
  player.ChooseScene(2, At(milliseconds(110)));
  EXPECT_EQ(player.ticks(), 12);
  EXPECT_EQ(s.sightTick, sightTick + 11);
  EXPECT_EQ(s.currentScene, 2);
  EXPECT_EQ(player.RunDueTicks(At(milliseconds(110))), 0);
}

TEST_F(PlayerTest, ASpeedCommandChangesOnlyTheInterval) {
  player.RunDueTicks(At(milliseconds(50)));
  const AnimationState before = s;
  const Raster picture = player.animation().stage().Picture();
  player.ChooseSpeed(Speed::Fast, At(milliseconds(60)));
  EXPECT_EQ(player.intervalMs(), kFastIntervalMs);
  EXPECT_EQ(player.NextDeadline(), At(milliseconds(61)));
  player.ChooseSpeed(Speed::Normal, At(milliseconds(60)));
  EXPECT_EQ(player.intervalMs(), kNormalIntervalMs);
  EXPECT_EQ(std::memcmp(&before, &s, sizeof s), 0);
  EXPECT_EQ(player.animation().stage().Picture().pixels, picture.pixels);
}

}  // namespace
}  // namespace animatsiya
