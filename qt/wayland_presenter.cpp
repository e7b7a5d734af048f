#include "qt/wayland_presenter.h"

#include <unistd.h>
#include <wayland-client.h>

#include <QGuiApplication>
#include <qpa/qplatformnativeinterface.h>
#include <qpa/qplatformwindow.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace animatsiya {
namespace {

// A compositor that holds the buffer on screen until the next one replaces it (kwin, sway)
// releases it by the next present: two buffers are enough. Should both be held, a frame
// waits for the next present; a third buffer would cost as much memory as the stage at its
// factor, for frames that a compositor this slow to release could not show in time.
constexpr std::size_t kMostBuffers = 2;

const wl_buffer_listener kBufferListener = {
    [](void* data, wl_buffer* buffer) {
      (void)buffer;
      *static_cast<bool*>(data) = false;
    },
};

const wl_registry_listener kRegistryListener = {
    [](void* data, wl_registry* registry, std::uint32_t name, const char* interface,
       std::uint32_t) {
      if (std::strcmp(interface, wl_shm_interface.name) == 0) {
        *static_cast<wl_shm**>(data) =
            static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
      }
    },
    [](void*, wl_registry*, std::uint32_t) {},
};

// Qt's own factor on top of the compositor's scale: a buffer pixel per device pixel only
// where the window's ratio is the surface's scale.
int SurfaceScale(const QWindow& window) {
  const qreal scale = window.handle() != nullptr ? window.handle()->devicePixelRatio() : 0;
  if (scale < 1 || !IsWholeRatio(scale)) return 0;
  if (std::abs(window.devicePixelRatio() - scale) > kRatioSlack) return 0;
  return static_cast<int>(std::round(scale));
}

}  // namespace

std::unique_ptr<WaylandPresenter> WaylandPresenter::ForWindow(QWindow& window) {
  if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return nullptr;
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  if (native == nullptr || SurfaceScale(window) == 0) return nullptr;
  auto* display = static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"));
  auto* surface = static_cast<wl_surface*>(native->nativeResourceForWindow("surface", &window));
  if (display == nullptr || surface == nullptr) return nullptr;
  std::unique_ptr<WaylandPresenter> presenter(new WaylandPresenter(window, display, surface));
  if (!presenter->Bind()) return nullptr;
  return presenter;
}

WaylandPresenter::WaylandPresenter(QWindow& window, wl_display* display, wl_surface* surface)
    : window_(window),
      display_(display),
      surface_(surface),
      damagesBuffer_(wl_proxy_get_version(reinterpret_cast<wl_proxy*>(surface)) >=
                     WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION) {}

WaylandPresenter::~WaylandPresenter() {
  // The buffers go before the queue their events come on.
  buffers_.clear();
  if (shm_ != nullptr) wl_shm_destroy(shm_);
  if (queue_ != nullptr) wl_event_queue_destroy(queue_);
}

bool WaylandPresenter::Bind() {
  queue_ = wl_display_create_queue(display_);
  if (queue_ == nullptr) return false;
  // The registry answers on the presenter's own queue, which Qt never dispatches.
  auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display_));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue_);
  wl_registry* registry = wl_display_get_registry(wrapper);
  wl_proxy_wrapper_destroy(wrapper);
  wl_registry_add_listener(registry, &kRegistryListener, &shm_);
  const bool answered = wl_display_roundtrip_queue(display_, queue_) >= 0;
  wl_registry_destroy(registry);
  return answered && shm_ != nullptr;
}

std::unique_ptr<WaylandPresenter::Buffer> WaylandPresenter::MakeBuffer(QSize size) {
  const int stride = size.width() * static_cast<int>(sizeof(Pixel));
  const std::size_t bytes = static_cast<std::size_t>(stride) * size.height();
  auto made = std::make_unique<Buffer>();
  made->pixels = SharedPixels::Make(bytes);
  if (made->pixels == nullptr) return nullptr;
  const int file = made->pixels->TakeFile();
  wl_shm_pool* pool = wl_shm_create_pool(shm_, file, static_cast<std::int32_t>(bytes));
  close(file);
  made->buffer = wl_shm_pool_create_buffer(pool, 0, size.width(), size.height(), stride,
                                           WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  wl_buffer_add_listener(made->buffer, &kBufferListener, &made->busy);
  return made;
}

WaylandPresenter::Buffers::iterator WaylandPresenter::FreeBuffer() {
  return std::find_if(buffers_.begin(), buffers_.end(), [](const auto& b) { return !b->busy; });
}

WaylandPresenter::Buffer::~Buffer() {
  if (buffer != nullptr) wl_buffer_destroy(buffer);
}

StagePresenter::Frame WaylandPresenter::BeginFrame(const StagePlacement& place) {
  scale_ = SurfaceScale(window_);
  if (scale_ == 0) return {};
  if (place.area.size() != size_) {
    buffers_.clear();
    size_ = place.area.size();
  }
  // What the compositor has released since the last frame.
  wl_display_dispatch_queue_pending(display_, queue_);
  auto free = FreeBuffer();
  if (free == buffers_.end() && !buffers_.empty() && buffers_.size() < kMostBuffers) {
    // A compositor that copies a buffer of shared memory when it is committed (mutter)
    // releases it at once, and one buffer is all it needs; its release may just not have
    // come yet. It comes before the answer to a round trip, so a further buffer is made
    // only where the compositor keeps the last one it was shown.
    wl_display_roundtrip_queue(display_, queue_);
    free = FreeBuffer();
  }
  const bool fresh = free == buffers_.end();
  if (fresh) {
    if (buffers_.size() == kMostBuffers) return {Outcome::Later, {}, 0, false};
    std::unique_ptr<Buffer> made = MakeBuffer(size_);
    if (made == nullptr) return {};
    buffers_.push_back(std::move(made));
    free = buffers_.end() - 1;
  }
  frame_ = free->get();
  const PixelTarget target{frame_->pixels->data(), size_.width() * static_cast<std::ptrdiff_t>(sizeof(Pixel)),
                           size_.width(), size_.height(), PixelOrder::Argb32, place.rect.x(),
                           place.rect.y(), place.factor};
  return {Outcome::Ready, target, static_cast<int>(free - buffers_.begin()), fresh};
}

void WaylandPresenter::Show(const std::vector<QRect>& changed) {
  for (const QRect& d : changed) {
    if (damagesBuffer_) {
      wl_surface_damage_buffer(surface_, d.x(), d.y(), d.width(), d.height());
    } else {
      // In surface units, rounded out.
      const int x0 = d.x() / scale_;
      const int y0 = d.y() / scale_;
      const int x1 = (d.x() + d.width() + scale_ - 1) / scale_;
      const int y1 = (d.y() + d.height() + scale_ - 1) / scale_;
      wl_surface_damage(surface_, x0, y0, x1 - x0, y1 - y0);
    }
  }
  frame_->busy = true;
  wl_surface_set_buffer_scale(surface_, scale_);
  wl_surface_attach(surface_, frame_->buffer, 0, 0);
  wl_surface_commit(surface_);
  wl_display_flush(display_);
  frame_ = nullptr;
}

}  // namespace animatsiya
