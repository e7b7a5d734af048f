#include <QAction>
#include <QCoreApplication>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "app/menus.h"
#include "qt/form1.h"
#include "qt/stage_widget.h"
#include "tests/window/window_test_support.h"

namespace animatsiya::testing {
namespace {

using std::chrono::milliseconds;

// The main window with Timer1 on a clock that the test moves by hand: ticks run only when
// the test says so, and their order against menu commands is exact.
class Form1TimingTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (!IsSkipped()) form = std::make_unique<Form1>(nullptr, [this] { return now; });
  }

  // Moves the clock on and wakes Timer1, as its own wake does.
  void RunFor(milliseconds wait) {
    now += wait;
    form->timer1().RunDueTicks();
  }

  void Choose(std::string_view caption) {
    const std::string name = ItemName(caption);
    QAction* action = form->findChild<QAction*>(QString::fromStdString(name));
    ASSERT_NE(action, nullptr) << name;
    action->trigger();
  }
  void ChooseScene(int k) { Choose(kSceneCaptions[static_cast<size_t>(k - 1)]); }
  void ChooseFast() { Choose(kSpeedItems[1].caption); }

  FrameTimer::Time now{milliseconds(5'000)};
  std::unique_ptr<Form1> form;
};

// Both menus hand the player Timer1's own clock: a tick that fell due before a command runs
// first, though Timer1 has not woken for it. How ticks and commands interleave is the
// player's own rule (player_test.cpp).
TEST_F(Form1TimingTest, MenusTellThePlayerTimer1sTime) {
  now += milliseconds(50);
  ChooseScene(2);
  EXPECT_EQ(form->ticks(), 1);
  EXPECT_EQ(form->animation().state().currentScene, 2);
  now += milliseconds(50);
  ChooseFast();
  EXPECT_EQ(form->ticks(), 2);
}

TEST_F(Form1TimingTest, EveryWakeReachesTheScreenAtBothSpeeds) {
  ShowAndWait(*form);
  ChooseScene(6);  // lines and a moving crosshair on every tick
  const auto screenMatches = [&] {
    QCoreApplication::processEvents();
    const auto& stage = *qobject_cast<const StageWidget*>(form->centralWidget());
    return StageDiffers(stage, form->animation().stage().Picture());
  };
  for (int wake = 0; wake < 3; ++wake) {
    RunFor(milliseconds(50));
    EXPECT_EQ(screenMatches(), 0) << "normal speed, wake " << wake;
  }
  EXPECT_EQ(form->ticks(), 3);
  ChooseFast();
  for (int wake = 0; wake < 3; ++wake) {
    RunFor(milliseconds(16));
    EXPECT_EQ(screenMatches(), 0) << "fast speed, wake " << wake;
  }
  EXPECT_EQ(form->ticks(), 3 + 3 * 16);
}

}  // namespace
}  // namespace animatsiya::testing
