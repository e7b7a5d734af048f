#include "stage/compositor.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace animatsiya {
namespace {

using Row = std::array<Pixel, kStageWidth>;

// 0xAARRGGBB as the word whose bytes in memory are R, G, B, A.
constexpr Pixel ToRgba(Pixel p) {
  if constexpr (std::endian::native == std::endian::little) {
    return (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
  } else {
    return (p << 8) | (p >> 24);
  }
}

// Filling from a row of background is a copy, which runs at the speed of memory; a fill
// of a four-byte value that is not one byte repeated is a loop of single stores at -O2.
Row RowOf(Pixel colour) {
  Row row;
  row.fill(colour);
  return row;
}

// The rows of one colour that a row is painted from where no picture shows, in the target's
// order: made in either order once, so that only a picture's pixels are reordered on the
// way into the page's memory. Reordered at every run like a picture's, bench/
// tick_cost_bench's "worst present, k=1 Rgba8 / bytes it writes" (the flat beam of scene
// 5's present 150) takes 92-96 us, 2.05-2.12 x its copy, in place of 85-89 us, 1.88-1.91 x.
struct PlainRows {
  Row background;
  Row line;
};
const PlainRows kPlainRows[] = {{RowOf(kBackground), RowOf(kLineColour)},
                                {RowOf(ToRgba(kBackground)), RowOf(ToRgba(kLineColour))}};

// Copies a run of pixels in blocks of sixteen and four. Not memcpy: a call into the library
// for each run takes longer than most runs here take to copy, the crosshair's rows of four
// pixels above all. With memcpy, "worst present, k=1 Argb32 / bytes it writes" of
// bench/tick_cost_bench fails (2.08-2.89 x its copy, against 1.75-1.83 x), and scene 6's
// mean present rises to 1.45-1.64 x from 1.34-1.37 x.
inline void CopyRun(Pixel* to, const Pixel* from, int count) {
  int x = 0;
  for (; x + 16 <= count; x += 16) std::memcpy(to + x, from + x, 16 * sizeof(Pixel));
  for (; x + 4 <= count; x += 4) std::memcpy(to + x, from + x, 4 * sizeof(Pixel));
  switch (count - x) {
    case 3: to[x + 2] = from[x + 2]; [[fallthrough]];
    case 2: to[x + 1] = from[x + 1]; [[fallthrough]];
    case 1: to[x] = from[x]; break;
    default: break;
  }
}

// Stores a word that the window system reads next, past the cache where the processor can:
// the enlarged stage of a fast frame is written to memory the program last touched a frame
// ago, and reading each line in before writing it over is what costs the most there. Run
// in turn with plain stores, the window at scale 2 costs a third less at either speed
// (bench/run.sh's "CPU, fast, whole process, scale 2": 1.0-1.8 % against 1.6-2.6 %; at the
// normal speed 0.29-0.50 % against 0.39-0.61 %, over its 0.5 %), and the X server spends no
// more. bench/tick_cost_bench agrees, its buffers leaving the cache between presents as a
// window's do: with plain stores each scene's "mean present, scene N, k=2 ... / bytes it
// writes" takes 1.05-1.33 x its copy in place of 0.43-0.78 x, and "worst present, k=2
// Argb32 / bytes it writes" 1.77 x in place of 1.05 x.
inline void StoreForDisplay(std::uint8_t* to, std::uint64_t word) {
#if defined(__SSE2__) && defined(__x86_64__)
  _mm_stream_si64(reinterpret_cast<long long*>(to), static_cast<long long>(word));
#else
  std::memcpy(to, &word, sizeof word);
#endif
}

// Orders the stores above before whatever follows, the window system's reading included.
inline void FinishStores() {
#if defined(__SSE2__) && defined(__x86_64__)
  _mm_sfence();
#endif
}

// Asks for the cache lines of a row of the target, to be written. The window system has
// read the buffer since the last present, so its rows are no longer in this core's cache,
// and a store to a line that is not there waits for it; asked for a few rows ahead, the
// lines come in while the rows before them are composed. Without it, bench/tick_cost_bench's
// "worst present, k=1 Argb32 / bytes it writes" takes 2.48-2.52 x its copy in place of
// 2.10-2.20 x, and "mean present, scene 4, k=1 Argb32 / bytes it writes" 0.98-0.99 x in
// place of 0.64 x, the other scenes' means falling by a sixth to a half likewise.
inline void FetchForWriting(const std::uint8_t* row, std::size_t bytes) {
  constexpr std::uintptr_t kLine = 64;
  const auto end = reinterpret_cast<std::uintptr_t>(row) + bytes;
  for (auto at = reinterpret_cast<std::uintptr_t>(row) & ~(kLine - 1); at < end; at += kLine) {
    __builtin_prefetch(reinterpret_cast<const void*>(at), 1);
  }
}
constexpr int kRowsAhead = 3;

// Copies a run of pixels into memory of the page's order, each pixel's bytes reordered on
// the way, four pixels at a time: the compiler makes vector instructions of each four. A
// pixel at a time, bench/tick_cost_bench's "worst present, k=1 Rgba8 / bytes it writes"
// takes 172-174 us in place of 125-133 us, over its limit either way, and the means of
// scenes 1 and 5 in that order 1.46-1.53 x their copy in place of 1.02-1.13 x.
inline void CopyRunToRgba(Pixel* to, const Pixel* from, int count) {
  int x = 0;
  for (; x + 4 <= count; x += 4) {
    Pixel four[4];
    std::memcpy(four, from + x, sizeof four);
    for (Pixel& p : four) p = ToRgba(p);
    std::memcpy(to + x, four, sizeof four);
  }
  for (; x < count; ++x) to[x] = ToRgba(from[x]);
}

// Writes count pixels to the k rows of the target from out on, pitch bytes apart, in the
// target's order, each pixel k times across. The order and the factors of most screens
// are constants here, so that the loop is a few plain stores a pixel; twice across and down, as
// on most scaled screens, a pixel and its copy go as one 64-bit word to both rows at once.
template <PixelOrder Order, int K>
void PutTimes(const Pixel* from, int count, std::uint8_t* out, std::ptrdiff_t pitch, int k) {
  const auto in = [from](int x) { return Order == PixelOrder::Argb32 ? from[x] : ToRgba(from[x]); };
  if constexpr (K == 2) {
    for (int x = 0; x < count; ++x) {
      const std::uint64_t twice = std::uint64_t{in(x)} * 0x1'0000'0001u;
      StoreForDisplay(out + x * sizeof twice, twice);
      StoreForDisplay(out + pitch + x * sizeof twice, twice);
    }
  } else {
    const int factor = K > 0 ? K : k;
    auto* row = reinterpret_cast<Pixel*>(out);
    for (int x = 0; x < count; ++x) {
      const Pixel p = in(x);
      for (int i = 0; i < factor; ++i) row[x * factor + i] = p;
    }
    const size_t bytes = static_cast<size_t>(count) * factor * sizeof(Pixel);
    for (int copy = 1; copy < factor; ++copy) std::memcpy(out + copy * pitch, out, bytes);
  }
}

template <PixelOrder Order>
void PutInOrder(const Pixel* from, int count, std::uint8_t* out, std::ptrdiff_t pitch, int factor) {
  switch (factor) {
    case 1: return PutTimes<Order, 1>(from, count, out, pitch, factor);
    case 2: return PutTimes<Order, 2>(from, count, out, pitch, factor);
    default: return PutTimes<Order, 0>(from, count, out, pitch, factor);
  }
}

void Put(const Pixel* from, int count, std::uint8_t* out, std::ptrdiff_t pitch, PixelOrder order,
         int factor) {
  if (order == PixelOrder::Argb32) {
    PutInOrder<PixelOrder::Argb32>(from, count, out, pitch, factor);
  } else {
    PutInOrder<PixelOrder::Rgba8>(from, count, out, pitch, factor);
  }
}

// The first stage pixel along an axis whose square starts inside the target, and one past
// the last whose square ends inside it.
int FirstInside(int origin, int factor) { return origin >= 0 ? 0 : (-origin + factor - 1) / factor; }
int EndInside(int origin, int size, int factor) {
  return size - origin <= 0 ? 0 : (size - origin) / factor;
}

// A stretch of columns [begin, end) of a row and the layer that shows there, the frontmost
// one; none where the background shows.
struct Span {
  int begin;
  int end;
  const Layer* layer;
};
using Spans = std::array<Span, 2 * kElementCount + 1>;

// What shows along row y of r, left to right, of the layers that reach it, back to front:
// each layer covers what lay behind it over its columns.
int SpansOf(const Layer* const* layers, int count, int y, const Rect& r, Spans& spans) {
  int n = 1;
  spans[0] = {r.x, r.right(), nullptr};
  for (int i = 0; i < count; ++i) {
    const Layer* layer = layers[i];
    if (y < layer->rect.y || y >= layer->rect.bottom()) continue;
    const int begin = std::max(r.x, layer->rect.x);
    const int end = std::min(r.right(), layer->rect.right());
    if (begin >= end) continue;
    Spans was;
    std::copy(spans.begin(), spans.begin() + n, was.begin());
    const int before = n;
    n = 0;
    bool placed = false;
    for (int j = 0; j < before; ++j) {
      const Span& s = was[j];
      if (s.begin < begin) spans[n++] = {s.begin, std::min(s.end, begin), s.layer};
      if (s.end > end && !placed) {
        spans[n++] = {begin, end, layer};
        placed = true;
      }
      if (s.end > end) spans[n++] = {std::max(s.begin, end), s.end, s.layer};
    }
    if (!placed) spans[n++] = {begin, end, layer};
  }
  return n;
}

// Paints the stage's row y over the columns of r into line, line[0] being column r.x: each
// span once from its layer's row or the background, then the lines over it; in the page's
// order where kToRgba.
template <bool kToRgba>
void PaintRow(Pixel* line, int y, const Rect& r, const Span* spans, int count, const LineMask* lines) {
  const auto copyPicture = [](Pixel* to, const Pixel* from, int n) {
    if constexpr (kToRgba) {
      CopyRunToRgba(to, from, n);
    } else {
      CopyRun(to, from, n);
    }
  };
  const PlainRows& plain = kPlainRows[kToRgba ? 1 : 0];
  for (int i = 0; i < count; ++i) {
    const Span& s = spans[i];
    Pixel* to = line + (s.begin - r.x);
    if (s.layer == nullptr) {
      CopyRun(to, plain.background.data() + s.begin, s.end - s.begin);
    } else {
      copyPicture(to, s.layer->raster->row(y - s.layer->rect.y) + (s.begin - s.layer->rect.x), s.end - s.begin);
    }
  }
  if (lines == nullptr) return;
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
      if (x0 < x1) CopyRun(line + (x0 - r.x), plain.line.data(), x1 - x0);
      word = length + from == kBits ? 0 : word & (~LineMask::Word{0} << (from + length));
    }
  }
}

