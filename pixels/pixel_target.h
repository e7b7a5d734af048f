#pragma once

#include <cstddef>
#include <cstdint>

namespace animatsiya {

// How a target stores a pixel: a 32-bit word 0xAARRGGBB in the machine's byte order (Qt's
// images, X11 and Wayland buffers), or the bytes R, G, B, A (a canvas's image data).
enum class PixelOrder { Argb32, Rgba8 };

// Memory that the stage is composed into, owned by whoever shows it: a window's buffer or a
// page's image data. Every stage pixel becomes a square of factor x factor target pixels,
// with the stage's top-left pixel at (originX, originY); what falls outside the target's
// width and height is left out.
struct PixelTarget {
  std::uint8_t* pixels = nullptr;  // the target's pixel (0, 0)
  std::ptrdiff_t pitch = 0;        // bytes from one row to the next
  int width = 0;
  int height = 0;
  PixelOrder order = PixelOrder::Argb32;
  int originX = 0;
  int originY = 0;
  int factor = 1;
};

}  // namespace animatsiya
