#include "pixels/stage_layout.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace animatsiya {

std::ostream& operator<<(std::ostream& out, const StageLayout& layout) {
  const Rect& r = layout.place;
  return out << r.x << "," << r.y << " " << r.width << "x" << r.height << " composed at "
             << layout.composeFactor;
}

namespace {

constexpr Size kStage{kStageWidth, kStageHeight};
// As much as the page's module holds.
constexpr int kMostFactor = 4;

struct Screen {
  std::string name;
  Rect room;  // device pixels: under the menu bar, 45 CSS pixels tall on a touch screen
  double density;
  StageLayout expected;
};

// The desktop window's rule: the largest whole factor, at least 1, centred by integer
// halves, overhanging a room that is too small; the density plays no part.
TEST(StageLayoutTest, TheWindowTakesWholeFactorsOnly) {
  const Screen screens[] = {
      {"just the stage", {0, 0, 773, 584}, 1, {{0, 0, 773, 584}, 1}},
      {"a window", {0, 0, 1100, 800}, 1, {{163, 108, 773, 584}, 1}},
      {"twice the stage", {0, 0, 1546, 1168}, 1, {{0, 0, 1546, 1168}, 2}},
      {"a pixel short of twice", {0, 0, 1545, 1168}, 2, {{386, 292, 773, 584}, 1}},
      {"too small", {0, 0, 500, 300}, 1, {{-136, -142, 773, 584}, 1}},
      {"a 4K screen at scale 2", {0, 0, 3840, 2100}, 2, {{760, 174, 2319, 1752}, 3}},
  };
  for (const Screen& s : screens) {
    EXPECT_EQ(LayOutStage(s.room, s.density, kStage, StageScaling::WholeFactors), s.expected)
        << s.name;
  }
}

TEST(StageLayoutTest, ACanvasFitsEveryScreen) {
  const Screen screens[] = {
      // Whole factors at one device pixel per CSS pixel, as the window has them, composed
      // once and enlarged by the browser.
      {"desktop 1100 x 800", {0, 26, 1100, 774}, 1, {{163, 121, 773, 584}, 1}},
      {"desktop 2560 x 1440", {0, 26, 2560, 1414}, 1, {{507, 149, 1546, 1168}, 1}},
      // Starts on whole CSS pixels: every second one at 1.5 device pixels each.
      {"desktop 1100 x 800 at 1.5", {0, 39, 1650, 1161}, 1.5, {{438, 327, 773, 584}, 1}},
      // Not even one device pixel per stage pixel fits: shrunk to the width, and its
      // height in proportion, to the nearest device pixel.
      {"a 390 pixel window at 1", {0, 26, 390, 818}, 1, {{0, 287, 390, 295}, 1}},
      // Dense screens: all the width or all the height, composed at the next whole factor
      // up, or at the one below where smoothing enlarges it by a third at most.
      {"phone 390 x 844 at 3", {0, 135, 1170, 2397}, 3, {{0, 891, 1170, 885}, 2}},
      {"phone 360 x 640 at 3", {0, 135, 1080, 1785}, 3, {{0, 618, 1080, 816}, 2}},
      {"phone 844 x 390 at 3", {0, 135, 2532, 1035}, 3, {{579, 135, 1371, 1035}, 2}},
      {"tablet 1180 x 820 at 2", {0, 90, 2360, 1550}, 2, {{154, 90, 2052, 1550}, 2}},
      {"tablet 820 x 1180 at 2", {0, 90, 1640, 2270}, 2, {{0, 604, 1640, 1240}, 2}},
      // A dense screen too small for the stage: composed once and smoothed down.
      {"phone 320 x 568 at 2", {0, 90, 640, 1046}, 2, {{0, 370, 640, 484}, 1}},
      // Filling exactly twice the stage needs no smoothing.
      {"twice the stage at 2", {0, 0, 1546, 1168}, 2, {{0, 0, 1546, 1168}, 1}},
      // At 2.625 device pixels per CSS pixel only every eighth CSS pixel is a device
      // pixel: the room's top moves down to the next one, and the stage is as large as
      // whole steps of eight allow, in proportion to a step.
      {"phone 412 x 915 at 2.625", {0, 119, 1081, 2282}, 2.625, {{0, 840, 1071, 819}, 2}},
      {"a 4K screen at 2", {0, 52, 3840, 2108}, 2, {{524, 52, 2790, 2108}, 3}},
      // Beyond what the canvas's memory holds, composed at the most and smoothed up.
      {"5000 x 4000 at 2", {0, 0, 5000, 4000}, 2, {{0, 110, 5000, 3778}, kMostFactor}},
      {"no room", {0, 26, 0, 0}, 1, {{0, 26, 0, 0}, 1}},
  };
  for (const Screen& s : screens) {
    EXPECT_EQ(LayOutStage(s.room, s.density, kStage, StageScaling::Canvas, kMostFactor),
              s.expected)
        << s.name;
  }
}

// Where a whole factor fits at one device pixel per CSS pixel, the page stands where the
// window would.
TEST(StageLayoutTest, ACanvasAtOneDevicePixelStandsWhereTheWindowWould) {
  for (const Rect& room : {Rect{0, 0, 773, 584}, Rect{0, 26, 1545, 1168}, Rect{0, 30, 1700, 2000},
                           Rect{0, 26, 4000, 1775}}) {
    const StageLayout window = LayOutStage(room, 1, kStage, StageScaling::WholeFactors);
    const StageLayout canvas = LayOutStage(room, 1, kStage, StageScaling::Canvas);
    EXPECT_EQ(canvas.place, window.place) << room.width << "x" << room.height;
    EXPECT_EQ(canvas.composeFactor, 1);
  }
}

}  // namespace
}  // namespace animatsiya
