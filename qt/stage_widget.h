#pragma once

#include <QWidget>

#include <vector>

#include "qt/stage_placement.h"
#include "qt/stage_window.h"
#include "stage/stage.h"

namespace animatsiya {

// Lets Qt pass a fractional screen scale through to menus and text: the stage keeps every
// stage pixel a block of whole device pixels. Call before the QApplication is made.
void UseWholePixelScaling();

// The factor a new window starts with: the screen's scale rounded half up (1 at 100 %,
// 2 at 150 % to 200 %), but no larger than fits the device pixels the screen can spare.
int StartFactor(qreal devicePixelRatio, QSize spareDevicePixels);

// The main window's client area: the stage's own window, filling it. It asks for room for
// the stage at the start factor and never for less than the stage at 1x.
class StageWidget : public QWidget {
  Q_OBJECT

 public:
  explicit StageWidget(const Stage& stage, QWidget* parent = nullptr,
                       PresentPath path = PresentPath::Native);
  ~StageWidget() override;
  StageWidget(const StageWidget&) = delete;
  StageWidget& operator=(const StageWidget&) = delete;

  // Shows the stage rectangles that changed, as Stage::TakeDamage gives them.
  void Present(const std::vector<Rect>& rects) { window_->Present(rects); }

  // The stage as it stands now, in device pixels of the top-level window.
  StagePlacement PlacementInWindow() const;
  StageWindow& stageWindow() { return *window_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QSize LogicalSizeFor(int factor) const;
  // The stage's window goes in: at once, or where Qt needs it, on the main window's first
  // expose (showEvent and eventFilter).
  void PutStageWindowIn();

  StageWindow* window_;  // owned by its container once there is one
  QWidget* container_ = nullptr;
};

}  // namespace animatsiya
