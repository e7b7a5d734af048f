#include "stage/line_mask.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace animatsiya {
namespace {

using Word = LineMask::Word;
constexpr int kBits = LineMask::kWordBits;
constexpr Word kAll = ~Word{0};
constexpr int kBandRows = Damage::kBandRows;

// The bits of columns [begin, end) that fall in word w.
Word Bits(int w, int begin, int end) {
  const int from = std::max(begin - w * kBits, 0);
  const int to = std::min(end - w * kBits, kBits);
  if (from >= to) return 0;
  return (kAll << from) & (kAll >> (kBits - to));
}

}  // namespace

void LineMask::Take(const Note& note) {
  // Every scene that draws clears first, so a step's notes are few; should they pile up
  // all the same, they are carried out rather than kept.
  if (notes_.size() >= kMostNotes) CarryOut();
  notes_.push_back(note);
}

void LineMask::Paint(int x1, int y1, int x2, int y2) { Take({false, {}, x1, y1, x2, y2}); }

void LineMask::Wipe(const Rect& r) {
  // Most steps wipe where no line stands or is yet to be painted: scenes 2 to 4 draw none.
  const bool noBits = cleared_ || std::all_of(held_.begin(), held_.end(), [](Held h) { return h.last < 0; });
  if (notes_.empty() && noBits) return;
  Take({true, r, 0, 0, 0, 0});
}

void LineMask::Clear() {
  // What was noted since the mask was last carried out was never seen: it just goes.
  notes_.clear();
  cleared_ = true;
}

void LineMask::AddDamage(Damage& damage) {
  CarryOut();
  for (int b = 0; b < kBands; ++b) {
    const int first = std::min(held_[b].first, seenHeld_[b].first);
    const int last = std::max(held_[b].last, seenHeld_[b].last);
    if (last < 0) continue;
    // The band's changed bits together.
    std::array<Word, kWordsPerRow> changed{};
    const int top = b * kBandRows;
    const int bottom = std::min(kStageHeight, top + kBandRows);
    for (int y = top; y < bottom; ++y) {
      for (int w = first; w <= last; ++w) {
        changed[w] |= bits_[y][w] ^ seen_[y][w];
        seen_[y][w] = bits_[y][w];
      }
    }
    seenHeld_[b] = held_[b];
    // Each run of words with a change, from its first changed column to its last.
    for (int w = first; w <= last;) {
      if (changed[w] == 0) {
        ++w;
        continue;
      }
      const int begin = w * kBits + std::countr_zero(changed[w]);
      while (w + 1 <= last && changed[w + 1] != 0) ++w;
      const int end = w * kBits + kBits - std::countl_zero(changed[w]);
      damage.Add({begin, top, end - begin, bottom - top});
      ++w;
    }
  }
}

void LineMask::CarryOut() const {
  if (cleared_) {
    for (int b = 0; b < kBands; ++b) {
      Held& held = held_[b];
      if (held.last < 0) continue;
      for (int y = b * kBandRows; y < std::min(kStageHeight, (b + 1) * kBandRows); ++y) {
        std::fill(bits_[y].begin() + held.first, bits_[y].begin() + held.last + 1, 0);
      }
      held = {};
    }
    cleared_ = false;
  }
  for (const Note& note : notes_) {
    if (note.wipe) {
      const Rect c = Intersect(note.rect, kStageRect);
      if (!c.empty()) Unset(c);
      drawn_.clear();
    } else {
      PaintNow(note.x1, note.y1, note.x2, note.y2);
    }
  }
  notes_.clear();
  drawn_.clear();
}

void LineMask::Hold(int y, int begin, int end) const {
  Held& held = held_[y / kBandRows];
  held.first = std::min(held.first, begin / kBits);
  held.last = std::max(held.last, (end - 1) / kBits);
}

void LineMask::Set(int y, int begin, int end) const {
  Hold(y, begin, end);
  Word* row = bits_[y].data();
  const int first = begin / kBits;
  const int last = (end - 1) / kBits;
  if (first == last) {
    // Most runs of a beam are a pixel or three, within one word.
    row[first] |= (kAll << (begin % kBits)) & (kAll >> (kBits - 1 - (end - 1) % kBits));
    return;
  }
  for (int w = first; w <= last; ++w) row[w] |= Bits(w, begin, end);
}

