#include "stage/line_mask.h"

#include <algorithm>
#include <cstdlib>

namespace animatsiya {
namespace {

using Word = LineMask::Word;
constexpr int kBits = LineMask::kWordBits;
constexpr Word kAll = ~Word{0};

// The bits of columns [begin, end) that fall in word w.
Word Bits(int w, int begin, int end) {
  const int from = std::max(begin - w * kBits, 0);
  const int to = std::min(end - w * kBits, kBits);
  if (from >= to) return 0;
  return (kAll << from) & (kAll >> (kBits - to));
}

}  // namespace

void LineMask::Set(int y, int begin, int end) {
  Word* row = bits_[y].data();
  const int first = begin / kBits;
  const int last = (end - 1) / kBits;
  if (first == last) {
    // Most runs of a beam are a pixel or three.
    row[first] |= (kAll << (begin % kBits)) & (kAll >> (kBits - 1 - (end - 1) % kBits));
    return;
  }
  for (int w = first; w <= last; ++w) row[w] |= Bits(w, begin, end);
}

void LineMask::Unset(const Rect& r) {
  const int first = r.x / kBits;
  const int last = (r.right() - 1) / kBits;
  std::array<Word, kWordsPerRow> keep;
  for (int w = first; w <= last; ++w) keep[w] = ~Bits(w, r.x, r.right());
  for (int y = r.y; y < r.bottom(); ++y) {
    Word* row = bits_[y].data();
    for (int w = first; w <= last; ++w) row[w] &= keep[w];
  }
}

void LineMask::Paint(int x1, int y1, int x2, int y2) {
  if (std::max(x1, x2) < 0 || std::min(x1, x2) >= kStageWidth || std::max(y1, y2) < 0 ||
      std::min(y1, y2) >= kStageHeight) {
    return;
  }
  // Every end point that reaches here lies within 16 bits of the stage.
  const auto bits = [](int v) { return std::uint64_t{static_cast<std::uint16_t>(v)}; };
  const std::uint64_t key = bits(x1) << 48 | bits(y1) << 32 | bits(x2) << 16 | bits(y2);
  if (std::find(painted_.begin(), painted_.end(), key) != painted_.end()) return;
  painted_.push_back(key);

  if (x1 == x2) {
    // A column: the crosshair paints dozens of them down the whole stage, a row apart at
    // their ends. Where one painted since the last wipe stands in the same column, only the
    // rows it lacks are painted.
    const Rect column = Intersect({x1, std::min(y1, y2), 1, std::abs(y2 - y1) + 1}, kStageRect);
    const auto paint = [this, x = x1](int from, int to) {
      const Word bit = Word{1} << (x % kBits);
      for (int y = from; y < to; ++y) bits_[y][x / kBits] |= bit;
    };
    const auto same = std::find_if(paintedColumns_.begin(), paintedColumns_.end(), [&](const Rect& c) {
      return c.x == column.x && column.y <= c.bottom() && column.bottom() >= c.y;
    });
    if (same != paintedColumns_.end()) {
      paint(column.y, same->y);
      paint(same->bottom(), column.bottom());
      *same = BoundingBox(*same, column);
    } else {
      paint(column.y, column.bottom());
      paintedColumns_.push_back(column);
    }
    for (Rect& standing : columns_) {
      if (column.x >= standing.x - 1 && column.x <= standing.right() &&
          column.y <= standing.bottom() && column.bottom() >= standing.y) {
        standing = BoundingBox(standing, column);
        return;
      }
    }
    columns_.push_back(column);
    return;
  }
  if (y1 == y2) {
    // A row: the crosshair's other half.
    const Rect row = Intersect({std::min(x1, x2), y1, std::abs(x2 - x1) + 1, 1}, kStageRect);
    Set(row.y, row.x, row.right());
    standing_.Add(row);
    return;
  }
  // Bresenham's line, both end points included, painted as one run of columns per row;
  // the rows of each band of rows join standing_ as one rectangle.
  int band = -1;
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
  const auto run = [&](int y, int from, int to) {
    if (y < 0 || y >= kStageHeight) return;
    from = std::max(from, 0);
    to = std::min(to, kStageWidth - 1);
    if (from > to) return;
    Set(y, from, to + 1);
    if (y / Damage::kBandRows != band) {
      if (band >= 0) standing_.Add({left, top, right - left, bottom - top});
      band = y / Damage::kBandRows;
      left = from;
      right = to + 1;
      top = y;
      bottom = y + 1;
      return;
    }
    left = std::min(left, from);
    right = std::max(right, to + 1);
    top = std::min(top, y);
    bottom = std::max(bottom, y + 1);
  };
  const int dx = std::abs(x2 - x1);
  const int dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1;
  const int sy = y1 < y2 ? 1 : -1;
  int error = dx + dy;
  int x = x1;
  int y = y1;
  int runStart = x1;
  while (x != x2 || y != y2) {
    const int twice = 2 * error;
    const int rowX = x;
    if (twice >= dy) {
      error += dy;
      x += sx;
    }
    if (twice <= dx) {
      error += dx;
      run(y, std::min(runStart, rowX), std::max(runStart, rowX));
      y += sy;
      runStart = x;
    }
  }
  run(y, std::min(runStart, x), std::max(runStart, x));
  if (band >= 0) standing_.Add({left, top, right - left, bottom - top});
}

void LineMask::Wipe(const Rect& r) {
  // Most steps wipe where no line was ever painted: scenes 2 to 4 draw none.
  if (standing_.empty() && columns_.empty()) return;
  const Rect c = Intersect(r, kStageRect);
  if (!c.empty()) Unset(c);
  painted_.clear();
  paintedColumns_.clear();
}

void LineMask::Clear(Damage& damage) {
  AddStanding(damage);
  standing_.ForEachBandRect([this](const Rect& r) { Unset(r); });
  for (const Rect& column : columns_) Unset(column);
  standing_.Clear();
  columns_.clear();
  painted_.clear();
  paintedColumns_.clear();
}

void LineMask::AddStanding(Damage& damage) const {
  damage.Add(standing_);
  for (const Rect& column : columns_) damage.Add(column);
}

}  // namespace animatsiya
