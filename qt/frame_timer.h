#pragma once

#include <QObject>

#include <functional>

#include "app/player.h"

class QTimer;

namespace animatsiya {

// Timer1: wakes the player on the clock it is given. At the fast speed it wakes once per
// display frame, and the player runs, in order, every tick that fell due meanwhile, rather
// than waking a thousand times a second; the steps per second stay the same.
class FrameTimer : public QObject {
  Q_OBJECT

 public:
  using Time = Player::Time;
  using Clock = std::function<Time()>;

  // The monotonic clock of this machine.
  static Time MonotonicNow();

  FrameTimer(Player& player, Clock clock, QObject* parent = nullptr);

  Time Now() const { return clock_(); }
  int interval() const { return player_.intervalMs(); }

  // A wake: runs the ticks that fell due by now, then plans the next wake.
  void RunDueTicks();
  // Plans the next wake anew after the player's interval changed.
  void Rearm();

  // When the timer wakes next: the next deadline, but no sooner than a display frame after
  // the last wake.
  Time nextWake() const;

 signals:
  // The ticks of one wake have run: what they changed can be shown.
  void caughtUp();

 private:
  Player& player_;
  Clock clock_;
  QTimer* wake_ = nullptr;
  Time lastWake_;
};

}  // namespace animatsiya
