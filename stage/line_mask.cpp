#include "stage/line_mask.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace animatsiya {
namespace {

using Word = LineMask::Word;
constexpr int kBits = LineMask::kWordBits;
constexpr Word kAll = ~Word{0};

// The bits of columns [begin, end) that fall in word w.
Word ColumnBits(int w, int begin, int end) {
  const int from = std::max(begin - w * kBits, 0);
  const int to = std::min(end - w * kBits, kBits);
  if (from >= to) return 0;
  return (kAll << from) & (kAll >> (kBits - to));
}

// Sets columns [begin, end) of a row, which lie on the stage.
inline void SetRun(Word* row, int begin, int end) {
  const auto from = static_cast<unsigned>(begin);  // on the stage, so not below 0
  const auto last = static_cast<unsigned>(end - 1);
  const Word head = kAll << (from % kBits);              // from begin on, in word first
  const Word tail = kAll >> (kBits - 1 - last % kBits);  // up to end - 1, in word last
  Word* const first = row + from / kBits;
  Word* const final = row + last / kBits;
  if (first == final) {
    *first |= head & tail;
    return;
  }
  *first |= head;
  std::fill(first + 1, final, kAll);
  *final |= tail;
}

// Of a line's pixels counted from 0 at coordinate start and going step (1 or -1) a pixel
// along one axis, length pixels on, the first and the last that lie in [0, size) on it.
struct OnStage {
  std::int64_t first;
  std::int64_t last;
};
OnStage PixelsOnStage(int start, int step, std::int64_t length, int size) {
  const std::int64_t first = step > 0 ? -start : start - (size - 1);
  const std::int64_t last = step > 0 ? size - 1 - start : start;
  return {std::max<std::int64_t>(first, 0), std::min(last, length)};
}

// The last row that a line going sy a row up to lastY paints in the band of row y.
int LastRowInBand(int y, int lastY, int sy) {
  const int top = y / Damage::kBandRows * Damage::kBandRows;
  return sy > 0 ? std::min(lastY, top + Damage::kBandRows - 1) : std::max(lastY, top);
}

// Column x's bit in its word.
Word Bit(int x) { return Word{1} << (static_cast<unsigned>(x) % kBits); }

}  // namespace

void LineMask::WordSpan::Include(int beginColumn, int endColumn) {
  first = std::min(first, beginColumn / kBits);
  last = std::max(last, (endColumn - 1) / kBits);
}

void LineMask::AddNote(const Note& note) {
  if (notes_.size() >= kMostNotes) ApplyNotes();
  notes_.push_back(note);
}

void LineMask::NoteLine(int x1, int y1, int x2, int y2) { AddNote({false, {}, x1, y1, x2, y2}); }

void LineMask::NoteWipe(const Rect& r) {
  // Most steps wipe where no line stands or is yet to be painted: scenes 2 to 4 draw none.
  const bool maskEmpty =
      clearNoted_ || std::all_of(painted_.begin(), painted_.end(), [](WordSpan s) { return s.empty(); });
  if (notes_.empty() && maskEmpty) return;
  AddNote({true, r, 0, 0, 0, 0});
}

void LineMask::NoteClear() {
  notes_.clear();
  clearNoted_ = true;
}

void LineMask::ApplyNotes() {
  if (clearNoted_) ClearPaintedWords();
  clearNoted_ = false;
  for (const Note& note : notes_) {
    if (note.wipe) {
      UnsetRect(Intersect(note.rect, kStageRect));
      paintedLines_.clear();
    } else {
      PaintLine(note.x1, note.y1, note.x2, note.y2);
    }
  }
  notes_.clear();
  paintedLines_.clear();
}

void LineMask::ClearPaintedWords() {
  for (int band = 0; band < kBands; ++band) {
    WordSpan& span = painted_[band];
    if (span.empty()) continue;
    for (int y = band * kBandRows; y < std::min(kStageHeight, (band + 1) * kBandRows); ++y) {
      std::fill(bits_[y].begin() + span.first, bits_[y].begin() + span.last + 1, 0);
    }
    span = {};
  }
}

void LineMask::UnsetRect(const Rect& r) {
  if (r.empty()) return;
  const int first = r.x / kBits;
  const int last = (r.right() - 1) / kBits;
  std::array<Word, kWordsPerRow> keep;
  for (int w = first; w <= last; ++w) keep[w] = ~ColumnBits(w, r.x, r.right());
  for (int y = r.y; y < r.bottom(); ++y) {
    for (int w = first; w <= last; ++w) bits_[y][w] &= keep[w];
  }
}

