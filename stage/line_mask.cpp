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

void LineMask::SetRun(int y, int begin, int end) {
  begin = std::max(begin, 0);
  end = std::min(end, kStageWidth);
  if (y < 0 || y >= kStageHeight || begin >= end) return;
  painted_[y / kBandRows].Include(begin, end);
  for (int w = begin / kBits; w <= (end - 1) / kBits; ++w) bits_[y][w] |= ColumnBits(w, begin, end);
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
  } else if (std::abs(x2 - x1) > std::abs(y2 - y1)) {
    PaintFlatLine(x1, y1, x2, y2);
  } else {
    PaintSteepLine(x1, y1, x2, y2);
  }
}

// The crosshair paints dozens of columns down the whole stage a step: one bit a row, the
// column noted once a band. Stepped and checked row by row as a steep line, scene 6's
// frames take three fifths more instructions.
void LineMask::PaintColumn(int x, int y1, int y2) {
  const int top = std::max(std::min(y1, y2), 0);
  const int bottom = std::min(std::max(y1, y2), kStageHeight - 1) + 1;
  const Word bit = Word{1} << (x % kBits);
  for (int y = top; y < bottom; ++y) bits_[y][x / kBits] |= bit;
  for (int band = top / kBandRows; band <= (bottom - 1) / kBandRows; ++band) {
    painted_[band].Include(x, x + 1);
  }
}

// Bresenham's line, both end points included. A flat line's pixels go on along a row while
// twice the error stays above dx, the error falling by the fall at each pixel: each row's
// run of columns is worked out at once rather than stepped through.
void LineMask::PaintFlatLine(int x1, int y1, int x2, int y2) {
  const int dx = std::abs(x2 - x1);
  const int fall = std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1;
  const int sy = y1 < y2 ? 1 : -1;
  int error = dx - fall;
  for (int x = x1, y = y1;; y += sy) {
    const int ahead = std::abs(x2 - x);  // pixels after x up to the end point
    const int twice = 2 * error;
    const int more = fall == 0 ? ahead : twice > dx ? (twice - dx + 2 * fall - 1) / (2 * fall) : 0;
    const int last = x + sx * std::min(more, ahead);
    SetRun(y, std::min(x, last), std::max(x, last) + 1);
    if (more >= ahead) return;
    error += dx - (more + 1) * fall;
    x = last + sx;
  }
}

// A steep line moves to the next row at every pixel: each pixel's bit goes straight into its
// word, and the columns the line used in a band are noted once, as it leaves the band.
// Scene 1's beams paint a hundred and twenty such lines a step: through SetRun, a run of one
// a pixel, its frames take an eighth more instructions.
void LineMask::PaintSteepLine(int x1, int y1, int x2, int y2) {
  const int dx = std::abs(x2 - x1);
  const int fall = std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1;
  const int sy = y1 < y2 ? 1 : -1;
  int error = dx - fall;
  int band = -1;  // the band the line is in, and its columns there
  int from = 0;
  int to = 0;
  for (int x = x1, y = y1;; y += sy) {
    if (y >= 0 && y < kStageHeight && x >= 0 && x < kStageWidth) {
      bits_[y][x / kBits] |= Word{1} << (x % kBits);
      if (y / kBandRows != band) {
        if (band >= 0) painted_[band].Include(from, to + 1);
        band = y / kBandRows;
        from = to = x;
      }
      from = std::min(from, x);
      to = std::max(to, x);
    }
    if (y == y2) break;
    if (2 * error >= -fall) {
      error -= fall;
      x += sx;
    }
    error += dx;
  }
  if (band >= 0) painted_[band].Include(from, to + 1);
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
