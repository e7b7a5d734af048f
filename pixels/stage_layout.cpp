#include "pixels/stage_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace animatsiya {
namespace {

constexpr double kTolerance = 1e-6;

// Smoothing spreads an edge over about as many device pixels as it enlarges by. Up to a
// third more than one is hardly seen, even at 3x on a screenshot, and spares composing at
// the next factor up, which costs the square of the factor: composing a tablet's stage at
// 3 rather than 2 costs a fifth to a third of a core more at the fast speed.
constexpr double kMostSmoothEnlargement = 4.0 / 3.0;

// The fewest device pixels that are also a whole number of CSS pixels: a browser starts
// boxes on whole CSS pixels, and the stage must start on a device pixel to stay crisp. At
// a density with no such step among the first few CSS pixels, device pixels alone.
int AlignmentStep(double density) {
  constexpr int kMostCssPixels = 16;
  for (int css = 1; css <= kMostCssPixels; ++css) {
    const double device = css * density;
    if (std::abs(device - std::round(device)) < kTolerance) {
      return std::max(1, static_cast<int>(std::lround(device)));
    }
  }
  return 1;
}

// The first multiple of step at or after v, which is not negative.
int RoundUp(int v, int step) { return (v + step - 1) / step * step; }

StageLayout WholeFactors(const Rect& room, Size stage) {
  const int factor = std::max(1, std::min(room.width / stage.width, room.height / stage.height));
  const int width = stage.width * factor;
  const int height = stage.height * factor;
  return {{room.x + (room.width - width) / 2, room.y + (room.height - height) / 2, width, height},
          factor};
}

// The stage's size when it takes all of a room's width or all of its height, in whole
// steps, so that a browser shows it at exactly this many device pixels: the side that
// limits it as far as whole steps go, the other in proportion, to the nearest whole step
// that fits.
Size Filling(Size room, Size stage, int step) {
  const auto proportion = [step](std::int64_t side, int to, int from, int most) {
    const std::int64_t nearest = (2 * side * to + std::int64_t{step} * from) /
                                 (2 * std::int64_t{step} * from) * step;
    return static_cast<int>(std::min<std::int64_t>(nearest, most / step * step));
  };
  if (std::int64_t{room.width} * stage.height <= std::int64_t{room.height} * stage.width) {
    const int width = room.width / step * step;
    return {width, proportion(width, stage.height, stage.width, room.height)};
  }
  const int height = room.height / step * step;
  return {proportion(height, stage.width, stage.height, room.width), height};
}

StageLayout OnCanvas(const Rect& room, double density, Size stage, int maxComposeFactor) {
  const int step = AlignmentStep(density);
  const int left = RoundUp(room.x, step);
  const int top = RoundUp(room.y, step);
  const Size free{room.right() - left, room.bottom() - top};
  if (free.width <= 0 || free.height <= 0) return {{left, top, 0, 0}, 1};

  const int whole = std::min(free.width / stage.width, free.height / stage.height);
  const bool dense = density >= kDenseScreen - kTolerance;
  const Size shown = whole >= 1 && !dense ? Size{stage.width * whole, stage.height * whole}
                                          : Filling(free, stage, step);
  // A whole multiple of the stage is enlarged by the browser, exactly and for nothing.
  // Any other size is composed at a whole factor and smoothed to it, so that no stage
  // pixel comes out wider than another: at the next factor up, or at the one below where
  // it is enlarged by a third at most, and every edge stays within a device pixel or so.
  int compose = 1;
  const bool multiple = shown.width % stage.width == 0 && shown.height % stage.height == 0 &&
                        shown.width / stage.width == shown.height / stage.height;
  if (!multiple) {
    const double scale = static_cast<double>(shown.width) / stage.width;
    compose = std::clamp(static_cast<int>(std::ceil(scale / kMostSmoothEnlargement - kTolerance)),
                         1, std::max(1, maxComposeFactor));
  }
  const int dx = (free.width - shown.width) / 2 / step * step;
  const int dy = (free.height - shown.height) / 2 / step * step;
  return {{left + dx, top + dy, shown.width, shown.height}, compose};
}

}  // namespace

StageLayout LayOutStage(const Rect& room, double density, Size stage, StageScaling scaling,
                        int maxComposeFactor) {
  if (scaling == StageScaling::WholeFactors) return WholeFactors(room, stage);
  return OnCanvas(room, density, stage, maxComposeFactor);
}

}  // namespace animatsiya
