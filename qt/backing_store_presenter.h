#pragma once

#include <QBackingStore>
#include <QWindow>

#include "qt/stage_presenter.h"

namespace animatsiya {

// Shows the stage through Qt's own backing store of the stage's window, which every window
// system Qt supports can show: the stage is composed straight into the store's image.
class BackingStorePresenter : public StagePresenter {
 public:
  explicit BackingStorePresenter(QWindow& window) : window_(window), store_(&window) {}

  bool Present(const Stage& stage, const std::vector<Rect>& rects, const StagePlacement& place,
               QRgb border, bool whole) override;

 private:
  QWindow& window_;
  QBackingStore store_;
};

}  // namespace animatsiya
