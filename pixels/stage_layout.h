#pragma once

#include <limits>

#include "pixels/geometry.h"

namespace animatsiya {

struct Size {
  int width = 0;
  int height = 0;
};

// How a screen shows the stage.
enum class StageScaling {
  // Whole device pixels per stage pixel only, at least one, composed at that factor and
  // centred, overhanging a room too small for it: the desktop window, which composes
  // straight into the memory it shows.
  WholeFactors,
  // A page's canvas, which the browser enlarges by a whole factor exactly and smooths to
  // any other size. Where device pixels are large enough to see an uneven one, the largest
  // whole factor that fits; on dense screens, all the room; and shrunk where even one
  // device pixel per stage pixel does not fit.
  Canvas,
};

// Where the stage stands and how it is drawn there.
struct StageLayout {
  // In device pixels, in the room's coordinates.
  Rect place;
  // Whole device pixels per stage pixel to compose at. Where place is not this many times
  // the stage, the output takes it to place's size: by a whole factor, or smoothing.
  int composeFactor = 1;

  friend constexpr bool operator==(const StageLayout&, const StageLayout&) = default;
};

// Device pixels per CSS pixel from which a screen counts as dense.
inline constexpr double kDenseScreen = 2.0;

// Lays the stage out in the room, both in device pixels; density is device pixels per CSS
// pixel. As a canvas, the stage starts on a device pixel that is also a whole CSS pixel,
// where a browser puts it without smoothing, and it is composed at no more than
// maxComposeFactor, the most the canvas's memory holds.
StageLayout LayOutStage(const Rect& room, double density, Size stage, StageScaling scaling,
                        int maxComposeFactor = std::numeric_limits<int>::max());

}  // namespace animatsiya
