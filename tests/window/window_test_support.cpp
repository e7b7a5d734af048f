/*
 * Helpers for window tests that judge what the screen really shows rather than what the widgets
 * believe they drew. ShowAndWait maps a window and every stage window in it, and
 * WindowDevicePixels grabs a top-level window's device pixels as 32-bit RGB. DifferingPixels
 * compares such a grab with a raster pixel by pixel. StageDiffers and CheckStageOnScreen take the
 * stage's placement from the widget, grab its top-level window, and count mismatches through
 * Differing, which enlarges the picture by the placement's factor. AwaitStageOnScreen repeats
 * CheckStageOnScreen while the event loop runs.
 */
#include "tests/window/window_test_support.h"

#include <QApplication>
#include <QScreen>
#include <QTest>

#include <optional>
#include <sstream>

#include "pixels/geometry.h"

namespace animatsiya::testing {

void WindowTest::SetUp() {
  // qApp is null when main found no display and built no QApplication, so every window test skips
  // before touching Qt.
  if (qApp == nullptr) GTEST_SKIP() << "no display";
}

void ShowAndWait(QWidget& window) {
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // The stage is a window of its own, which the window system shows after the main one.
  QList<StageWidget*> stages = window.findChildren<StageWidget*>();
  // findChildren finds only descendants, so a stage widget that is itself the shown window is
  // added by hand.
  if (auto* stage = qobject_cast<StageWidget*>(&window)) stages.append(stage);
  for (StageWidget* stage : stages) {
    ASSERT_TRUE(QTest::qWaitFor([stage] { return stage->stageWindow().isExposed(); }))
        << "the stage's window was never shown";
  }
}

QImage WindowDevicePixels(const QWidget& window) {
  // Format_RGB32 makes each scan line an array of 32-bit pixels, which the comparisons below read
  // as Pixel.
  return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

long DifferingPixels(const QImage& image, const Raster& raster) {
  // -1 marks a size mismatch, so callers can tell it from a count of zero.
  if (image.width() != raster.width || image.height() != raster.height) return -1;
  long differing = 0;
  for (int y = 0; y < raster.height; ++y) {
    const auto* line = reinterpret_cast<const Pixel*>(image.constScanLine(y));
    // The top byte is forced to 0xFF before comparing, so only the colour bytes decide a match.
    for (int x = 0; x < raster.width; ++x) differing += (line[x] | 0xFF000000u) != raster.at(x, y);
  }
  return differing;
}

namespace {

long Differing(const QImage& screen, const StagePlacement& place, const Raster& picture) {
  const int k = place.factor;
  long wrong = 0;
  for (int y = 0; y < place.rect.height(); ++y) {
    // The placement's rect is in the window's device pixels, so each screen row is offset by its y
    // and x; callers have checked it lies inside the grab.
    const auto* line = reinterpret_cast<const Pixel*>(screen.constScanLine(place.rect.y() + y)) + place.rect.x();
    // Each stage pixel covers k by k device pixels, so x / k picks the picture column: with k = 3,
    // device columns 6, 7 and 8 all read picture column 2.
    for (int x = 0; x < place.rect.width(); ++x) wrong += (line[x] | 0xFF000000u) != picture.at(x / k, y / k);
  }
  return wrong;
}

}  // namespace

long StageDiffers(const StageWidget& widget, const Raster& picture) {
  const StagePlacement place = widget.PlacementInWindow();
  const QImage screen = WindowDevicePixels(*widget.window());
  // A placement outside the grab would read past the image's scan lines, so it is reported as -1
  // instead of counted.
  if (!QRect(QPoint(0, 0), screen.size()).contains(place.rect)) return -1;
  return Differing(screen, place, picture);
}

std::string CheckStageOnScreen(const StageWidget& widget, const Raster& picture) {
  const StagePlacement place = widget.PlacementInWindow();
  const QImage screen = WindowDevicePixels(*widget.window());
  const int k = place.factor;
  std::ostringstream problems;
  // Every later check reads pixels of the area, so an area outside the grab ends the check at
  // once.
  if (!QRect(QPoint(0, 0), screen.size()).contains(place.area)) {
    problems << "the area " << place.area.width() << "x" << place.area.height()
             << " lies outside the window's " << screen.width() << "x" << screen.height() << "; ";
    return problems.str();
  }
  // The stage must be exactly the stage size times k in device pixels and lie wholly inside its
  // area.
  if (place.rect.size() != QSize(kStageWidth * k, kStageHeight * k) || !place.area.contains(place.rect)) {
    problems << "the stage does not fit its area at factor " << k << "; ";
  }
  // If the area holds the stage at k + 1 in both directions, k was not the largest factor that
  // fits.
  const bool nextFits = place.area.width() >= kStageWidth * (k + 1) &&
                        place.area.height() >= kStageHeight * (k + 1);
  if (nextFits) problems << "factor " << k + 1 << " would fit too; ";
  // Left gap minus right gap; right() is inclusive for both rects, so the off-by-one cancels. An
  // area 101 wide, left 0, with a stage 40 wide at left 30 gives gaps 30 and 31, a difference of
  // -1, which is allowed.
  const int gapsX = (place.rect.left() - place.area.left()) - (place.area.right() - place.rect.right());
  const int gapsY = (place.rect.top() - place.area.top()) - (place.area.bottom() - place.rect.bottom());
  if (std::abs(gapsX) > 1 || std::abs(gapsY) > 1) problems << "the stage is not centred; ";

  const auto at = [&](int x, int y) {
    return reinterpret_cast<const Pixel*>(screen.constScanLine(y))[x] | 0xFF000000u;
  };
  if (const long wrong = Differing(screen, place, picture); wrong > 0) problems << wrong << " device pixels of the stage differ from the picture at factor " << k << "; ";

  long off = 0;
  // The first border pixel met sets the plain colour the rest must match; a stage that fills its
  // whole area leaves no border and off at zero.
  std::optional<Pixel> border;
  for (int y = place.area.top(); y <= place.area.bottom(); ++y) {
    for (int x = place.area.left(); x <= place.area.right(); ++x) {
      if (place.rect.contains(x, y)) continue;
      if (!border) border = at(x, y);
      off += at(x, y) != *border;
    }
  }
  if (off > 0) problems << off << " border pixels differ from its plain colour; ";
  return problems.str();
}

std::string AwaitStageOnScreen(const StageWidget& widget, const Raster& picture) {
  constexpr int kGiveUpMs = 5000;
  // qWaitFor runs the event loop between tries so exposes and repaints can arrive; after the
  // time-out the check runs once more to report what is still wrong.
  if (QTest::qWaitFor([&] { return CheckStageOnScreen(widget, picture).empty(); }, kGiveUpMs)) return {};
  return CheckStageOnScreen(widget, picture);
}

}  // namespace animatsiya::testing