// The layers that reach into r, back to front, and how many; behind one that covers all of
// r nothing is seen, since pictures are opaque.
int LayersReaching(const Layers& layers, const Rect& r, std::array<const Layer*, kElementCount>& reaching) {
  int count = 0;
  bool covered = false;
  for (int i = kElementCount - 1; i >= 0 && !covered; --i) {
    const Layer& layer = layers[i];
    if (layer.raster == nullptr || Intersect(layer.rect, r).empty()) continue;
    reaching[count++] = &layer;
    covered = layer.rect.Contains(r);
  }
  std::reverse(reaching.begin(), reaching.begin() + count);
  return count;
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

  std::array<const Layer*, kElementCount> reaching;
  const int count = LayersReaching(layers, r, reaching);

  // A row is put together straight in the target where that takes the stage's pixels one
  // to one, and otherwise in a buffer that is then written out; either way each pixel is
  // written once, from the layer that shows there. The spans change only where a layer
  // starts or ends.
  const bool direct = k == 1;
  const bool toRgba = direct && target.order == PixelOrder::Rgba8;
  Row buffer;
  Spans spans;
  int spanCount = 0;
  int spansUntil = r.y;  // the first row the spans do not hold for
  for (int y = r.y; y < r.bottom(); ++y) {
    if (y == spansUntil) {
      spanCount = SpansOf(reaching.data(), count, y, r, spans);
      spansUntil = r.bottom();
      for (int i = 0; i < count; ++i) {
        const Rect& l = reaching[i]->rect;
        if (l.y > y && l.y < spansUntil) spansUntil = l.y;
        if (l.bottom() > y && l.bottom() < spansUntil) spansUntil = l.bottom();
      }
    }
    std::uint8_t* first = target.pixels + (target.originY + y * k) * target.pitch +
                          (target.originX + r.x * k) * static_cast<std::ptrdiff_t>(sizeof(Pixel));
    // The streaming stores of a row written out from the buffer wait for no line.
    if (direct && y + kRowsAhead < r.bottom()) {
      FetchForWriting(first + kRowsAhead * target.pitch, r.width * sizeof(Pixel));
    }
    Pixel* line = direct ? reinterpret_cast<Pixel*>(first) : buffer.data();
    if (toRgba) {
      PaintRow<true>(line, y, r, spans.data(), spanCount, lines);
    } else {
      PaintRow<false>(line, y, r, spans.data(), spanCount, lines);
    }
    if (!direct) Put(buffer.data(), r.width, first, target.pitch, target.order, k);
  }
  FinishStores();
}

}  // namespace animatsiya
