/*
 * Tests Damage, which gathers changed rectangles of the stage: its rectangles must cover every
 * added pixel on the stage exactly once and nothing off it, a tall rectangle stays whole, parts
 * off the stage are cut away, and a band with too many runs joins the nearest two.
 */
#include "pixels/damage.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace animatsiya {
namespace {

// Every pixel added is in exactly one of the rectangles, and nothing off the stage is.
void ExpectDisjointCover(const Damage& damage, const std::vector<Rect>& added) {
  // One counter per stage pixel for how many returned rectangles cover it: a count above 1 means
  // overlap, and a 0 at an added pixel means a gap.
  std::vector<int> hits(static_cast<size_t>(kStageWidth) * kStageHeight, 0);
  for (const Rect& r : damage.Rects()) {
    ASSERT_TRUE(kStageRect.Contains(r)) << r.x << "," << r.y << " " << r.width << "x" << r.height;
    for (int y = r.y; y < r.bottom(); ++y)
      for (int x = r.x; x < r.right(); ++x) ++hits[static_cast<size_t>(y) * kStageWidth + x];
  }
  for (int hit : hits) ASSERT_LE(hit, 1);
  for (const Rect& a : added) {
    const Rect r = Intersect(a, kStageRect);
    for (int y = r.y; y < r.bottom(); ++y)
      for (int x = r.x; x < r.right(); ++x)
        ASSERT_EQ(hits[static_cast<size_t>(y) * kStageWidth + x], 1) << x << "," << y;
  }
}

TEST(DamageTest, RectanglesCoverWhatWasAddedOnceEach) {
  // A fixed seed makes the 50 rounds the same on every run.
  std::mt19937 rng(3);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int round = 0; round < 50; ++round) {
    Damage damage;
    std::vector<Rect> added;
    for (int n = pick(1, 30); n > 0; --n) {
      // Sprites, stretches of lines, and some partly or wholly off the stage.
      const Rect r{pick(-100, kStageWidth), pick(-100, kStageHeight), pick(1, 300), pick(1, 300)};
      damage.Add(r);
      added.push_back(r);
    }
    ExpectDisjointCover(damage, added);
  }
}

TEST(DamageTest, ATallRectangleStaysOnePieceAndWhatLiesOffTheStageGoes) {
  Damage damage;
  damage.Add({100, 3, 20, 500});
  EXPECT_EQ(damage.Rects(), (std::vector<Rect>{{100, 3, 20, 500}}));
  damage.Add({0, 600, 5, 5});  // off the stage
  damage.Add({700, 580, 100, 10});
  // Cut to the stage, 700 + 100 shrinks to width 73 and 580 + 10 to height 4, so the stage ends at
  // x 773 and y 584.
  EXPECT_EQ(damage.Rects(), (std::vector<Rect>{{100, 3, 20, 500}, {700, 580, 73, 4}}));
  damage.Clear();
  EXPECT_TRUE(damage.empty());
  EXPECT_TRUE(damage.Rects().empty());
}

TEST(DamageTest, ABandWithTooManyRunsJoinsTheNearestTwo) {
  Damage damage;
  for (int x : {0, 100, 300, 500}) damage.Add({x, 1, 5, 1});
  damage.Add({110, 4, 5, 2});
  // The run at 110 lies 5 pixels from the one at 100, nearer than any other pair, so the two
  // become one rectangle from x 100 to 115 over rows 1 to 5.
  EXPECT_EQ(damage.Rects(), (std::vector<Rect>{{0, 1, 5, 1}, {100, 1, 15, 5}, {300, 1, 5, 1},
                                               {500, 1, 5, 1}}));
}

}  // namespace
}  // namespace animatsiya
