#pragma once

#include <QWindow>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "pixels/damage.h"
#include "qt/shared_pixels.h"
#include "qt/stage_presenter.h"

struct wl_buffer;
struct wl_display;
struct wl_event_queue;
struct wl_shm;
struct wl_surface;

namespace animatsiya {

// Shows the stage on Wayland from shared-memory buffers of its own, attached to the stage
// window's own surface, a subsurface of the main window's. Qt's backing store copies the
// whole last buffer into a new one whenever the compositor still holds it, and clears what
// it paints before it is painted, on every frame. Here a buffer is drawn in again only once
// the compositor has released it, and only what changed since it was last shown is
// composed into it.
class WaylandPresenter : public StagePresenter {
 public:
  // Null where the program is not on Wayland, the compositor shares no memory, or Qt
  // scales the window by a factor of its own that is not a whole number of buffer pixels.
  static std::unique_ptr<WaylandPresenter> ForWindow(QWindow& window);
  ~WaylandPresenter() override;
  WaylandPresenter(const WaylandPresenter&) = delete;
  WaylandPresenter& operator=(const WaylandPresenter&) = delete;

  bool Present(const Stage& stage, const std::vector<Rect>& rects, const StagePlacement& place,
               QRgb border, bool whole) override;

 private:
  struct Buffer {
    ~Buffer();
    wl_buffer* buffer = nullptr;
    std::unique_ptr<SharedPixels> pixels;
    bool busy = false;  // the compositor holds it
    bool whole = true;  // everything is owed: it is new, or the window changed
    Damage owed;        // stage pixels that changed in frames since it was last shown
  };

  WaylandPresenter(QWindow& window, wl_display* display, wl_surface* surface);
  bool Bind();
  std::unique_ptr<Buffer> MakeBuffer(QSize size);

  QWindow& window_;
  wl_display* display_;
  wl_surface* surface_;
  bool damagesBuffer_;  // the surface takes damage in buffer pixels
  wl_event_queue* queue_ = nullptr;  // the buffers' events, apart from Qt's
  wl_shm* shm_ = nullptr;
  QSize size_;  // of the buffers, in device pixels
  std::vector<std::unique_ptr<Buffer>> buffers_;
  Damage unshown_;  // changes in no buffer yet, while every buffer was held
};

}  // namespace animatsiya
