/*
 * Checks what Animation::Start does before the first tick and the helpers it relies on. The first
 * three tests look at the order and bounds of Start's random draws, the record fields those draws
 * land in, the values it sets outright, the sprites it hides, the pictures it swaps, and that two
 * clock-seeded starts differ. The rest check RandomSource bounds, reseeding and fixed-seed
 * repetition, and Int16 clamping with its overflow count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "scenes/scenes.h"
#include "stage/sprite_table.h"
#include "tests/test_support.h"

namespace animatsiya::testing {
namespace {

using S = AnimationState;

TEST(StartUpTest, DrawsInItsOrderAndSetsTheStartValues) {
  Animation animation{kSceneSteps};
  EventLog log;
  // The seed and the observer must both be in place before Start, or its draws and its reseed
  // would go unlogged.
  animation.random().UseFixedSeed(5);
  animation.random().SetObserver(&log);
  animation.Start();
  const AnimationState& s = animation.state();

  std::vector<int> ns;
  for (const Draw& d : log.draws) ns.push_back(d.n);
  // Each entry is the bound n passed to RandomInt. There are three groups of (10000, 8000, 2, 2),
  // for the ufo, ball 1 and ball 2, then 11000 and 8600 for the sight.
  EXPECT_EQ(ns, (std::vector<int>{10000, 8000, 2, 2, 10000, 8000, 2, 2, 10000, 8000, 2, 2,
                                  11000, 8600}));
  EXPECT_EQ(log.reseeds, std::vector<std::size_t>{0});  // before the first draw
  // Listed in the order of the draws, so drawn[i] must hold exactly the value of draw i. The
  // direction fields therefore hold the raw 0 or 1 from a bound of 2.
  const Int16 S::*drawn[] = {&S::ufoX,      &S::ufoY,      &S::ufoDirX,    &S::ufoDirY,
                             &S::ball1X,    &S::ball1Y,    &S::ball1DirX,  &S::ball1DirY,
                             &S::ball2X,    &S::ball2Y,    &S::ball2DirX,  &S::ball2DirY,
                             &S::sightX,    &S::sightY};
  // Asserting here stops the test when the counts differ, so the index loop below never reads past
  // log.draws.
  ASSERT_EQ(log.draws.size(), std::size(drawn));
  for (size_t i = 0; i < std::size(drawn); ++i) EXPECT_EQ(s.*drawn[i], log.draws[i].value) << i;

  EXPECT_EQ(s.currentScene, 1);
  EXPECT_EQ(s.saucer1X, 12000);
  EXPECT_EQ(s.treeX, 3000);
  // Every field that StartUp does not draw or set stays 0.
  for (const FieldInfo& f : kFields) {
    if (std::find(std::begin(drawn), std::end(drawn), f.member) != std::end(drawn) ||
        f.member == &S::currentScene || f.member == &S::saucer1X || f.member == &S::treeX) {
      continue;
    }
    EXPECT_EQ(s.*f.member, 0) << f.name;
  }
}

TEST(StartUpTest, HidesSpritesAndLendsThePaddlesTheirPictures) {
  Animation animation{kSceneSteps};
  animation.Start();
  Stage& stage = animation.stage();
  // The sixteen ids that Start hides; the loop checks every design row against this list.
  const ElementId hidden[] = {Image1,  Image2,  Image5,  Image6,  Image7,  Image8,
                              Image9,  Image10, Image11, Image12, Image13, Image14,
                              Image15, Image16, Image19, Image20};
  // Everything else keeps its design visibility.
  for (const DesignRow& row : kSpriteTable) {
    const bool hides = std::find(std::begin(hidden), std::end(hidden), row.id) != std::end(hidden);
    // A row that is not listed must keep its design visibility, whether that is true or false.
    EXPECT_EQ(stage.element(row.id).visible, hides ? false : row.visible) << row.name;
  }
  // Each of these four elements now shows another element's picture.
  EXPECT_EQ(stage.element(Image11).picture, PictureId::Image9);
  EXPECT_EQ(stage.element(Image13).picture, PictureId::Image7);
  EXPECT_EQ(stage.element(Image12).picture, PictureId::Image10);
  EXPECT_EQ(stage.element(Image14).picture, PictureId::Image8);
  EXPECT_EQ(stage.caption(), kStartCaption);
  // After Start, the shown picture holds nothing beyond what composing the elements afresh gives.
  EXPECT_EQ(stage.Picture().pixels, stage.ComposeFresh().pixels);
}

// No fixed seed is set, so each Start seeds from the clock. Any one of four drawn fields differing
// is enough, because a single field could match by chance.
TEST(StartUpTest, TwoStartsFromTheClockDiffer) {
  Animation first{kSceneSteps};
  first.Start();
  Animation second{kSceneSteps};
  second.Start();
  const AnimationState& a = first.state();
  const AnimationState& b = second.state();
  EXPECT_TRUE(a.ufoX != b.ufoX || a.ufoY != b.ufoY || a.ball1X != b.ball1X ||
              a.sightX != b.sightX);
}

TEST(RandomSourceTest, RandomIntStaysWithinItsRange) {
  RandomSource random;
  random.UseFixedSeed(3);
  // The bounds are the ones Start uses plus 2 and 5500. Since low starts at n and high at -1, both
  // checks pass only if every draw lies in [0, n).
  for (int n : {2, 5500, 8000, 8600, 10000, 11000}) {
    int low = n, high = -1;
    for (int i = 0; i < 20000; ++i) {
      const int v = random.RandomInt(n);
      low = std::min(low, v);
      high = std::max(high, v);
    }
    EXPECT_GE(low, 0) << n;
    EXPECT_LT(high, n) << n;
  }
}

// Both reseeds may read the same clock value, so the first value after each must differ even then.
TEST(RandomSourceTest, ClockReseedsInTheSameInstantStillDiffer) {
  RandomSource random;
  random.Reseed();
  const double first = random.Next();
  random.Reseed();
  EXPECT_NE(random.Next(), first);
}

// Under the same fixed seed, two sources stay in step across repeated reseeds, so each draw after
// a reseed can be reproduced.
TEST(RandomSourceTest, FixedSeedRepeatsTheWholeSequence) {
  RandomSource a, b;
  a.UseFixedSeed(9);
  b.UseFixedSeed(9);
  for (int i = 0; i < 3; ++i) {
    a.Reseed();
    b.Reseed();
    EXPECT_EQ(a.RandomInt(10000), b.RandomInt(10000));
  }
}

// The count is compared with its value before, not with zero, because it is read through a static
// call and other tests may already have raised it.
TEST(Int16Test, SaturatesInsteadOfWrapping) {
  const auto before = Int16::OverflowCount();
  Int16 v = 32767;
  v = v + 1;
  EXPECT_EQ(v, 32767);
  Int16 w = -32768;
  w = w - 1;
  EXPECT_EQ(w, -32768);
  EXPECT_EQ(Int16::OverflowCount(), before + 2);
}

}  // namespace
}  // namespace animatsiya::testing
