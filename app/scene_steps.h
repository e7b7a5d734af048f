#pragma once

#include <array>

#include "app/animation_state.h"
#include "app/random_source.h"
#include "stage/stage.h"

namespace animatsiya {

// What a scene step works on: the window's one record, its stage and its random source.
struct SceneContext {
  AnimationState& s;
  Stage& stage;
  RandomSource& random;
};

// One step of a scene, run once per tick of the frame timer while the scene is selected.
using SceneStep = void (*)(SceneContext&);

// The steps of scenes 1 to 6 in the order of their numbers: step k - 1 plays scene k. The
// scenes give theirs (scenes/scenes.h); RunFrame knows them only through this table, so
// the shell stands below the scenes that work on its record.
using SceneSteps = std::array<SceneStep, 6>;

}  // namespace animatsiya
