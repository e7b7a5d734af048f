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

// Paints a line's rows in turn, flat or steep alike: each row's run of columns goes straight
// into its words, and the columns the line used in a band are noted once, as it leaves the
// band, rather than at every row.
class LineMask::RowPainter {
 public:
  explicit RowPainter(LineMask& mask) : mask_(mask) {}
  RowPainter(const RowPainter&) = delete;
  RowPainter& operator=(const RowPainter&) = delete;
  ~RowPainter() { LeaveBand(); }

  // Sets column x of row y, if it lies on the stage: a steep line's row. As a run of one,
  // clipped and split over words like any run, the steep beam of scene 5's present 994
  // takes 31-33 us to paint in place of 22-23 us, and is then the costliest present of
  // bench/tick_cost_bench ("worst present, k=1 Argb32 / bytes it writes": 114-115 us; with
  // this, 107 us, for the flat beam of present 150).
  void SetPixel(int y, int x) {
    if (y < 0 || y >= kStageHeight || x < 0 || x >= kStageWidth) return;
    NoteColumns(y, x, x + 1);
    const auto column = static_cast<unsigned>(x);
    mask_.bits_[y][column / kBits] |= Word{1} << (column % kBits);
  }

  // Sets columns [begin, end) of row y, clipped to the stage.
  void SetRun(int y, int begin, int end) {
    begin = std::max(begin, 0);
    end = std::min(end, kStageWidth);
    if (y < 0 || y >= kStageHeight || begin >= end) return;
    NoteColumns(y, begin, end);
    Word* row = mask_.bits_[y].data();
    const int first = begin / kBits;
    const int last = (end - 1) / kBits;
    const Word head = kAll << (begin % kBits);                // from begin on, in word first
    const Word tail = kAll >> (kBits - 1 - (end - 1) % kBits);  // up to end - 1, in word last
    if (first == last) {
      row[first] |= head & tail;
      return;
    }
    SetWords(row, first, last, head, tail);
  }

 private:
  // Sets the bits of head in word first of a row, every bit of the words between, and the
  // bits of tail in word last: a run over more than one word, which a beam's rows hardly
  // ever are. Out of the row loops, which then keep their values in registers rather than
  // save them around the fill's call: inline, the flat beam of scene 5's present 150
  // paints in 31-32 us in place of 28-29 us, and that present, the one bench/tick_cost_bench's
  // "worst present, k=1 Argb32 / bytes it writes" finds in most runs, takes 86-88 us in
  // place of 82-84 us.
  [[gnu::noinline]] static void SetWords(Word* row, int first, int last, Word head, Word tail) {
    row[first] |= head;
    std::fill(row + first + 1, row + last, kAll);
    row[last] |= tail;
  }

  // Counts columns [begin, end) of row y among those painted in its band.
  void NoteColumns(int y, int begin, int end) {
    if (y / kBandRows != band_) {
      LeaveBand();
      band_ = y / kBandRows;
    }
    begin_ = std::min(begin_, begin);
    end_ = std::max(end_, end);
  }

  void LeaveBand() {
    if (band_ >= 0) mask_.painted_[band_].Include(begin_, end_);
    begin_ = kStageWidth;
    end_ = 0;
  }

  LineMask& mask_;
  int band_ = -1;
  int begin_ = kStageWidth;  // the columns painted in the band
  int end_ = 0;
};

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
// column noted once a band. Painted row by row as a steep line, "mean present, scene 6,
// k=1 Argb32 / bytes it writes" of bench/tick_cost_bench fails (2.41-2.44 x its copy,
// against 1.34-1.37 x), and so does its Rgba8 row (2.15-2.55 x against 1.49-1.57 x).
void LineMask::PaintColumn(int x, int y1, int y2) {
  const int top = std::max(std::min(y1, y2), 0);
  const int bottom = std::min(std::max(y1, y2), kStageHeight - 1) + 1;
  const Word bit = Word{1} << (x % kBits);
  for (int y = top; y < bottom; ++y) bits_[y][x / kBits] |= bit;
  for (int band = top / kBandRows; band <= (bottom - 1) / kBandRows; ++band) {
    painted_[band].Include(x, x + 1);
  }
}

// Bresenham's line, both end points included. On a flat line's row r the last pixel, counted
// from 0 at the first end point, is the one before dx * (2r + 1) / (2 * fall), rounded up:
// where twice the error, which falls by the fall at each pixel and rises by dx at each row,
// first stays at or below dx. The quotient goes on by dx / fall a row, and one more as the
// remainder comes round, so no row waits on a division or on where the row before ended.
void LineMask::PaintFlatLine(int x1, int y1, int x2, int y2) {
  const int dx = std::abs(x2 - x1);
  const int fall = std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1;
  const int sy = y1 < y2 ? 1 : -1;
  RowPainter painter(*this);
  if (fall == 0) return painter.SetRun(y1, std::min(x1, x2), std::max(x1, x2) + 1);
  const int twoFall = 2 * fall;
  const int step = dx / fall;
  const int stepRest = 2 * dx % twoFall;
  int quotient = (dx + twoFall - 1) / twoFall;
  int rest = (dx + twoFall - 1) % twoFall;
  for (int y = y1, first = 0;; y += sy) {
    const int last = std::min(dx, quotient - 1);
    const int begin = sx > 0 ? x1 + first : x1 - last;
    painter.SetRun(y, begin, begin + last - first + 1);
    if (last == dx) return;
    first = last + 1;
    quotient += step;
    rest += stepRest;
    if (rest >= twoFall) {  // the remainder came round
      ++quotient;
      rest -= twoFall;
    }
  }
}

// A steep line moves to the next row at every pixel, and to the next column where twice
// the error is at least minus the fall.
void LineMask::PaintSteepLine(int x1, int y1, int x2, int y2) {
  const int dx = std::abs(x2 - x1);
  const int fall = std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1;
  const int sy = y1 < y2 ? 1 : -1;
  int error = dx - fall;
  RowPainter painter(*this);
  for (int x = x1, y = y1;; y += sy) {
    painter.SetPixel(y, x);
    if (y == y2) return;
    if (2 * error >= -fall) {
      error -= fall;
      x += sx;
    }
    error += dx;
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
