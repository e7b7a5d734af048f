#pragma once

#include <QWindow>

#include <memory>
#include <vector>

#include "pixels/damage.h"
#include "qt/stage_placement.h"
#include "qt/stage_presenter.h"
#include "stage/stage.h"

namespace animatsiya {

// How the stage's window gets its frames to the window system: from memory of its own
// that X11 or Wayland reads, where it can, else through Qt's backing store; or through
// Qt's backing store alone.
enum class PresentPath { Native, BackingStore };

// The stage's own window inside the main window: it shows the stage at the largest whole
// number of its device pixels per stage pixel that fits, centred in a plain border, and
// takes no input, which goes to the main window. Its presenter hands out the memory of
// each frame and shows rectangles of it; the window decides the rest, for every presenter
// alike: where the stage stands, the border, when the whole window is shown again, and
// what each of the presenter's buffers has missed since it was last shown.
class StageWindow : public QWindow {
  Q_OBJECT

 public:
  explicit StageWindow(const Stage& stage, PresentPath path = PresentPath::Native);
  ~StageWindow() override;

  // Shows the stage rectangles that changed, as Stage::TakeDamage gives them.
  void Present(const std::vector<Rect>& rects);

  // The stage in the window's device pixels.
  StagePlacement Placement() const;

 protected:
  void exposeEvent(QExposeEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // What one of the presenter's buffers has missed since it was last shown.
  struct Owed {
    bool whole = true;
    Damage stage;
  };

  void ShowWhole();
  void ShowFrame();
  // fresh: the stage rectangles changed since the last frame shown.
  void Compose(const StagePresenter::Frame& frame, const StagePlacement& place,
               const std::vector<Rect>& fresh);
  // The presenter for this window: the native one where it serves, else Qt's.
  std::unique_ptr<StagePresenter> ChoosePresenter();
  void FallBackToQt();

  const Stage& stage_;
  PresentPath path_;
  std::unique_ptr<StagePresenter> presenter_;
  QSize size_;                // of the frames so far, in device pixels
  Damage unshown_;            // stage pixels changed since the last frame shown
  bool wholeUnshown_ = true;  // the window system is to be shown the whole window
  std::vector<Owed> owed_;    // by buffer
};

}  // namespace animatsiya
