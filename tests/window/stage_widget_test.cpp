#include <QCoreApplication>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "pixels/geometry.h"
#include "stage/shared_pixel_memory.h"
#include "stage/stage_widget.h"
#include "stage/x11_presenter.h"
#include "tests/window/window_test_support.h"

namespace animatsiya::testing {
namespace {

TEST(StagePlacementTest, LargestWholeFactorThatFitsCentred) {
  struct Row {
    QSize area;
    int factor;
    QPoint at;
  };
  const Row rows[] = {
      {{773, 584}, 1, {0, 0}},     {{1545, 1200}, 1, {386, 308}}, {{1546, 1168}, 2, {0, 0}},
      {{2000, 1168}, 2, {227, 0}}, {{1600, 1800}, 2, {27, 316}},  {{2319, 1752}, 3, {0, 0}},
      {{700, 500}, 1, {-36, -42}},
  };
  for (const Row& row : rows) {
    const StagePlacement place = PlaceStage(row.area);
    EXPECT_EQ(place.factor, row.factor) << row.area.width() << "x" << row.area.height();
    EXPECT_EQ(place.rect, QRect(row.at, QSize(kStageWidth, kStageHeight) * row.factor))
        << row.area.width() << "x" << row.area.height();
  }
}

TEST(StagePlacementTest, StartFactorFollowsTheScreensScaleAsFarAsTheScreenAllows) {
  const QSize roomy(8000, 6000);
  struct Row {
    qreal scale;
    int factor;
  };
  for (const Row& row : {Row{1.0, 1}, Row{1.25, 1}, Row{1.5, 2}, Row{1.75, 2}, Row{2.0, 2},
                         Row{2.5, 3}, Row{3.0, 3}}) {
    EXPECT_EQ(StartFactor(row.scale, roomy), row.factor) << row.scale;
  }
  EXPECT_EQ(StartFactor(2.0, QSize(1545, 2000)), 1);
  EXPECT_EQ(StartFactor(3.0, QSize(2000, 1200)), 2);
  EXPECT_EQ(StartFactor(1.0, QSize(100, 100)), 1);
}

class StageWidgetTest : public WindowTest {
 protected:
  // Resizes the widget to about this many device pixels; the checks that follow wait for
  // its repaint.
  void ResizeTo(StageWidget& widget, QSize device) {
    const qreal ratio = widget.devicePixelRatioF();
    widget.resize(static_cast<int>(std::ceil(device.width() / ratio)),
                  static_cast<int>(std::ceil(device.height() / ratio)));
    QCoreApplication::processEvents();
  }

  // Paints a box into the picture and presents it, as a tick would.
  void PaintAndPresent(StageWidget& widget, const Rect& box, Pixel colour) {
    for (int y = box.y; y < box.bottom(); ++y) {
      for (int x = box.x; x < box.right(); ++x) picture.at(x, y) = colour;
    }
    RowSpans damage;
    damage.AddRect(box);
    widget.AddDamage(damage);
    widget.Present();
  }

