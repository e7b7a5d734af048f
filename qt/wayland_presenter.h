#pragma once

#include <QWindow>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "qt/shared_pixels.h"
#include "qt/stage_presenter.h"

struct wl_buffer;
struct wl_display;
struct wl_event_queue;
struct wl_shm;
struct wl_surface;

namespace animatsiya {

// Shows the stage's window on Wayland from wl_shm buffers of its own, attached to the
// window's own surface, a subsurface of the main window's. Qt's backing store copies the
// whole last buffer into a new one whenever the compositor still holds it, and clears what
// it paints before it is painted, on every frame. Here a buffer is handed out again only
// once the compositor has released it (wl_buffer.release); the window composes into it what
// it has missed since it was last shown.
//
// The buffers' events come on an event queue of the presenter's own. Qt reads the display's
// socket on a thread of its own and dispatches its own queues, one of them on that thread;
// events on a queue of the presenter's own reach its listeners only when the presenter
// dispatches that queue, on the GUI thread, just before it hands out a buffer.
class WaylandPresenter : public StagePresenter {
 public:
  // Null where the program is not on Wayland, the compositor shares no memory, or Qt
  // scales the window by a factor of its own that is not a whole number of buffer pixels.
  static std::unique_ptr<WaylandPresenter> ForWindow(QWindow& window);
  ~WaylandPresenter() override;
  WaylandPresenter(const WaylandPresenter&) = delete;
  WaylandPresenter& operator=(const WaylandPresenter&) = delete;

  Frame BeginFrame(const StagePlacement& place) override;
  void Show(const std::vector<QRect>& changed) override;

 private:
  struct Buffer {
    ~Buffer();
    wl_buffer* buffer = nullptr;
    std::unique_ptr<SharedPixels> pixels;
    bool busy = false;  // the compositor holds it
  };
  using Buffers = std::vector<std::unique_ptr<Buffer>>;

  WaylandPresenter(QWindow& window, wl_display* display, wl_surface* surface);
  bool Bind();
  std::unique_ptr<Buffer> MakeBuffer(QSize size);
  Buffers::iterator FreeBuffer();  // end() when the compositor holds them all

  QWindow& window_;
  wl_display* display_;
  wl_surface* surface_;
  bool damagesBuffer_;  // the surface takes damage in buffer pixels
  wl_event_queue* queue_ = nullptr;  // the buffers' events, apart from Qt's
  wl_shm* shm_ = nullptr;
  QSize size_;  // of the buffers, in device pixels
  Buffers buffers_;
  Buffer* frame_ = nullptr;  // the buffer handed out for the frame being composed
  int scale_ = 1;            // of the surface, for that frame
};

}  // namespace animatsiya
