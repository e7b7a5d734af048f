#include "qt/stage_placement.h"

#include <algorithm>
#include <cmath>

namespace animatsiya {

StagePlacement PlaceStage(QSize deviceArea) {
  const int factor = std::max(
      1, std::min(deviceArea.width() / kStageWidth, deviceArea.height() / kStageHeight));
  const QSize size(kStageWidth * factor, kStageHeight * factor);
  return {factor, QRect(QPoint(0, 0), deviceArea),
          QRect(QPoint((deviceArea.width() - size.width()) / 2,
                       (deviceArea.height() - size.height()) / 2),
                size)};
}

bool IsWholeRatio(qreal ratio) { return std::abs(ratio - std::round(ratio)) < kRatioSlack; }

}  // namespace animatsiya
