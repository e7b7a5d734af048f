#pragma once

#include <QRect>

#include <vector>

#include "pixels/pixel_target.h"
#include "pixels/raster.h"
#include "qt/stage_placement.h"

namespace animatsiya {

// One way of getting the stage window's frames to the window system. It answers two
// questions for the window: where may this frame be composed, and show these rectangles
// of it. Placing the stage, the border, the whole-frame case and what each buffer still
// owes are the window's business (StageWindow), the same for every presenter.
class StagePresenter {
 public:
  enum class Outcome {
    Ready,   // the frame's memory is handed out
    Later,   // the window system holds every buffer: the frame waits for the next present
    Unable,  // this presenter cannot serve the window (any more): another must
  };
  struct Frame {
    Outcome outcome = Outcome::Unable;
    // The window's device pixels, as many as place.area, with the stage at place in them.
    PixelTarget target;
    // Which of the presenter's buffers the memory is, counted from 0; each holds what was
    // composed into it when it was last shown.
    int buffer = 0;
    bool fresh = false;  // the buffer is new and holds nothing yet
  };

  virtual ~StagePresenter() = default;

  // The memory the next frame is composed into.
  virtual Frame BeginFrame(const StagePlacement& place) = 0;
  // Shows the frame BeginFrame handed out. changed: the device rectangles whose pixels
  // differ from what the window system shows now.
  virtual void Show(const std::vector<QRect>& changed) = 0;
};

}  // namespace animatsiya
