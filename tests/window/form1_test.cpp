#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>


#include "app/menus.h"
#include "pixels/geometry.h"
#include "qt/form1.h"
#include "qt/frame_timer.h"
#include "qt/stage_widget.h"
#include "tests/window/window_test_support.h"

namespace animatsiya::testing {
namespace {

struct MenuRow {
  const char* caption;
  std::vector<std::pair<const char*, const char*>> items;  // caption and name
};

// The window's own words, as its users read them.
const MenuRow kMenus[] = {
    {"Меню",
     {{"Нло", "Нло"},
      {"Шарик", "Шарик"},
      {"Эврика", "Эврика"},
      {"В рай", "Врай"},
      {"Смерть с трупом", "Смертьструпом"},
      {"Прицел", "Прицел"}}},
    {"Скорость", {{"Нормальная", "Нормальная"}, {"Быстрая", "Быстрая"}}},
};

QString Utf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The main window with Timer1 on a clock that only the test moves, so ticks run exactly
// when a test asks for them.
class Form1Test : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (!IsSkipped()) form = std::make_unique<Form1>(nullptr, [this] { return now; });
  }

  // Moves the clock on by one interval and wakes Timer1: one tick runs.
  void Tick() {
    now += std::chrono::milliseconds(form->timer1().interval());
    form->timer1().RunDueTicks();
  }

  QAction* Item(std::string_view caption) {
    auto* item = form->findChild<QAction*>(Utf8(ItemName(caption)));
    EXPECT_NE(item, nullptr) << caption;
    return item;
  }
  QAction* SceneItem(int scene) { return Item(kSceneCaptions[static_cast<size_t>(scene - 1)]); }
  QAction* SpeedItem(Speed speed) {
    for (const auto& item : kSpeedItems) {
      if (item.speed == speed) return Item(item.caption);
    }
    return nullptr;
  }

  // Lets everything the window decided to present reach the screen; no tick runs meanwhile.
  void Settle() { QCoreApplication::processEvents(); }

  const StageWidget& StageView() const { return *qobject_cast<const StageWidget*>(form->centralWidget()); }

  FrameTimer::Time now{std::chrono::seconds(5)};
  std::unique_ptr<Form1> form;
};

TEST_F(Form1Test, OpensWithCaptionAndBothMenusInOrder) {
  EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Анимация"));
  const QList<QAction*> tops = form->menuBar()->actions();
  ASSERT_EQ(tops.size(), static_cast<qsizetype>(std::size(kMenus)));
  for (size_t m = 0; m < std::size(kMenus); ++m) {
    QMenu* menu = tops[static_cast<qsizetype>(m)]->menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), QString::fromUtf8(kMenus[m].caption));
    EXPECT_EQ(menu->title(), QString::fromUtf8(kMenus[m].caption));
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), static_cast<qsizetype>(kMenus[m].items.size()));
    for (size_t i = 0; i < kMenus[m].items.size(); ++i) {
      const QAction* item = items[static_cast<qsizetype>(i)];
      EXPECT_EQ(item->objectName(), QString::fromUtf8(kMenus[m].items[i].second));
      // The exact caption: no '&' access key, added by hand or by Qt.
      EXPECT_EQ(item->text(), QString::fromUtf8(kMenus[m].items[i].first));
      EXPECT_FALSE(item->isCheckable());
      EXPECT_TRUE(item->shortcut().isEmpty());
      EXPECT_TRUE(item->isEnabled());
    }
  }
}

TEST_F(Form1Test, ClientAreaIsTheStageUnderTheMenuBarAndShowsItsPicture) {
  ShowAndWait(*form);
  auto* stage = qobject_cast<StageWidget*>(form->centralWidget());
  ASSERT_NE(stage, nullptr);
  EXPECT_EQ(stage->y(), form->menuBar()->geometry().bottom() + 1);
  // The window opens just large enough for the stage at its start factor, give or take
  // the rounding of a fractional scale.
  const StagePlacement place = stage->PlacementInWindow();
  EXPECT_LE(place.area.width() - place.rect.width(), 2);
  EXPECT_LE(place.area.height() - place.rect.height(), 2);

  // The start layout, before the first tick.
  EXPECT_EQ(AwaitStageOnScreen(*stage, form->animation().stage().Picture()), "");
}

TEST_F(Form1Test, ResizedWindowKeepsTheStageWholeAndNeverShrinksBelowIt) {
  ShowAndWait(*form);
  auto* stage = qobject_cast<StageWidget*>(form->centralWidget());
  const qreal ratio = form->devicePixelRatioF();
  const int menu = form->menuBar()->height();
  const QSize twice(static_cast<int>(std::ceil(2 * kStageWidth / ratio)) + 1,
                    static_cast<int>(std::ceil(2 * kStageHeight / ratio)) + 1 + menu);
  for (const QSize size : {twice, twice + QSize(200, 50), QSize(200, 100)}) {
    form->resize(size);
    Settle();
    const std::string label = std::to_string(size.width()) + "x" + std::to_string(size.height());
    EXPECT_EQ(AwaitStageOnScreen(*stage, form->animation().stage().Picture()), "") << label;
    const StagePlacement place = stage->PlacementInWindow();
    EXPECT_EQ(place.factor, size == QSize(200, 100) ? 1 : 2) << label;
    EXPECT_GE(place.area.width(), kStageWidth) << label;
    EXPECT_GE(place.area.height(), kStageHeight) << label;
  }
}

TEST_F(Form1Test, TheStageIsNamedForTheSceneItPlays) {
  EXPECT_EQ(StageView().accessibleName(), QString::fromUtf8("Нло"));
  SceneItem(3)->trigger();
  EXPECT_EQ(StageView().accessibleName(), QString::fromUtf8("Эврика"));
  SceneItem(5)->trigger();
  EXPECT_EQ(StageView().accessibleName(), QString::fromUtf8("Смерть с трупом"));
}

TEST_F(Form1Test, SceneCommandClearsLinesSelectsTheSceneAndShowsAtOnce) {
  ShowAndWait(*form);
  Stage& stage = form->animation().stage();
  // Scene 2 neither draws nor clears lines, so a line drawn here reaches the screen
  // with its next tick.
  SceneItem(2)->trigger();
  stage.DrawLine(0, 8000, 11000, 8000);
  Tick();
  Settle();
  ASSERT_GT(StageDiffers(StageView(), stage.ComposeFresh()), 0);

  SceneItem(6)->trigger();
  EXPECT_EQ(form->animation().state().currentScene, 6);
  EXPECT_TRUE(stage.ComposeFresh().pixels == stage.Picture().pixels);
  // The command presents by itself: no tick runs before the screen is looked at.
  const long ticks = form->ticks();
  Settle();
  EXPECT_EQ(form->ticks(), ticks);
  EXPECT_EQ(StageDiffers(StageView(), stage.Picture()), 0);
}

TEST_F(Form1Test, SpeedCommandsSwitchTimer1Interval) {
  EXPECT_EQ(form->timer1().interval(), 50);
  SpeedItem(Speed::Fast)->trigger();
  EXPECT_EQ(form->timer1().interval(), 1);
  SpeedItem(Speed::Normal)->trigger();
  EXPECT_EQ(form->timer1().interval(), 50);
}

}  // namespace
}  // namespace animatsiya::testing
