#include "app/animation.h"

#include "app/start_up.h"

namespace animatsiya {

void Animation::Start() {
  StartUp(state_, stage_, random_);
  stage_.FinishStep();
}

void Animation::RunFrame() {
  SceneContext c{state_, stage_, random_};
  // Six independent tests, one after the other in the order of the scene numbers.
  for (int k = 1; k <= static_cast<int>(steps_.size()); ++k) {
    if (state_.currentScene == k) steps_[k - 1](c);
  }
}

void Animation::Tick() {
  RunFrame();
  stage_.FinishStep();
}

void Animation::ChooseScene(int k) {
  stage_.ClearDrawing();
  state_.currentScene = k;
  stage_.FinishStep();
}

}  // namespace animatsiya
