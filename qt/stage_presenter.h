#pragma once

#include <QColor>
#include <QRect>
#include <QSize>

#include <vector>

#include "pixels/geometry.h"
#include "stage/stage.h"

namespace animatsiya {

// Where the stage stands in an area of device pixels: every stage pixel a square of
// factor x factor device pixels, with the largest whole factor that fits, centred.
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

// One way of showing the stage in its own window: it composes rectangles of the stage
// straight into memory that the window system reads, and has them shown.
class StagePresenter {
 public:
  virtual ~StagePresenter() = default;

  // Shows the given stage rectangles at the placement in the window's device pixels; with
  // whole, the whole window, the border around the stage in its colour. False, having shown
  // nothing, where it cannot.
  virtual bool Present(const Stage& stage, const std::vector<Rect>& rects,
                       const StagePlacement& place, QRgb border, bool whole) = 0;
};

}  // namespace animatsiya
