#pragma once

#include "app/animation.h"
#include "app/tick_schedule.h"

namespace animatsiya {

enum class Speed { Normal, Fast };

inline constexpr int kNormalIntervalMs = 50;
inline constexpr int kFastIntervalMs = 1;

// The animation on Timer1's schedule, told the time by whoever drives it: the main window,
// the web page and the trace tool each wake it with their own clock. Ticks fall due one
// interval apart; a menu command first runs every tick that fell due before it, though the
// driver has not yet woken to run them.
class Player {
 public:
  using Time = TickSchedule::Time;

  explicit Player(const SceneSteps& steps) : animation_(steps) {}

  // Window creation: StartUp, and Timer1 at the normal speed from now. A fixed seed and
  // observers go on animation() before this.
  void Start(Time now);
  // Runs, in order, every tick that fell due by now; returns how many.
  int RunDueTicks(Time now);
  // The scene command of "Меню" for scene k (1 to 6).
  void ChooseScene(int k, Time now);
  // The speed command of "Скорость": Timer1's interval from now on.
  void ChooseSpeed(Speed speed, Time now);

  int intervalMs() const { return schedule_.intervalMs(); }
  // When the next tick falls due.
  Time NextDeadline() const { return schedule_.NextDeadline(); }
  // Ticks run since the start.
  long long ticks() const { return ticks_; }
  Animation& animation() { return animation_; }
  const Animation& animation() const { return animation_; }

 private:
  Animation animation_;
  TickSchedule schedule_{kNormalIntervalMs, Time{}};
  long long ticks_ = 0;
};

}  // namespace animatsiya
