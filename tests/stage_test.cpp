#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "stage/caption_look.h"
#include "stage/stage.h"

namespace animatsiya {
namespace {

// Pixel rectangle of an element, as the stage maps twips to pixels.
Rect RectOf(const Element& e) {
  return {TwipsToPixel(e.left), TwipsToPixel(e.top), e.width / kTwipsPerPixel,
          e.height / kTwipsPerPixel};
}

// A plain Bresenham line, kept apart from the line mask's own.
void PaintLine(Raster& r, int x1, int y1, int x2, int y2) {
  const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    if (x1 >= 0 && y1 >= 0 && x1 < r.width && y1 < r.height) r.at(x1, y1) = kLineColour;
    if (x1 == x2 && y1 == y2) return;
    const int e2 = 2 * err;
    if (e2 >= dy) { err += dy; x1 += sx; }
    if (e2 <= dx) { err += dx; y1 += sy; }
  }
}

void CopyRect(Raster& to, const Raster& from, const Rect& r) {
  const Rect c = Intersect(r, kStageRect);
  for (int y = c.y; y < c.bottom(); ++y)
    for (int x = c.x; x < c.right(); ++x) to.at(x, y) = from.at(x, y);
}

TEST(TwipsToPixelTest, FloorsAlsoBelowZero) {
  EXPECT_EQ(TwipsToPixel(0), 0);
  EXPECT_EQ(TwipsToPixel(14), 0);
  EXPECT_EQ(TwipsToPixel(15), 1);
  EXPECT_EQ(TwipsToPixel(-1), -1);
  EXPECT_EQ(TwipsToPixel(-15), -1);
  EXPECT_EQ(TwipsToPixel(-16), -2);
}

bool SameState(const Element& a, const Element& b) {
  return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height &&
         a.visible == b.visible && a.picture == b.picture;
}

// A screen of factor x factor target pixels per stage pixel, with the stage's top-left
// pixel at origin, that only presents write to.
struct Screen {
  PixelOrder order;
  int factor;
  int originX;
  int originY;
  std::vector<Pixel> pixels;

  Screen(PixelOrder o, int k, int x, int y)
      : order(o), factor(k), originX(x), originY(y),
        pixels(static_cast<size_t>(x + kStageWidth * k) * (y + kStageHeight * k)) {}

