#pragma once

#include <QWindow>

#include <memory>
#include <vector>

#include "stage/stage.h"
#include "qt/stage_presenter.h"

namespace animatsiya {

// The stage's own window inside the main window: it shows the stage at the largest whole
// number of its device pixels per stage pixel that fits, centred in a plain border, and
// takes no input, which goes to the main window. Its frames go to the window system from
// memory of its own, through X11 shared memory or Wayland buffers, and through Qt's backing
// store where neither serves.
class StageWindow : public QWindow {
  Q_OBJECT

 public:
  explicit StageWindow(const Stage& stage);

  // Shows the stage rectangles that changed, as Stage::TakeDamage gives them.
  void Present(const std::vector<Rect>& rects);

  // The stage in the window's device pixels.
  StagePlacement Placement() const;

 protected:
  void exposeEvent(QExposeEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Show(const std::vector<Rect>& rects, bool whole);

  const Stage& stage_;
  std::unique_ptr<StagePresenter> presenter_;
  bool onQtPath_ = false;  // presenter_ is Qt's backing store
  // Frames went unshown while the window was not exposed: the next shows all of it.
  bool wholeOwed_ = true;
};

}  // namespace animatsiya
