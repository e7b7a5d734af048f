/*
 * Tests CheckScene on stage pictures drawn in this process rather than grabbed from the screen.
 * The stage raster is wrapped as an RGB32 image and turned into a StageShot, the way a screenshot
 * would be. One test replays the scenes and allows only short runs of failures. The other spoils
 * true pictures with leftovers and missing parts and expects every spoil to be caught.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <functional>
#include <string>
#include <vector>

#include "app/animation.h"
#include "scenes/scenes.h"
#include "tests/e2e/scene_looks.h"
#include "tests/e2e/stage_shot.h"

namespace animatsiya::e2e {
namespace {

// The stage picture as the program holds it, read as a screenshot would be.
StageShot ShotOf(const Raster& picture) {
  // Wraps the raster's memory without copying, one row every width × sizeof(Pixel) bytes; RGB32
  // ignores the top byte of each pixel.
  const QImage view(reinterpret_cast<const uchar*>(picture.pixels.data()), picture.width, picture.height,
                    picture.width * static_cast<qsizetype>(sizeof(Pixel)), QImage::Format_RGB32);
  // The copy gives the shot its own pixels, so it stays valid after the raster changes or goes
  // away.
  return StageShot(view.copy());
}

// Every colour the program can draw must have a name in StageShot.
TEST(StageShotTest, NamesEveryColourOfTheProgramsPalette) { EXPECT_EQ(UnnamedPaletteColours(), 0); }

// The session test looks up to ten times over two seconds, about forty ticks: a check may
// miss on a few ticks running, never on more. Walks the session's order of scenes for two
// seeds, long enough for a whole loop of every scene.
TEST(SceneLooksTest, HoldOnAllButAFewTicksRunningOfEachScene) {
  constexpr int kTicksPerScene = 300;
  // Failures allowed in a row before the test stops.
  constexpr int kLongestMiss = 6;
  for (int seed : {1, 2}) {
    Animation run{kSceneSteps};
    run.random().UseFixedSeed(static_cast<unsigned>(seed));
    run.Start();
    // Scenes 2 and 1 come again at the end, so each is also checked when entered from a later
    // scene.
    for (int scene : {1, 2, 3, 4, 5, 6, 2, 1}) {
      run.ChooseScene(scene);
      // Eight ticks let the new scene settle before the first check.
      for (int tick = 0; tick < 8; ++tick) run.Tick();
      int miss = 0;
      // The comma runs Tick after each check, so the first check sees the picture left by the
      // settling ticks.
      for (int tick = 0; tick < kTicksPerScene; ++tick, run.Tick()) {
        const std::string problem = CheckScene(scene, ShotOf(run.stage().Picture()));
        // Counts failures in a row and resets on a pass, so fail, fail, pass leaves 0, and only a
        // seventh failure in a row stops the test.
        miss = problem.empty() ? 0 : miss + 1;
        ASSERT_LE(miss, kLongestMiss) << "seed " << seed << ", scene " << scene << ", tick " << tick
                                      << ": " << problem;
      }
    }
  }
}

// Copies a picture with its top-left at (x, y), dropping whatever passes the stage's right or
// bottom edge.
void Paste(Raster& stage, PictureId id, int x, int y) {
  const Raster& picture = *GetPicture(id).raster;
  for (int py = 0; py < picture.height; ++py) {
    for (int px = 0; px < picture.width; ++px) {
      if (x + px < stage.width && y + py < stage.height) stage.at(x + px, y + py) = picture.at(px, py);
    }
  }
}

// Covers x up to right() and y up to bottom(), both ends excluded, with no clipping.
void Fill(Raster& stage, const Rect& area, Pixel colour) {
  for (int y = area.y; y < area.bottom(); ++y) {
    for (int x = area.x; x < area.right(); ++x) stage.at(x, y) = colour;
  }
}

void HorizontalBand(Raster& stage, int y) {
  // A band 3 pixels high across 766 columns from x 0, in kLineColour.
  Fill(stage, {0, y, 766, 3}, kLineColour);
}

void VerticalBand(Raster& stage, int x) {
  // A band 3 pixels wide down 573 rows from y 0, in kLineColour.
  Fill(stage, {x, 0, 3, 573}, kLineColour);
}

// One spoiled picture: what it stands for, the scene it belongs to, and the change that makes it.
struct Leftover {
  const char* what;
  int scene;
  std::function<void(Raster&)> spoil;
};

// Each row spoils a true picture of the scene the way a fault would show.
TEST(SceneLooksTest, CatchLeftoversTrailsAndMissingParts) {
  const std::vector<Leftover> cases = {
      {"the UFO left in the ball scene", 2, [](Raster& r) { Paste(r, PictureId::Image1, 300, 300); }},
      {"a saucer left in the ball scene", 2, [](Raster& r) { Paste(r, PictureId::Image2, 300, 300); }},
      {"a trail of the yellow ball", 2, [](Raster& r) { Paste(r, PictureId::Image16, 300, 300); }},
      {"the crosshair left in the ball scene", 2, [](Raster& r) { HorizontalBand(r, 300); VerticalBand(r, 300); }},
      {"a ball left in the eureka scene", 3, [](Raster& r) { Paste(r, PictureId::Image15, 600, 300); }},
      {"a paddle left in the eureka scene", 3, [](Raster& r) { Paste(r, PictureId::Image7, 600, 500); }},
      {"the tree missing", 3, [](Raster& r) { Paste(r, PictureId::Image33, 200, 400); }},
      {"the caption missing", 3, [](Raster& r) { Fill(r, {8, 0, 385, 41}, kBackground); }},
      {"an uncovered part left unpainted", 3, [](Raster& r) { Fill(r, {500, 300, 200, 1}, Rgb(0, 255, 255)); }},
      {"the caption left in the heaven scene", 4, [](Raster& r) { Paste(r, PictureId::Image19, 20, 0); }},
      {"the tree left in the heaven scene", 4, [](Raster& r) { Paste(r, PictureId::Image17, 600, 300); }},
      {"the heart out of place", 4, [](Raster& r) { Paste(r, PictureId::Image33, 500, 300); }},
      {"a woman's dress left in the death scene", 5, [](Raster& r) { Paste(r, PictureId::Image31, 400, 100); }},
      {"a second UFO in the death scene", 5, [](Raster& r) { Paste(r, PictureId::Image1, 600, 100); }},
      {"the dragger up in the sky", 5, [](Raster& r) { Paste(r, PictureId::Image34, 400, 50); }},
      {"the crosshair missing", 6, [](Raster& r) { r = Raster(r.width, r.height, kBackground); }},
      {"the corpse left in the sight scene", 6, [](Raster& r) { Paste(r, PictureId::Image36, 400, 450); }},
  };
  // Each case starts a fresh run with seed 1 and the same eight ticks, so every case spoils the
  // same true frame of its scene.
  for (const Leftover& c : cases) {
    Animation run{kSceneSteps};
    run.random().UseFixedSeed(1);
    run.Start();
    run.ChooseScene(c.scene);
    for (int tick = 0; tick < 8; ++tick) run.Tick();
    Raster picture = run.stage().Picture();
    // The unspoiled picture must pass first, so a failure after spoiling can only come from the
    // spoil.
    ASSERT_EQ(CheckScene(c.scene, ShotOf(picture)), "") << c.what << ": the true picture fails";
    c.spoil(picture);
    // Any non-empty message counts as caught.
    EXPECT_NE(CheckScene(c.scene, ShotOf(picture)), "") << c.what;
  }
}

}  // namespace
}  // namespace animatsiya::e2e