  int width() const { return originX + kStageWidth * factor; }
  PixelTarget Target() {
    return {reinterpret_cast<std::uint8_t*>(pixels.data()),
            width() * static_cast<std::ptrdiff_t>(sizeof(Pixel)),
            width(), originY + kStageHeight * factor, order, originX, originY, factor};
  }
  // The stage pixel (x, y) as the screen shows it, in 0xAARRGGBB; whether its square is
  // one colour.
  Pixel At(int x, int y, bool* uniform) const {
    const auto word = [&](int dx, int dy) {
      const Pixel p = pixels[static_cast<size_t>(originY + y * factor + dy) * width() +
                             originX + x * factor + dx];
      if (order == PixelOrder::Argb32) return p;
      const auto* b = reinterpret_cast<const std::uint8_t*>(&p);
      return Rgb(b[0], b[1], b[2]) & (static_cast<Pixel>(b[3]) << 24 | 0xFFFFFFu);
    };
    const Pixel first = word(0, 0);
    for (int dy = 0; dy < factor; ++dy)
      for (int dx = 0; dx < factor; ++dx) *uniform = *uniform && word(dx, dy) == first;
    return first;
  }
  // The first stage pixel where the screen differs from the picture, as "x,y", or "".
  std::string Differs(const Raster& picture) const {
    for (int y = 0; y < kStageHeight; ++y) {
      for (int x = 0; x < kStageWidth; ++x) {
        bool uniform = true;
        if (At(x, y, &uniform) != picture.at(x, y) || !uniform) {
          return std::to_string(x) + "," + std::to_string(y);
        }
      }
    }
    return "";
  }
};

// What the stage shows must always follow the drawing rules: lines painted at once, a
// clear composing everything, and at the end of a step every changed element composed anew
// over each rectangle it covered during the step. The reference applies the rules naively,
// taking its compositions from ComposeFresh. The screens see nothing but what each present
// composes from the damage of the steps since the one before, as a window or a page does.
TEST(StageTest, PresentsShowWhatTheDrawingRulesSay) {
  Stage stage;
  Raster reference = stage.ComposeFresh();
  Screen screens[] = {Screen(PixelOrder::Argb32, 1, 0, 0), Screen(PixelOrder::Rgba8, 1, 2, 0),
                      Screen(PixelOrder::Rgba8, 2, 3, 1), Screen(PixelOrder::Argb32, 3, 1, 2)};
  std::mt19937 rng(7);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const ElementId sprites[] = {Image1, Image2, Image3, Image7, Image9, Image15, Image16,
                               Image17, Image18, Image22, Image33, Image37, Image38, Image40};
  const int last = static_cast<int>(std::size(sprites)) - 1;

  for (int step = 0; step < 400; ++step) {
    std::vector<Rect> covered[kElementCount + 1];
    for (int op = pick(1, 12); op > 0; --op) {
      ElementId id = sprites[pick(0, last)];
      const int kind = pick(0, 6);
      if (kind == 4) id = Label1;
      const Element before = stage.element(id);
      switch (kind) {
        case 0: stage.SetLeft(id, pick(-1500, 12000)); break;
        case 1: stage.SetTop(id, pick(-1500, 9000)); break;
        case 2: stage.SetVisible(id, pick(0, 1) == 1); break;
        case 3: stage.TakePicture(id, sprites[pick(0, last)]); break;
        case 4: stage.SetVisible(Label1, pick(0, 1) == 1); break;
        case 5:
          stage.ClearDrawing();
          reference = stage.ComposeFresh();
          break;
        default: {
          // Straight along a row or a column, as the crosshair's, or any way; now and then
          // one drawn twice, as the beams draw them.
          const int shape = pick(0, 2);
          const int x1 = pick(-500, 12500), y1 = pick(-500, 9500);
          const int x2 = shape == 0 ? x1 : pick(-500, 12500);
          const int y2 = shape == 1 ? y1 : pick(-500, 9500);
          for (int times = pick(1, 2); times > 0; --times) stage.DrawLine(x1, y1, x2, y2);
          PaintLine(reference, TwipsToPixel(x1), TwipsToPixel(y1), TwipsToPixel(x2),
                    TwipsToPixel(y2));
        }
      }
      const Element& after = stage.element(id);
      if (SameState(before, after)) continue;
      if (covered[id].empty()) covered[id].push_back(RectOf(before));
      covered[id].push_back(RectOf(after));
    }
    stage.FinishStep();
    const Raster fresh = stage.ComposeFresh();
    for (const auto& rects : covered) {
      for (const Rect& r : rects) CopyRect(reference, fresh, r);
    }
    // Looked at now and then: the stage notes lines and wipes and carries them out when its
    // picture is taken, which must come to the same at any time.
    if (pick(0, 2) == 0) {
      ASSERT_EQ(stage.Picture().pixels, reference.pixels) << "after step " << step;
    }

    // A present after one to sixteen steps, as at either speed.
    if (pick(0, 15) != 0 && step != 0) continue;
    const std::vector<Rect> damage = stage.TakeDamage();
    for (Screen& screen : screens) {
      for (const Rect& r : damage) stage.Compose(r, screen.Target());
      ASSERT_EQ(screen.Differs(reference), "")
          << "after step " << step << " at factor " << screen.factor;
    }
  }
}

// A line that starts or ends far off the stage shows there just the pixels of the same line
// traced pixel by pixel from its first end point: the mask starts it where it comes on.
TEST(StageTest, LinesFromFarOffTheStageShowTheirOwnPixels) {
  Stage stage;
  std::mt19937 rng(11);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int line = 0; line < 400; ++line) {
    // Through two pixels of the stage, stretched out beyond them by up to 30 times their
    // distance at either end, in pixels, as twips.
    const int ax = pick(0, kStageWidth - 1), ay = pick(0, kStageHeight - 1);
    const int bx = pick(0, kStageWidth - 1), by = pick(0, kStageHeight - 1);
    const int before = pick(0, 30), after = pick(0, 30);
    const int x1 = ax + before * (ax - bx), y1 = ay + before * (ay - by);
    const int x2 = bx + after * (bx - ax), y2 = by + after * (by - ay);
    stage.ClearDrawing();
    stage.DrawLine(x1 * kTwipsPerPixel, y1 * kTwipsPerPixel, x2 * kTwipsPerPixel, y2 * kTwipsPerPixel);
    stage.FinishStep();
    Raster reference = stage.ComposeFresh();
    PaintLine(reference, x1, y1, x2, y2);
    ASSERT_EQ(stage.Picture().pixels, reference.pixels)
        << "line from " << x1 << "," << y1 << " to " << x2 << "," << y2;
  }
}

