#pragma once

#include "app/animation_state.h"
#include "app/random_source.h"
#include "app/scene_steps.h"
#include "stage/stage.h"

namespace animatsiya {

// The record, the stage and the random source that the main window owns, and what a tick
// and a scene command do to them. The player drives it on Timer1's schedule.
class Animation {
 public:
  // RunFrame plays the scenes from steps.
  explicit Animation(const SceneSteps& steps) : steps_(steps) {}

  // Window creation: StartUp on the freshly built stage.
  void Start();
  // One tick of the frame timer: RunFrame, then the end of the step on the stage.
  void Tick();
  // The scene command of "Меню": clears the lines and selects scene k (1 to 6).
  void ChooseScene(int k);

  AnimationState& state() { return state_; }
  const AnimationState& state() const { return state_; }
  Stage& stage() { return stage_; }
  const Stage& stage() const { return stage_; }
  RandomSource& random() { return random_; }

 private:
  void RunFrame();

  SceneSteps steps_;
  AnimationState state_{};
  Stage stage_;
  RandomSource random_;
};

}  // namespace animatsiya