void LineMask::Unset(const Rect& r) const {
  const int first = r.x / kBits;
  const int last = (r.right() - 1) / kBits;
  std::array<Word, kWordsPerRow> keep;
  for (int w = first; w <= last; ++w) keep[w] = ~Bits(w, r.x, r.right());
  for (int y = r.y; y < r.bottom(); ++y) {
    Word* row = bits_[y].data();
    for (int w = first; w <= last; ++w) row[w] &= keep[w];
  }
}

void LineMask::PaintNow(int x1, int y1, int x2, int y2) const {
  if (std::max(x1, x2) < 0 || std::min(x1, x2) >= kStageWidth || std::max(y1, y2) < 0 ||
      std::min(y1, y2) >= kStageHeight) {
    return;
  }
  // Every end point that reaches here lies within 16 bits of the stage.
  const auto bits = [](int v) { return std::uint64_t{static_cast<std::uint16_t>(v)}; };
  const std::uint64_t key = bits(x1) << 48 | bits(y1) << 32 | bits(x2) << 16 | bits(y2);
  if (std::find(drawn_.begin(), drawn_.end(), key) != drawn_.end()) return;
  drawn_.push_back(key);
  if (x1 == x2) {
    // A column: the crosshair paints dozens of them down the whole stage.
    const int top = std::max(std::min(y1, y2), 0);
    const int bottom = std::min(std::max(y1, y2), kStageHeight - 1) + 1;
    const Word bit = Word{1} << (x1 % kBits);
    for (int y = top; y < bottom; ++y) bits_[y][x1 / kBits] |= bit;
    for (int b = top / kBandRows; b <= (bottom - 1) / kBandRows; ++b) Hold(b * kBandRows, x1, x1 + 1);
    return;
  }
  if (y1 == y2) {
    // A row, as the crosshair's: one run, which the flat way below, counting by the fall,
    // cannot work out.
    Set(y1, std::max(std::min(x1, x2), 0), std::min(std::max(x1, x2), kStageWidth - 1) + 1);
    return;
  }
  // Bresenham's line, both end points included, painted as one run of columns per row.
  const auto run = [this](int y, int from, int to) {
    if (y < 0 || y >= kStageHeight) return;
    from = std::max(from, 0);
    to = std::min(to, kStageWidth - 1);
    if (from <= to) Set(y, from, to + 1);
  };
  const int dx = std::abs(x2 - x1);
  const int fall = std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1;
  const int sy = y1 < y2 ? 1 : -1;
  int error = dx - fall;
  int x = x1;
  int y = y1;
  if (dx > fall) {
    // A flat line: a row's pixels go on while twice the error stays above dx, the error
    // falling by fall a pixel, so their number is worked out once a row rather than
    // stepped through pixel by pixel.
    while (true) {
      const int twice = 2 * error;
      const int more = twice > dx ? (twice - dx + 2 * fall - 1) / (2 * fall) : 0;
      const int ahead = sx > 0 ? x2 - x : x - x2;  // pixels after x up to the end point
      const int last = x + sx * std::min(more, ahead);
      run(y, std::min(x, last), std::max(x, last));
      if (more >= ahead) break;
      error += dx - (more + 1) * fall;
      x = last + sx;
      y += sy;
    }
  } else {
    // A steep one steps to the next row at every pixel, a bit a row: each goes straight
    // into its word, and the columns the line used in a band are held when it leaves the
    // band. Scene 1's beams paint a hundred and twenty such lines a step.
    int band = -1;
    int from = 0;
    int to = 0;
    const auto hold = [&] {
      if (band >= 0) Hold(band * kBandRows, from, to + 1);
    };
    while (true) {
      if (y >= 0 && y < kStageHeight && x >= 0 && x < kStageWidth) {
        bits_[y][x / kBits] |= Word{1} << (x % kBits);
        if (y / kBandRows != band) {
          hold();
          band = y / kBandRows;
          from = to = x;
        } else {
          from = std::min(from, x);
          to = std::max(to, x);
        }
      }
      if (y == y2) break;
      if (2 * error >= -fall) {
        error -= fall;
        x += sx;
      }
      error += dx;
      y += sy;
    }
    hold();
  }
}

}  // namespace animatsiya
