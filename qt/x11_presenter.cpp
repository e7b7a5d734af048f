/*
 * Shows the stage window on X11 by giving the server one shared-memory segment the size of the
 * window and asking it to copy each changed rectangle from there. ForWindow checks that the
 * connection has MIT-SHM 1.2 or later and that the window's visual reads the Pixel words as they
 * lie in memory. Only then does it build the presenter with its graphics context. BeginFrame makes
 * a new segment whenever the window's device size differs from the segment's and hands out that
 * memory. Show then sends one ShmPutImage per rectangle and flushes, waiting for no reply.
 */
#include "qt/x11_presenter.h"

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <bit>
#include <cstdlib>

namespace animatsiya {
namespace {

// The channel masks a TrueColor visual must have for a Pixel's low three bytes to be read as red,
// green and blue.
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kGreen = 0x00FF00;
constexpr std::uint32_t kBlue = 0x0000FF;

const xcb_visualtype_t* FindVisual(const xcb_setup_t* setup, xcb_visualid_t id) {
  for (auto screen = xcb_setup_roots_iterator(setup); screen.rem > 0; xcb_screen_next(&screen)) {
    for (auto depth = xcb_screen_allowed_depths_iterator(screen.data); depth.rem > 0;
         xcb_depth_next(&depth)) {
      for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem > 0;
           xcb_visualtype_next(&visual)) {
        if (visual.data->visual_id == id) return visual.data;
      }
    }
  }
  return nullptr;
}

// No pixmap format for the depth gives 0, which fails the 32-bit test in TakesPictureWords.
int BitsPerPixel(const xcb_setup_t* setup, std::uint8_t depth) {
  for (auto format = xcb_setup_pixmap_formats_iterator(setup); format.rem > 0;
       xcb_format_next(&format)) {
    if (format.data->depth == depth) return format.data->bits_per_pixel;
  }
  return 0;
}

// Whether the window's pixels are the picture's words as they lie in memory.
bool TakesPictureWords(xcb_connection_t* c, xcb_window_t window, std::uint8_t* depth) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  // Both requests go out before either reply is awaited, so the two answers cost one round trip.
  const auto attributesCookie = xcb_get_window_attributes(c, window);
  const auto geometryCookie = xcb_get_geometry(c, window);
  xcb_get_window_attributes_reply_t* attributes =
      xcb_get_window_attributes_reply(c, attributesCookie, nullptr);
  xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, geometryCookie, nullptr);
  bool takes = false;
  if (attributes != nullptr && geometry != nullptr) {
    const xcb_visualtype_t* visual = FindVisual(setup, attributes->visual);
    // The server must read image words in the byte order this machine stores them, least
    // significant byte first on a little-endian one.
    const std::uint8_t order = std::endian::native == std::endian::little
                                   ? XCB_IMAGE_ORDER_LSB_FIRST
                                   : XCB_IMAGE_ORDER_MSB_FIRST;
    takes = visual != nullptr && visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
            visual->red_mask == kRed && visual->green_mask == kGreen &&
            visual->blue_mask == kBlue && BitsPerPixel(setup, geometry->depth) == 32 &&
            setup->image_byte_order == order;
    *depth = geometry->depth;
  }
  std::free(attributes);
  std::free(geometry);
  return takes;
}

}  // namespace

std::unique_ptr<X11Presenter> X11Presenter::ForWindow(const QWindow& window) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || x11->connection() == nullptr) return nullptr;
  xcb_connection_t* c = x11->connection();
  const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
  if (shm == nullptr || !shm->present) return nullptr;
  // Version 1.2 takes a segment as a file descriptor.
  xcb_shm_query_version_reply_t* version =
      xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr);
  const bool takesDescriptors =
      version != nullptr &&
      (version->major_version > 1 || (version->major_version == 1 && version->minor_version >= 2));
  std::free(version);
  if (!takesDescriptors) return nullptr;
  const auto id = static_cast<xcb_window_t>(window.winId());
  std::uint8_t depth = 0;
  if (!TakesPictureWords(c, id, &depth)) return nullptr;
  return std::unique_ptr<X11Presenter>(new X11Presenter(c, id, depth));
}

X11Presenter::X11Presenter(xcb_connection_t* connection, std::uint32_t window, std::uint8_t depth)
    : connection_(connection), window_(window), depth_(depth) {
  gc_ = xcb_generate_id(connection_);
  const std::uint32_t noExposures = 0;
  // The context asks for no graphics exposure events, so none come back from drawing through it.
  xcb_create_gc(connection_, gc_, window_, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
}

X11Presenter::~X11Presenter() {
  DropSegment();
  xcb_free_gc(connection_, gc_);
  xcb_flush(connection_);
}

bool X11Presenter::MakeSegment(QSize size) {
  DropSegment();
  pixels_ = SharedPixels::Make(static_cast<std::size_t>(size.width()) * size.height() * sizeof(Pixel));
  if (pixels_ == nullptr) return false;
  size_ = size;
  // The request takes the descriptor and closes it. Asked once with a round trip: a server
  // on another machine cannot take it.
  segment_ = xcb_generate_id(connection_);
  xcb_generic_error_t* error = xcb_request_check(
      connection_, xcb_shm_attach_fd_checked(connection_, segment_, pixels_->TakeFile(), 1));
  if (error != nullptr) {
    std::free(error);
    // Cleared first so that DropSegment sends no detach for a segment the server never attached;
    // DropSegment also empties size_, so the next BeginFrame tries again.
    segment_ = 0;
    DropSegment();
    return false;
  }
  return true;
}

void X11Presenter::DropSegment() {
  if (segment_ != 0) xcb_shm_detach(connection_, segment_);
  segment_ = 0;
  pixels_.reset();
  // An empty size differs from any window size, so the next BeginFrame makes a segment anew.
  size_ = QSize();
}

StagePresenter::Frame X11Presenter::BeginFrame(const StagePlacement& place) {
  // A new segment holds nothing yet; fresh makes the window compose it whole.
  const bool fresh = place.area.size() != size_;
  if (fresh && !MakeSegment(place.area.size())) return {};
  const PixelTarget target{pixels_->data(), size_.width() * static_cast<std::ptrdiff_t>(sizeof(Pixel)),
                           size_.width(), size_.height(), PixelOrder::Argb32, place.rect.x(),
                           place.rect.y(), place.factor};
  // There is only one segment, so the buffer index is always 0.
  return {Outcome::Ready, target, 0, fresh};
}

void X11Presenter::Show(const std::vector<QRect>& changed) {
  for (const QRect& r : changed) {
    // Source and destination share the rectangle's corner, since the segment is laid out like the
    // window; send_event 0 asks for no completion event.
    xcb_shm_put_image(connection_, window_, gc_, static_cast<std::uint16_t>(size_.width()),
                      static_cast<std::uint16_t>(size_.height()), static_cast<std::uint16_t>(r.x()),
                      static_cast<std::uint16_t>(r.y()), static_cast<std::uint16_t>(r.width()),
                      static_cast<std::uint16_t>(r.height()), static_cast<std::int16_t>(r.x()),
                      static_cast<std::int16_t>(r.y()), depth_, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment_, 0);
  }
  xcb_flush(connection_);
}

}  // namespace animatsiya