void LineMask::PaintLine(int x1, int y1, int x2, int y2) {
  if (std::max(x1, x2) < 0 || std::min(x1, x2) >= kStageWidth || std::max(y1, y2) < 0 ||
      std::min(y1, y2) >= kStageHeight) {
    return;
  }
  // Every end point that reaches here lies within 16 bits of the stage.
  const auto bits = [](int v) { return std::uint64_t{static_cast<std::uint16_t>(v)}; };
  const std::uint64_t key = bits(x1) << 48 | bits(y1) << 32 | bits(x2) << 16 | bits(y2);
  if (std::find(paintedLines_.begin(), paintedLines_.end(), key) != paintedLines_.end()) return;
  paintedLines_.push_back(key);
  if (x1 == x2) {
    PaintColumn(x1, y1, y2);
  } else if (y1 == y2) {
    PaintRow(y1, x1, x2);
  } else if (std::abs(x2 - x1) > std::abs(y2 - y1)) {
    PaintFlatLine(x1, y1, x2, y2);
  } else {
    PaintSteepLine(x1, y1, x2, y2);
  }
}

// The crosshair paints dozens of columns down the whole stage a step: one bit a row, the
// column noted once a band. Painted as a steep line, with its error checked at every row,
// "mean present, scene 6, k=1 Argb32 / bytes it writes" of bench/tick_cost_bench takes
// 21.2 us, 1.51 x its copy, in place of 17.7 us, 1.16 x, and its Rgba8 row 1.67 x in place
// of 1.20 x.
void LineMask::PaintColumn(int x, int y1, int y2) {
  const int top = std::max(std::min(y1, y2), 0);
  const int bottom = std::min(std::max(y1, y2), kStageHeight - 1) + 1;
  const Word bit = Bit(x);
  for (int y = top; y < bottom; ++y) bits_[y][x / kBits] |= bit;
  for (int band = top / kBandRows; band <= (bottom - 1) / kBandRows; ++band) {
    painted_[band].Include(x, x + 1);
  }
}

// A line along row y, from column x1 to x2, clipped to the stage.
void LineMask::PaintRow(int y, int x1, int x2) {
  const int begin = std::max(std::min(x1, x2), 0);
  const int end = std::min(std::max(x1, x2) + 1, kStageWidth);
  SetRun(bits_[y].data(), begin, end);
  painted_[y / kBandRows].Include(begin, end);
}

// Bresenham's line, both end points included. On a flat line's row r the last pixel, counted
// from 0 at the first end point, is the one before dx * (2r + 1) / (2 * fall), rounded up:
// where twice the error, which falls by the fall at each pixel and rises by dx at each row,
// first stays at or below dx. That gives at once the rows where the line is on the stage,
// of which only the first and the last need clipping. From there the row's end goes on by
// dx / fall a row, and one more as the remainder comes round, so no row waits on a division;
// each row's run starts where the last one ended. PaintLine has seen that the line's box
// meets the stage and that it falls: a row is painted apart.
void LineMask::PaintFlatLine(int x1, int y1, int x2, int y2) {
  const std::int64_t dx = std::abs(x2 - x1);
  const std::int64_t fall = std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1;
  const int sy = y1 < y2 ? 1 : -1;
  const int left = std::max(std::min(x1, x2), 0);  // the line's columns on the stage
  const int right = std::min(std::max(x1, x2) + 1, kStageWidth);
  const int wrap = static_cast<int>(2 * fall);  // twice the fall, where the remainder comes round
  // The row of pixel p: the first whose end lies past it.
  const auto rowOf = [&](std::int64_t p) { return 2 * p * fall < dx ? 0 : (2 * p * fall - dx) / (2 * dx) + 1; };
  // The column one on from the last pixel of row r, in the line's direction: its edge.
  const auto edgeOf = [&](std::int64_t r) {
    const auto end = static_cast<int>(r < 0 ? 0 : (dx * (2 * r + 1) + wrap - 1) / wrap);
    return sx > 0 ? x1 + end : x1 + 1 - end;
  };
  const OnStage rows = PixelsOnStage(y1, sy, fall, kStageHeight);
  const OnStage pixels = PixelsOnStage(x1, sx, dx, kStageWidth);
  const std::int64_t from = std::max(rows.first, rowOf(pixels.first));
  const std::int64_t to = std::min(rows.last, rowOf(pixels.last));
  if (from > to) return;
  int before = edgeOf(from - 1);  // a row's run lies between the row before's edge and its own
  int edge = edgeOf(from);
  int rest = static_cast<int>((dx * (2 * from + 1) + wrap - 1) % wrap);
  const int step = sx * static_cast<int>(dx / fall);
  const int stepRest = static_cast<int>(2 * dx % wrap);
  const auto clip = [&](int column) { return std::clamp(column, left, right); };
  int y = y1 + sy * static_cast<int>(from);
  const int lastY = y1 + sy * static_cast<int>(to);
  int bandEnd = LastRowInBand(y, lastY, sy);
  int bandEdge = before;  // where the line came into the band
  const int firstY = y;
  for (;; y += sy) {
    if (y == firstY || y == lastY) {  // the only rows that may reach past the line or the stage
      SetRun(bits_[y].data(), clip(std::min(before, edge)), clip(std::max(before, edge)));
    } else {
      SetRun(bits_[y].data(), std::min(before, edge), std::max(before, edge));
    }
    if (y == bandEnd) {
      painted_[y / kBandRows].Include(clip(std::min(bandEdge, edge)), clip(std::max(bandEdge, edge)));
      if (y == lastY) return;
      bandEnd = LastRowInBand(y + sy, lastY, sy);
      bandEdge = edge;
    }
    before = edge;
    edge += step;
    rest += stepRest;
    if (rest >= wrap) {  // the remainder came round
      edge += sx;
      rest -= wrap;
    }
  }
}