// The parts of the stage that a target has room for, and nothing beyond its edges.
TEST(StageTest, ComposesOnlyTheStagePixelsWhoseSquaresLieInsideTheTarget) {
  Stage stage;
  const Raster picture = stage.Picture();
  struct Case {
    int width, height, originX, originY, factor;
    Rect inside;  // stage pixels that must land
  };
  const Case cases[] = {
      {10, 8, -5, -3, 1, {5, 3, 10, 8}},
      {10, 9, -1, 0, 3, {1, 0, 2, 3}},       // pixel 0 straddles the left edge; 3 the right
      {2000, 1300, 20, 30, 2, {0, 0, kStageWidth, kStageHeight}},
      {100, 100, 200, 0, 1, {}},             // the stage lies to the right of the target
  };
  constexpr Pixel kUntouched = 0x12345678;
  for (const Case& c : cases) {
    std::vector<Pixel> memory(static_cast<size_t>(c.width) * c.height, kUntouched);
    const PixelTarget target{reinterpret_cast<std::uint8_t*>(memory.data()),
                             c.width * static_cast<std::ptrdiff_t>(sizeof(Pixel)),
                             c.width, c.height, PixelOrder::Argb32, c.originX, c.originY, c.factor};
    stage.Compose(kStageRect, target);
    for (int ty = 0; ty < c.height; ++ty) {
      for (int tx = 0; tx < c.width; ++tx) {
        const int x = (tx - c.originX) >= 0 ? (tx - c.originX) / c.factor : -1;
        const int y = (ty - c.originY) >= 0 ? (ty - c.originY) / c.factor : -1;
        const bool lands = c.inside.Contains({x, y, 1, 1}) && !c.inside.empty();
        const Pixel expected = lands ? picture.at(x, y) : kUntouched;
        ASSERT_EQ(memory[static_cast<size_t>(ty) * c.width + tx], expected)
            << "target pixel " << tx << "," << ty << " of a " << c.width << "x" << c.height
            << " target at factor " << c.factor;
      }
    }
  }
}

Pixel At(const Raster& r, int x, int y) { return r.at(x, y); }

// A composed element hides what lies behind it with its whole rectangle.
TEST(StageTest, CaptionHidesTheUfoAndTheTargetCoversTheCaption) {
  Stage stage;
  stage.SetLeft(Image1, 300);  // pixel 20: under the caption, which starts at pixel 8
  stage.SetTop(Image1, 0);
  stage.SetVisible(Image40, true);
  stage.SetLeft(Image40, 3000);  // pixel 200, inside the caption's 8..392
  stage.SetTop(Image40, 0);
  const Raster fresh = stage.ComposeFresh();
  const Raster& ufo = *GetPicture(PictureId::Image1).raster;
  const Raster& reaper = *GetPicture(PictureId::Image40).raster;
  // The UFO stands at pixel (20, 0): within the caption's rows 0..40 the caption's text
  // and grey win; below them the UFO shows.
  Raster caption(kCaptionWidth, kCaptionHeight, kBackground);
  DrawCaption(stage.caption(), caption);
  int figure = 0;
  for (int y = 0; y < ufo.height; ++y) {
    for (int x = 0; x < ufo.width; ++x) {
      if (ufo.at(x, y) == kBackground) continue;
      ++figure;
      const Pixel shown = y < kCaptionHeight ? caption.at(20 - 8 + x, y) : ufo.at(x, y);
      ASSERT_EQ(At(fresh, 20 + x, y), shown) << x << "," << y;
    }
  }
  EXPECT_GT(figure, 0);
  for (int y = 0; y < reaper.height; ++y)
    for (int x = 0; x < reaper.width; ++x)
      ASSERT_EQ(At(fresh, 200 + x, y), reaper.at(x, y)) << x << "," << y;
}

