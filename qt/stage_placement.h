#pragma once

#include <QRect>
#include <QSize>

#include "pixels/geometry.h"

namespace animatsiya {

// Where the stage stands in an area of device pixels: every stage pixel a square of
// factor x factor device pixels, with the largest whole factor that fits, centred, as the
// one layout rule for screens gives it (pixels/stage_layout.h).
struct StagePlacement {
  int factor = 1;
  QRect area;  // the device pixels placed in
  QRect rect;  // the stage among them

  // The device pixels of stage rectangle r.
  QRect DeviceRect(const Rect& r) const {
    return {rect.topLeft() + QPoint(r.x, r.y) * factor, QSize(r.width, r.height) * factor};
  }
};
StagePlacement PlaceStage(QSize deviceArea);

// Whether a device pixel ratio is a whole number, rounding errors of fractional scales
// aside: only then is a logical pixel a block of whole device pixels.
inline constexpr qreal kRatioSlack = 1e-6;
bool IsWholeRatio(qreal ratio);

}  // namespace animatsiya