// A steep line moves to the next row at every pixel, and to the next column where twice
// the error is at least minus the fall: at row i from its first end point it stands
// i * dx / fall columns on, rounded half up. That gives at once the rows where it is on the
// stage, and those rows set one bit each, unchecked. PaintLine has seen that the line's box
// meets the stage.
void LineMask::PaintSteepLine(int x1, int y1, int x2, int y2) {
  const std::int64_t dx = std::abs(x2 - x1);
  const std::int64_t fall = std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1;
  const int sy = y1 < y2 ? 1 : -1;
  // The first row at which the line stands m columns on.
  const auto rowOf = [&](std::int64_t m) { return m <= 0 ? 0 : ((2 * m - 1) * fall + 2 * dx - 1) / (2 * dx); };
  const OnStage rows = PixelsOnStage(y1, sy, fall, kStageHeight);
  const OnStage columns = PixelsOnStage(x1, sx, dx, kStageWidth);
  const std::int64_t from = std::max(rows.first, rowOf(columns.first));
  const std::int64_t to = std::min(rows.last, rowOf(columns.last + 1) - 1);
  if (from > to) return;
  const std::int64_t moved = (2 * from * dx + fall) / (2 * fall);
  int x = x1 + sx * static_cast<int>(moved);
  int y = y1 + sy * static_cast<int>(from);
  int error = static_cast<int>((from + 1) * dx - (moved + 1) * fall);
  const auto next = [&, run = static_cast<int>(dx), rise = static_cast<int>(fall)] {
    if (2 * error >= -rise) {
      error -= rise;
      x += sx;
    }
    error += run;
    y += sy;
  };
  const int lastY = y1 + sy * static_cast<int>(to);
  int bandEnd = LastRowInBand(y, lastY, sy);
  int bandX = x;  // where the line came into the band
  for (;;) {
    bits_[y][static_cast<unsigned>(x) / kBits] |= Bit(x);
    if (y != bandEnd) {
      next();
      continue;
    }
    painted_[y / kBandRows].Include(std::min(bandX, x), std::max(bandX, x) + 1);
    if (y == lastY) return;
    next();
    bandEnd = LastRowInBand(y, lastY, sy);
    bandX = x;
  }
}

void LineMask::AddDamage(Damage& damage) {
  for (int band = 0; band < kBands; ++band) AddBandDamage(band, damage);
}

// Each run of words in the band where a bit changed, from its first changed column to its
// last, over the band's rows.
void LineMask::AddBandDamage(int band, Damage& damage) {
  const int first = std::min(painted_[band].first, seenPainted_[band].first);
  const int last = std::max(painted_[band].last, seenPainted_[band].last);
  if (last < first) return;
  std::array<Word, kWordsPerRow> changed{};
  const int top = band * kBandRows;
  const int bottom = std::min(kStageHeight, top + kBandRows);
  for (int y = top; y < bottom; ++y) {
    for (int w = first; w <= last; ++w) {
      changed[w] |= bits_[y][w] ^ seen_[y][w];
      seen_[y][w] = bits_[y][w];
    }
  }
  seenPainted_[band] = painted_[band];
  for (int w = first; w <= last; ++w) {
    if (changed[w] == 0) continue;
    const int begin = w * kBits + std::countr_zero(changed[w]);
    while (w + 1 <= last && changed[w + 1] != 0) ++w;
    const int end = w * kBits + kBits - std::countl_zero(changed[w]);
    damage.Add({begin, top, end - begin, bottom - top});
  }
}

}  // namespace animatsiya
