#pragma once

#include <QWindow>

#include <cstdint>
#include <memory>

#include "qt/shared_pixels.h"
#include "qt/stage_presenter.h"

struct xcb_connection_t;

namespace animatsiya {

// Shows the stage's window on X11 from a shared-memory segment of its own, as large as the
// window (MIT-SHM: the server maps the segment, handed over as a file, once, and reads each
// changed rectangle from it with one ShmPutImage). It asks for no completion event and
// makes no round trip a frame: Qt's own path waits for one on every frame, which wakes two
// threads each time.
//
// The server may read a rectangle after the next frame has begun to be composed into the
// segment; it then shows newer pixels there, which that frame sends anyway, since they
// changed.
class X11Presenter : public StagePresenter {
 public:
  // Null where the program is not on X11, the server cannot share memory with it, or the
  // window's pixels are not 32-bit words of 0xRRGGBB.
  static std::unique_ptr<X11Presenter> ForWindow(const QWindow& window);
  ~X11Presenter() override;
  X11Presenter(const X11Presenter&) = delete;
  X11Presenter& operator=(const X11Presenter&) = delete;

  Frame BeginFrame(const StagePlacement& place) override;
  void Show(const std::vector<QRect>& changed) override;

 private:
  X11Presenter(xcb_connection_t* connection, std::uint32_t window, std::uint8_t depth);
  // A segment of size device pixels, shared with the server; false where the server
  // cannot map it.
  bool MakeSegment(QSize size);
  void DropSegment();

  xcb_connection_t* connection_;
  std::uint32_t window_;
  std::uint8_t depth_;
  std::uint32_t gc_ = 0;
  std::uint32_t segment_ = 0;  // as the server knows it
  std::unique_ptr<SharedPixels> pixels_;
  QSize size_;  // of the segment, in device pixels
};

}  // namespace animatsiya
