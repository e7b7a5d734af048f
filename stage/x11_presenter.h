#pragma once

#include <QImage>
#include <QRect>
#include <QWindow>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct xcb_connection_t;

namespace animatsiya {

// Sends rectangles of the stage picture straight to an X11 window through a shared memory
// segment of its own, asking for no completion event and making no round trip. Qt's own
// path sends them through its backing store, whose completion event wakes two threads on
// every frame: on a machine where a wake is dear, that is most of what the normal speed
// costs.
//
// The caller keeps the backing store current as well, so that what Qt flushes on its own
// (an expose, a menu closing) shows the same pixels.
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
  // top-left pixel at origin. False, having sent nothing, where the server cannot take a
  // segment of shared memory from this program.
  bool Send(const QImage& source, QPoint origin, const std::vector<QRect>& rects);

 private:
  X11Presenter(xcb_connection_t* connection, WId window, std::uint8_t depth);
  // A segment of shared memory as large as source, attached to the server; false where it
  // cannot be had.
  bool Reserve(QSize size);
  void Release();

  xcb_connection_t* connection_;
  WId window_;
  std::uint8_t depth_;
  std::uint32_t gc_ = 0;
  // The segment mirrors the source: each rectangle is copied to its own place in it, so a
  // place the server has yet to read is overwritten only by newer pixels of that place,
  // which the next Send shows anyway.
  QSize segmentSize_;
  std::uint32_t segment_ = 0;
  std::uint8_t* memory_ = nullptr;
  size_t mappedBytes_ = 0;
};

}  // namespace animatsiya
