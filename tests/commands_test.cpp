/*
 * Checks that choosing a scene changes nothing in the animation state but the scene number, leaves
 * every element as it was and takes the beam lines off the picture, and that a tick runs only the
 * chosen scene.
 */
#include <cstring>

#include "tests/test_support.h"

namespace animatsiya::testing {
namespace {

bool SameElements(const Stage& a, const std::vector<Element>& b) {
  for (int id = Image1; id <= Label1; ++id) {
    const Element& e = a.element(static_cast<ElementId>(id));
    const Element& f = b[id - 1];
    if (e.left != f.left || e.top != f.top || e.width != f.width || e.height != f.height ||
        e.visible != f.visible || e.picture != f.picture) {
      return false;
    }
  }
  return true;
}

std::vector<Element> Elements(const Stage& stage) {
  std::vector<Element> all;
  for (int id = Image1; id <= Label1; ++id) all.push_back(stage.element(static_cast<ElementId>(id)));
  return all;
}

TEST_F(AnimationTest, SceneCommandClearsTheLinesAndChangesOnlyTheSceneNumber) {
  // Run scene 1 until a beam is on the stage.
  while (s.saucer1Tick != 100) animation.Tick();
  // The beam makes the shown picture differ from a fresh composition, so the equality checked
  // after each choice shows that the lines were cleared.
  ASSERT_NE(stage.Picture().pixels, stage.ComposeFresh().pixels);
  // Scene 1, the one already running, is chosen first, then scene 4.
  for (int k : {1, 4}) {
    AnimationState before = s;
    const std::vector<Element> elements = Elements(stage);
    animation.ChooseScene(k);
    before.currentScene = k;
    EXPECT_EQ(std::memcmp(&before, &s, sizeof s), 0) << k;
    EXPECT_TRUE(SameElements(stage, elements)) << k;
    EXPECT_EQ(stage.Picture().pixels, stage.ComposeFresh().pixels) << k;
  }
}

TEST_F(AnimationTest, RunFrameRunsOnlyTheSelectedScene) {
  animation.ChooseScene(2);
  // Scene 1 moves ufoX and scene 2 moves ball1X, so each field shows whether its scene ran.
  const AnimationState before = s;
  animation.Tick();
  EXPECT_EQ(s.ufoX, before.ufoX);          // scene 1 did not run
  EXPECT_NE(s.ball1X, before.ball1X);      // scene 2 did
  EXPECT_EQ(s.saucer1Tick, before.saucer1Tick);
}

}  // namespace
}  // namespace animatsiya::testing
