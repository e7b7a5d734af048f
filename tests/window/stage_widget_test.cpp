#include <QCoreApplication>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <string>

#include "pixels/geometry.h"
#include "qt/stage_widget.h"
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

// Each test on both paths: the window system's own memory, and Qt's backing store.
class StageWidgetTest : public WindowTest, public ::testing::WithParamInterface<PresentPath> {
 protected:
  // Resizes the widget to about this many device pixels; the checks that follow wait for
  // the window system to show it.
  void ResizeTo(StageWidget& widget, QSize device) {
    const qreal ratio = widget.devicePixelRatioF();
    widget.resize(static_cast<int>(std::ceil(device.width() / ratio)),
                  static_cast<int>(std::ceil(device.height() / ratio)));
    QCoreApplication::processEvents();
  }

  // A step's worth of change, shown as a wake of Timer1 shows it: the apple moves and a
  // line is drawn across the stage.
  void StepAndPresent(StageWidget& widget, int step) {
    stage.SetLeft(Image18, 1500 + 900 * step);
    stage.SetTop(Image18, 4500);
    stage.DrawLine(0, 600 * step, 11594, 8759 - 600 * step);
    stage.FinishStep();
    widget.Present(stage.TakeDamage());
  }

  Stage stage;
};

TEST_P(StageWidgetTest, FirstShowPaintsTheWholePictureAtTheStartFactor) {
  stage.DrawLine(0, 0, 11594, 8759);
  stage.TakeDamage();  // the line is carried out as a present takes it
  StageWidget widget(stage, nullptr, GetParam());
  ShowAndWait(widget);
  QCoreApplication::processEvents();
  const qreal ratio = widget.devicePixelRatioF();
  const QSize spare = (widget.screen()->availableGeometry().size() - QSize(32, 96)) * ratio;
  EXPECT_EQ(widget.PlacementInWindow().factor, StartFactor(ratio, spare));
  EXPECT_EQ(AwaitStageOnScreen(widget, stage.Picture()), "");
}

TEST_P(StageWidgetTest, ResizedWidgetShowsTheStageAtTheLargestWholeFactor) {
  for (int x = 0; x < 11595; x += 45) stage.DrawLine(x, 0, x, (3 * x) % 8760);
  stage.TakeDamage();
  StageWidget widget(stage, nullptr, GetParam());
  ShowAndWait(widget);
  struct Row {
    QSize device;
    int factor;
  };
  for (const Row& row : {Row{{1600, 1200}, 2}, Row{{1500, 1200}, 1}, Row{{2330, 1760}, 3},
                         Row{{800, 600}, 1}, Row{{2300, 1200}, 2}}) {
    ResizeTo(widget, row.device);
    const std::string label = std::to_string(row.device.width()) + "x" + std::to_string(row.device.height());
    EXPECT_EQ(widget.PlacementInWindow().factor, row.factor) << label;
    EXPECT_EQ(AwaitStageOnScreen(widget, stage.Picture()), "") << label;
  }
}

// Each present shows what changed, at each factor and after each change of factor: the
// frames come from memory made for the factor, wherever it lies.
TEST_P(StageWidgetTest, PresentsWhatChangedAtEachFactorInTurn) {
  StageWidget widget(stage, nullptr, GetParam());
  ShowAndWait(widget);
  int step = 0;
  for (const QSize device : {QSize(1600, 1200), QSize(800, 600), QSize(1600, 1200), QSize(2330, 1760),
                             QSize(800, 600)}) {
    ResizeTo(widget, device);
    ASSERT_EQ(AwaitStageOnScreen(widget, stage.Picture()), "");
    for (int i = 0; i < 2; ++i) {
      StepAndPresent(widget, ++step);
      EXPECT_EQ(AwaitStageOnScreen(widget, stage.Picture()), "")
          << "step " << step << " at factor " << widget.PlacementInWindow().factor;
    }
  }
}

// An uncovered stage shows the last present again, whoever keeps the pixels.
TEST_P(StageWidgetTest, UncoveredStageShowsTheLastPresent) {
  StageWidget widget(stage, nullptr, GetParam());
  ShowAndWait(widget);
  ASSERT_EQ(AwaitStageOnScreen(widget, stage.Picture()), "");
  for (int step = 1; step <= 3; ++step) StepAndPresent(widget, step);
  ASSERT_EQ(AwaitStageOnScreen(widget, stage.Picture()), "");

  QWidget cover(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                             Qt::WindowStaysOnTopHint);
  QPalette palette = cover.palette();
  palette.setColor(QPalette::Window, QColor(0, 255, 255));
  cover.setPalette(palette);
  cover.setAutoFillBackground(true);
  cover.setGeometry(widget.window()->frameGeometry());
  ShowAndWait(cover);
  ASSERT_TRUE(QTest::qWaitFor([&] { return StageDiffers(widget, stage.Picture()) > 0; }, 3000))
      << "the cover did not hide the stage";
  cover.hide();
  EXPECT_EQ(AwaitStageOnScreen(widget, stage.Picture()), "");
}

INSTANTIATE_TEST_SUITE_P(Paths, StageWidgetTest,
                         ::testing::Values(PresentPath::Native, PresentPath::BackingStore),
                         [](const ::testing::TestParamInfo<PresentPath>& info) {
                           return info.param == PresentPath::Native ? "Native" : "BackingStore";
                         });

}  // namespace
}  // namespace animatsiya::testing