// A new caption text shows in the caption's rectangle once the step has returned.
TEST(StageTest, NewCaptionTextIsDrawnAtTheEndOfTheStep) {
  Stage stage;
  stage.SetCaption("Прикол");
  Raster expected(kCaptionWidth, kCaptionHeight, kBackground);
  DrawCaption("Прикол", expected);
  stage.FinishStep();
  // Left of the heart, which stands in front of the caption from pixel 256 on.
  for (int y = 0; y < kCaptionHeight; ++y) {
    for (int x = 0; x < 240; ++x) {
      ASSERT_EQ(stage.Picture().at(8 + x, y), expected.at(x, y)) << x << "," << y;
    }
  }
}

TEST(StageTest, TakePictureResizesTheTargetAndKeepsItsCorner) {
  Stage stage;
  stage.TakePicture(Image11, Image9);
  const Element& paddle = stage.element(Image11);
  EXPECT_EQ(paddle.left, 5040);
  EXPECT_EQ(paddle.top, 360);
  EXPECT_EQ(paddle.width, 255);
  EXPECT_EQ(paddle.height, 1380);
  EXPECT_EQ(paddle.picture, PictureId::Image9);
  // The source keeps its picture; a later hand-over to the source leaves the target.
  stage.TakePicture(Image9, Image7);
  EXPECT_EQ(stage.element(Image11).picture, PictureId::Image9);
}

class LineWipeTest : public ::testing::Test {
 protected:
  LineWipeTest() {
    stage.FinishStep();
    // The apple at pixel (100, 100), 10 x 8, and a horizontal line through it.
    stage.SetLeft(Image18, 1500);
    stage.SetTop(Image18, 1500);
    stage.FinishStep();
    stage.DrawLine(0, 1530, 3000, 1530);  // row 102, pixels 0..200
  }
  Stage stage;
};

TEST_F(LineWipeTest, MovedSpriteWipesTheLineInsideItsOldAndNewRectangles) {
  stage.SetLeft(Image18, 1800);  // pixel 120
  stage.FinishStep();
  const Raster& shown = stage.Picture();
  const Raster fresh = stage.ComposeFresh();
  // Old rectangle: pixels 100..109; new one: 120..129; the line stays between them.
  for (int x = 100; x < 110; ++x) EXPECT_EQ(shown.at(x, 102), fresh.at(x, 102)) << x;
  for (int x = 120; x < 130; ++x) EXPECT_EQ(shown.at(x, 102), fresh.at(x, 102)) << x;
  for (int x = 110; x < 120; ++x) EXPECT_EQ(shown.at(x, 102), kLineColour) << x;
  EXPECT_EQ(shown.at(99, 102), kLineColour);
  EXPECT_EQ(shown.at(130, 102), kLineColour);
  EXPECT_EQ(shown.at(200, 102), kLineColour);
}

// Rule 4 holds for a sprite that shows nothing: moving it recomposes its rectangles,
// lines there included.
TEST_F(LineWipeTest, HiddenSpriteMovedOverTheLineWipesItThere) {
  stage.SetVisible(Image18, false);
  stage.FinishStep();
  stage.DrawLine(0, 1530, 3000, 1530);  // paint the row again over the hidden apple
  stage.SetLeft(Image18, 2400);         // pixel 160, hidden all the while
  stage.FinishStep();
  const Raster fresh = stage.ComposeFresh();
  for (int x = 160; x < 170; ++x) EXPECT_EQ(stage.Picture().at(x, 102), fresh.at(x, 102)) << x;
  EXPECT_EQ(stage.Picture().at(150, 102), kLineColour);
  EXPECT_EQ(stage.Picture().at(170, 102), kLineColour);
}

