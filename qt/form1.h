#pragma once

#include <QMainWindow>

#include "app/player.h"
#include "qt/frame_timer.h"
#include "scenes/scenes.h"

namespace animatsiya {

class StageWidget;

// The main window: the whole application. It forwards its timer's wakes and its menu
// commands to the player and shows what they changed.
class Form1 : public QMainWindow {
  Q_OBJECT

 public:
  // Timer1 reads the time from clock; tests pass one that they move by hand.
  explicit Form1(QWidget* parent = nullptr, FrameTimer::Clock clock = FrameTimer::MonotonicNow);

  Player& player() { return player_; }
  Animation& animation() { return player_.animation(); }
  FrameTimer& timer1() { return *timer1_; }
  // Ticks of Timer1 run so far.
  long long ticks() const { return player_.ticks(); }

 private:
  void AddMenus();
  void OnSceneCommand(int k);
  void OnSpeedCommand(Speed speed);
  void Present();
  // The stage is named for screen readers after the scene it plays.
  void NameStage();

  Player player_{kSceneSteps};
  StageWidget* stage_ = nullptr;
  FrameTimer* timer1_ = nullptr;
};

}  // namespace animatsiya
