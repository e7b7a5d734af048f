#pragma once

#include <QImage>
#include <QRect>
#include <QWindow>

#include <cstdint>
#include <memory>
#include <vector>

#include "stage/shared_pixel_memory.h"

struct xcb_connection_t;

namespace animatsiya {

// Sends rectangles of the stage picture straight to an X11 window from the shared memory
// the picture lives in, asking for no completion event and making no round trip. Qt's own
// path sends them through its backing store, whose completion event wakes two threads on
// every frame: on a machine where a wake is dear, that is most of what the normal speed
// costs.
//
// Qt's backing store does not see these frames: the caller brings it up to date before Qt
// shows the window from it on its own, on an expose.
class X11Presenter {
 public:
  // Null where the program is not on X11, the server cannot share memory with it, or the
  // window's pixels are not 32-bit words of 0xRRGGBB as the picture's are.
  static std::unique_ptr<X11Presenter> ForWindow(const QWindow& window);
  ~X11Presenter();
  X11Presenter(const X11Presenter&) = delete;
  X11Presenter& operator=(const X11Presenter&) = delete;

  // The native window it draws on; Qt makes a new one when a window is recreated.
  WId window() const { return window_; }

  // Shows the rectangles of source, given in the window's device pixels, with source's
  // top-left pixel at origin. The server reads them from source itself, which must be a
  // block of memory. False, having sent nothing, where source is not such a block or the
  // server cannot map it.
  //
  // The server may read a rectangle after the next step has begun to change it; it then
  // shows newer pixels there, which the next Send shows anyway, since every pixel a step
  // changes is damage.
  bool Send(const QImage& source, const SharedPixelMemory& memory, QPoint origin,
            const std::vector<QRect>& rects);

 private:
  X11Presenter(xcb_connection_t* connection, WId window, std::uint8_t depth);
  // Lets the server map the block, unless it already does.
  bool Attach(const SharedPixelMemory::Block& block);
  void Detach();

  xcb_connection_t* connection_;
  WId window_;
  std::uint8_t depth_;
  std::uint32_t gc_ = 0;
  std::uint32_t segment_ = 0;  // the block the server maps, as its segment
  std::uint64_t attached_ = 0;  // the serial of that block
};

}  // namespace animatsiya