TEST_F(LineWipeTest, SetThatRepeatsAValueWipesNothing) {
  stage.SetLeft(Image18, 1500);
  stage.SetTop(Image18, 1500);
  stage.SetVisible(Image18, true);
  stage.TakePicture(Image18, Image18);
  stage.SetCaption(stage.caption());
  stage.FinishStep();
  for (int x = 0; x <= 200; ++x) EXPECT_EQ(stage.Picture().at(x, 102), kLineColour) << x;
}

// A sprite hidden and shown again within one step has changed: a clear in between
// composed the stage without it, and the end of the step must bring it back.
TEST(StageTest, SpriteHiddenAndShownAroundAClearIsRecomposed) {
  Stage stage;
  stage.SetVisible(Image37, false);
  stage.ClearDrawing();
  stage.SetVisible(Image37, true);
  stage.FinishStep();
  EXPECT_EQ(stage.Picture().pixels, stage.ComposeFresh().pixels);
}

TEST(StageTest, ClearDrawingWipesEveryLineAndTouchesNoElement) {
  Stage stage;
  stage.FinishStep();
  const Raster before = stage.Picture();
  stage.DrawLine(0, 0, 11594, 8759);
  stage.DrawLine(0, 8759, 11594, 0);
  EXPECT_NE(stage.Picture().pixels, before.pixels);
  stage.ClearDrawing();
  stage.FinishStep();
  EXPECT_EQ(stage.Picture().pixels, before.pixels);
}

TEST(StageTest, NegativeTopShowsOnlyTheRowsBelowTheEdge) {
  Stage stage;
  stage.SetLeft(Image33, 0);
  stage.SetTop(Image33, -16);  // two pixel rows above the stage
  const Raster fresh = stage.ComposeFresh();
  const Raster& heart = *GetPicture(PictureId::Image33).raster;
  for (int x = 0; x < heart.width; ++x) ASSERT_EQ(fresh.at(x, 0), heart.at(x, 2)) << x;
}

TEST(StageTest, DamageCoversWhatChangedOnceAndTheWholeStageAtFirst) {
  Stage stage;
  EXPECT_EQ(stage.TakeDamage(), std::vector<Rect>{kStageRect});
  stage.SetLeft(Image18, 1500);
  stage.FinishStep();
  const std::vector<Rect> damage = stage.TakeDamage();
  // The apple's old place (pixel 32, 240) and new one (100, 240), 10 x 8 each.
  for (const Rect& apple : {Rect{32, 240, 10, 8}, Rect{100, 240, 10, 8}}) {
    long covered = 0;
    for (const Rect& r : damage) covered += Intersect(r, apple).area();
    EXPECT_EQ(covered, apple.area());
  }
  for (const Rect& r : damage) EXPECT_TRUE(Intersect(r, {0, 0, kStageWidth, 200}).empty());
  EXPECT_TRUE(stage.TakeDamage().empty());
}

// Between two presents a sprite's pixels change where it was shown and where it is now,
// not along the way: at the fast speed sixteen steps pass between presents.
TEST(StageTest, DamageLeavesOutWhereASpritePassedBetweenPresents) {
  Stage stage;
  stage.TakeDamage();
  for (const int left : {1500, 3000, 4500}) {  // pixels 100, 200, 300; the apple is 10 wide
    stage.SetLeft(Image18, left);
    stage.FinishStep();
  }
  long area = 0;
  for (const Rect& r : stage.TakeDamage()) {
    area += r.area();
    EXPECT_TRUE(Intersect(r, {100, 240, 10, 8}).empty());
    EXPECT_TRUE(Intersect(r, {200, 240, 10, 8}).empty());
  }
  EXPECT_EQ(area, 2 * 10 * 8);  // the start (pixel 32) and the end (300)
}

}  // namespace
}  // namespace animatsiya
