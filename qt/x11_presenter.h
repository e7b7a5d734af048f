#pragma once

#include <QWindow>

#include <cstdint>
#include <memory>

#include "qt/shared_pixels.h"
#include "qt/stage_presenter.h"

struct xcb_connection_t;

namespace animatsiya {

// Shows the stage on an X11 window from shared memory of its own: the stage is composed
// into the segment at the window's factor, and the server reads the changed rectangles
// from there. It asks for no completion event and makes no round trip a frame: Qt's own
// path waits for one on every frame, which wakes two threads each time.
//
// The server may read a rectangle after the next present has begun to compose into it; it
// then shows newer pixels there, which that present sends anyway, since they are damage.
class X11Presenter : public StagePresenter {
 public:
  // Null where the program is not on X11, the server cannot share memory with it, or the
  // window's pixels are not 32-bit words of 0xRRGGBB.
  static std::unique_ptr<X11Presenter> ForWindow(const QWindow& window);
  ~X11Presenter() override;
  X11Presenter(const X11Presenter&) = delete;
  X11Presenter& operator=(const X11Presenter&) = delete;

  bool Present(const Stage& stage, const std::vector<Rect>& rects, const StagePlacement& place,
               QRgb border, bool whole) override;

 private:
  X11Presenter(xcb_connection_t* connection, std::uint32_t window, std::uint8_t depth);
  // A segment that holds the stage at factor k, shared with the server; false where the
  // server cannot map it.
  bool MakeSegment(int k);
  void DropSegment();

  xcb_connection_t* connection_;
  std::uint32_t window_;
  std::uint8_t depth_;
  std::uint32_t gc_ = 0;
  std::uint32_t segment_ = 0;  // as the server knows it
  std::unique_ptr<SharedPixels> pixels_;
  int factor_ = 0;  // of the stage in the segment
};

}  // namespace animatsiya
