#pragma once

#include <cstdint>
#include <vector>

namespace animatsiya {

// A pixel is 0xAARRGGBB, alpha always opaque: the order of a 32-bit window image, so the
// pictures go to a window as they are.
using Pixel = std::uint32_t;

constexpr Pixel Rgb(int r, int g, int b) {
  return 0xFF000000u | (static_cast<Pixel>(r) << 16) | (static_cast<Pixel>(g) << 8) |
         static_cast<Pixel>(b);
}

inline constexpr Pixel kBackground = Rgb(192, 192, 192);
inline constexpr Pixel kLineColour = Rgb(0, 0, 0);

struct Raster {
  int width = 0;
  int height = 0;
  std::vector<Pixel> pixels;  // row by row from the top

  Raster() = default;
  Raster(int w, int h, Pixel fill)
      : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}

  Pixel& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
  Pixel at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  const Pixel* row(int y) const { return pixels.data() + static_cast<size_t>(y) * width; }
};

}  // namespace animatsiya
