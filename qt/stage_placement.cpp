/*
 * Places the stage in device pixels by the whole-factor layout at density 1, and tells whole
 * device pixel ratios from fractional ones within kRatioSlack.
 */
#include "qt/stage_placement.h"

#include <cmath>

#include "pixels/stage_layout.h"

namespace animatsiya {

StagePlacement PlaceStage(QSize deviceArea) {
  const StageLayout layout =
      LayOutStage({0, 0, deviceArea.width(), deviceArea.height()}, 1.0,
                  {kStageWidth, kStageHeight}, StageScaling::WholeFactors);
  const Rect& p = layout.place;
  return {layout.composeFactor, QRect(QPoint(0, 0), deviceArea), QRect(p.x, p.y, p.width, p.height)};
}

// For example, 2.0000000001 counts as whole and 1.25 does not.
bool IsWholeRatio(qreal ratio) { return std::abs(ratio - std::round(ratio)) < kRatioSlack; }

}  // namespace animatsiya
