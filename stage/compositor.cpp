#include "stage/compositor.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace animatsiya {
namespace {

using Row = std::array<Pixel, kStageWidth>;

// Filling from a row of background is a copy, which runs at the speed of memory; a fill
// of a four-byte value that is not one byte repeated is a loop of single stores at -O2.
Row RowOf(Pixel colour) {
  Row row;
  row.fill(colour);
  return row;
}
const Row kBackgroundRow = RowOf(kBackground);
const Row kLineRow = RowOf(kLineColour);

// Copies a run of pixels, four to a store. Not memcpy: the compiler makes a string move
// of it where it knows the length to be short, and a string move takes longer to start
// than most runs here take to copy, the crosshair's rows of four pixels above all.
inline void CopyRun(Pixel* to, const Pixel* from, int count) {
  int x = 0;
  for (; x + 4 <= count; x += 4) std::memcpy(to + x, from + x, 4 * sizeof(Pixel));
  switch (count - x) {
    case 3: to[x + 2] = from[x + 2]; [[fallthrough]];
    case 2: to[x + 1] = from[x + 1]; [[fallthrough]];
    case 1: to[x] = from[x]; break;
    default: break;
  }
}

// 0xAARRGGBB as the word whose bytes in memory are R, G, B, A.
constexpr Pixel ToRgba(Pixel p) {
  if constexpr (std::endian::native == std::endian::little) {
    return (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
  } else {
    return (p << 8) | (p >> 24);
  }
}

// Writes count pixels to out in the target's order, each factor times.
void Put(const Pixel* from, int count, Pixel* out, PixelOrder order, int factor) {
  if (factor == 1) {
    for (int x = 0; x < count; ++x) out[x] = ToRgba(from[x]);
  } else {
    for (int x = 0; x < count; ++x) {
      const Pixel p = order == PixelOrder::Argb32 ? from[x] : ToRgba(from[x]);
      std::fill_n(out + x * factor, factor, p);
    }
  }
}

// The first stage pixel along an axis whose square starts inside the target, and one past
// the last whose square ends inside it.
int FirstInside(int origin, int factor) { return origin >= 0 ? 0 : (-origin + factor - 1) / factor; }
int EndInside(int origin, int size, int factor) {
  return size - origin <= 0 ? 0 : (size - origin) / factor;
}

}  // namespace

void Compose(const Layers& layers, const LineMask* lines, const Rect& area, const PixelTarget& target) {
  const int k = target.factor;
  const int left = FirstInside(target.originX, k);
  const int top = FirstInside(target.originY, k);
  const Rect inside{left, top, EndInside(target.originX, target.width, k) - left,
                    EndInside(target.originY, target.height, k) - top};
  const Rect r = Intersect(Intersect(area, kStageRect), inside);
  if (r.empty()) return;

  // The layers that reach into r, back to front; behind one that covers all of r nothing
  // is seen, since pictures are opaque.
  std::array<const Layer*, kElementCount> reaching;
  int count = 0;
  bool covered = false;
  for (int i = kElementCount - 1; i >= 0 && !covered; --i) {
    const Layer& layer = layers[i];
    if (layer.raster == nullptr || Intersect(layer.rect, r).empty()) continue;
    reaching[count++] = &layer;
    covered = layer.rect.Contains(r);
  }
  std::reverse(reaching.begin(), reaching.begin() + count);

  // A row is put together straight in the target where that takes the stage's pixels one
  // to one, and otherwise in a buffer that is then written out.
  const bool direct = k == 1 && target.order == PixelOrder::Argb32;
  Row buffer;
  const size_t outBytes = static_cast<size_t>(r.width) * k * sizeof(Pixel);
  for (int y = r.y; y < r.bottom(); ++y) {
    std::uint8_t* first = target.pixels + (target.originY + y * k) * target.pitch +
                          (target.originX + r.x * k) * static_cast<std::ptrdiff_t>(sizeof(Pixel));
    // Stage pixel x of the row is line[x - r.x].
    Pixel* line = direct ? reinterpret_cast<Pixel*>(first) : buffer.data();
    if (!covered) CopyRun(line, kBackgroundRow.data() + r.x, r.width);
    for (int i = 0; i < count; ++i) {
      const Layer& layer = *reaching[i];
      if (y < layer.rect.y || y >= layer.rect.bottom()) continue;
      const int x0 = std::max(r.x, layer.rect.x);
      const int x1 = std::min(r.right(), layer.rect.right());
      if (x0 >= x1) continue;
      CopyRun(line + (x0 - r.x), layer.raster->row(y - layer.rect.y) + (x0 - layer.rect.x), x1 - x0);
    }
    if (lines != nullptr) {
      const LineMask::Word* bits = lines->Row(y);
      constexpr int kBits = LineMask::kWordBits;
      // Lines stand in runs of pixels side by side: each run is painted whole.
      for (int w = r.x / kBits; w <= (r.right() - 1) / kBits; ++w) {
        LineMask::Word word = bits[w];
        while (word != 0) {
          const int from = std::countr_zero(word);
          const int length = std::countr_one(word >> from);
          const int x0 = std::max(r.x, w * kBits + from);
          const int x1 = std::min(r.right(), w * kBits + from + length);
          if (x0 < x1) CopyRun(line + (x0 - r.x), kLineRow.data(), x1 - x0);
          word = length + from == kBits ? 0 : word & (~LineMask::Word{0} << (from + length));
        }
      }
    }
    if (direct) continue;
    Put(buffer.data(), r.width, reinterpret_cast<Pixel*>(first), target.order, k);
    for (int copy = 1; copy < k; ++copy) std::memcpy(first + copy * target.pitch, first, outBytes);
  }
}

}  // namespace animatsiya
