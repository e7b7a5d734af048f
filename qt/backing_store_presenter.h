#pragma once

#include <QBackingStore>
#include <QImage>
#include <QWindow>

#include "qt/stage_presenter.h"

namespace animatsiya {

// Shows the stage's window through Qt's own backing store, which every window system Qt
// supports can show: where the program cannot hand X11 or Wayland memory of its own, or Qt
// scales the window by a factor that is not a whole number of device pixels. Frames are
// composed into an image of the presenter's own, and the rectangles shown are copied into
// the store: the store's memory is Qt's to hand out only between the start and the end of
// a paint, and Qt may clear and show more of it than changed.
class BackingStorePresenter : public StagePresenter {
 public:
  explicit BackingStorePresenter(QWindow& window) : window_(window), store_(&window) {}

  Frame BeginFrame(const StagePlacement& place) override;
  void Show(const std::vector<QRect>& changed) override;

 private:
  QWindow& window_;
  QBackingStore store_;
  QImage frame_;  // the window's device pixels
};

}  // namespace animatsiya