  // As the window keeps it: where the X server can map it, which sends the frames by a
  // path of their own.
  SharedPixelMemory memory;
  Raster picture{kStageWidth, kStageHeight, kBackground, &memory};
};

TEST_F(StageWidgetTest, FirstShowPaintsTheWholePictureAtTheStartFactor) {
  for (int x = 0; x < kStageWidth; ++x) picture.at(x, x % kStageHeight) = kLineColour;
  StageWidget widget(picture, nullptr, &memory);
  ShowAndWait(widget);
  QCoreApplication::processEvents();
  const qreal ratio = widget.devicePixelRatioF();
  const QSize spare = (widget.screen()->availableGeometry().size() - QSize(32, 96)) * ratio;
  EXPECT_EQ(widget.PlacementInWindow().factor, StartFactor(ratio, spare));
  EXPECT_EQ(CheckStageOnScreen(widget, picture), "");
}

TEST_F(StageWidgetTest, ResizedWidgetShowsTheStageAtTheLargestWholeFactor) {
  for (int x = 0; x < kStageWidth; ++x) picture.at(x, (3 * x) % kStageHeight) = Rgb(255, 0, 0);
  StageWidget widget(picture, nullptr, &memory);
  ShowAndWait(widget);
  struct Row {
    QSize device;
    int factor;
  };
  for (const Row& row : {Row{{1600, 1200}, 2}, Row{{1500, 1200}, 1}, Row{{2330, 1760}, 3},
                         Row{{800, 600}, 1}, Row{{2300, 1200}, 2}}) {
    ResizeTo(widget, row.device);
    const std::string label = std::to_string(row.device.width()) + "x" + std::to_string(row.device.height());
    EXPECT_EQ(AwaitStageOnScreen(widget, picture), "") << label;
    EXPECT_EQ(widget.PlacementInWindow().factor, row.factor) << label;
  }
}

// After a resize the whole widget is painted once; from then on a present paints the
// damage, scaled, and nothing else.
TEST_F(StageWidgetTest, PresentsTheDamageAndNothingElseAtEachFactor) {
  for (const QSize device : {QSize(800, 600), QSize(1600, 1200)}) {
    std::fill(picture.pixels.begin(), picture.pixels.end(), kBackground);
    StageWidget widget(picture, nullptr, &memory);
    ShowAndWait(widget);
    ResizeTo(widget, device);
    ASSERT_EQ(AwaitStageOnScreen(widget, picture), "");

    // A diagonal and a rectangle are damaged, told in two parts before one present. A
    // pixel changed outside them but inside their bounding box must not reach the screen:
    // only the damage itself is painted.
    RowSpans diagonal;
    for (int i = 0; i < 300; ++i) {
      picture.at(100 + i, 50 + i) = kLineColour;
      diagonal.AddRect({100 + i, 50 + i, 1, 1});
    }
    const Rect box{600, 400, 30, 20};
    for (int y = box.y; y < box.bottom(); ++y) {
      for (int x = box.x; x < box.right(); ++x) picture.at(x, y) = Rgb(255, 0, 0);
    }
    RowSpans boxDamage;
    boxDamage.AddRect(box);
    picture.at(120, 300) = kLineColour;

    widget.AddDamage(diagonal);
    widget.AddDamage(boxDamage);
    widget.Present();
    QCoreApplication::processEvents();

    picture.at(120, 300) = kBackground;
    EXPECT_EQ(CheckStageOnScreen(widget, picture), "") << "at factor " << widget.PlacementInWindow().factor;
  }
}

// The enlarged picture is made anew when the factor changes; what is sent after each
// change must come from the new one, wherever it lies.
TEST_F(StageWidgetTest, PresentsFromTheEnlargedPictureOfEachFactorInTurn) {
  StageWidget widget(picture, nullptr, &memory);
  ShowAndWait(widget);
  int frame = 0;
  for (const QSize device : {QSize(1600, 1200), QSize(800, 600), QSize(1600, 1200), QSize(800, 600),
                             QSize(1600, 1200)}) {
    ResizeTo(widget, device);
    ASSERT_EQ(AwaitStageOnScreen(widget, picture), "");
    PaintAndPresent(widget, {50 + 60 * frame++, 300, 40, 40}, Rgb(0, 0, 255));
    EXPECT_EQ(AwaitStageOnScreen(widget, picture), "") << "at factor " << widget.PlacementInWindow().factor;
  }
}

// Memory freed and taken again may come back at the same address; the server must then read
// the new memory, not the old that it still maps.
TEST_F(StageWidgetTest, X11PresenterReadsTheBlockItIsGivenWhereAFreedOneLay) {
  QWidget window;
  window.resize(200, 100);
  ShowAndWait(window);
  const std::unique_ptr<X11Presenter> presenter = X11Presenter::ForWindow(*window.windowHandle());
  if (presenter == nullptr) GTEST_SKIP() << "no X11 server that shares memory";
  std::vector<const void*> places;
  for (const Pixel colour : {Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(0, 0, 255)}) {
    std::vector<Pixel, PixelAllocator> pixels(200 * 100, colour, PixelAllocator(&memory));
    const QImage image(reinterpret_cast<const uchar*>(pixels.data()), 200, 100, 200 * 4,
                       QImage::Format_RGB32);
    ASSERT_TRUE(presenter->Send(image, memory, {0, 0}, {QRect(0, 0, 200, 100)}));
    // The grab is a round trip: the server has read the pixels before they are freed.
    const QImage shown = WindowDevicePixels(window);
    EXPECT_EQ(shown.pixel(100, 50), colour);
    places.push_back(pixels.data());
  }
  if (places[1] != places[0] && places[2] != places[1]) {
    std::printf("note: the memory did not come back at the same address\n");
  }
}

// Where the widget sends its frames to the window system itself, Qt's own copy of the
// window must still take them: an uncovered part is shown again from that copy.
TEST_F(StageWidgetTest, UncoveredStageShowsTheLastPresent) {
  StageWidget widget(picture, nullptr, &memory);
  ShowAndWait(widget);
  ASSERT_EQ(AwaitStageOnScreen(widget, picture), "");
  for (int frame = 0; frame < 3; ++frame) {
    PaintAndPresent(widget, {100 + 150 * frame, 100, 120, 200}, Rgb(255, 0, 0));
  }
  ASSERT_EQ(AwaitStageOnScreen(widget, picture), "");

  QWidget cover(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                             Qt::WindowStaysOnTopHint);
  QPalette palette = cover.palette();
  palette.setColor(QPalette::Window, QColor(0, 255, 255));
  cover.setPalette(palette);
  cover.setAutoFillBackground(true);
  cover.setGeometry(widget.window()->frameGeometry());
  ShowAndWait(cover);
  ASSERT_TRUE(QTest::qWaitFor([&] { return StageDiffers(widget, picture) > 0; }, 3000))
      << "the cover did not hide the stage";
  cover.hide();
  EXPECT_EQ(AwaitStageOnScreen(widget, picture), "");
}

}  // namespace
}  // namespace animatsiya::testing
