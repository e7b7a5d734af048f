#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "pixels/damage.h"
#include "pixels/geometry.h"

namespace animatsiya {

// The stage pixels that lines have painted and nothing has wiped since: the picture shows
// them black, over whatever the elements show there. Lines and wipes are noted as they
// come and carried out on the one-bit-a-pixel mask only when it is read: at the fast speed
// a display frame holds sixteen steps, and only the lines of the last of them are seen.
class LineMask {
 public:
  using Word = std::uint64_t;
  static constexpr int kWordBits = 64;
  static constexpr int kWordsPerRow = (kStageWidth + kWordBits - 1) / kWordBits;

  // A one-pixel line between two pixels, both ends included, clipped to the stage.
  void Paint(int x1, int y1, int x2, int y2);
  // Lines are gone within r.
  void Wipe(const Rect& r);
  // Every line is gone.
  void Clear();
  // Adds to damage every pixel where a line has come or gone since the last call: a line
  // drawn again where it stood, as the crosshair is while it rests, is no damage.
  void AddDamage(Damage& damage);

  // The bits of row y, column x at bit x % 64 of word x / 64, with every line and wipe
  // noted so far carried out.
  const Word* Row(int y) const {
    if (!notes_.empty() || cleared_) CarryOut();
    return bits_[y].data();
  }

 private:
  static constexpr int kBands = (kStageHeight + Damage::kBandRows - 1) / Damage::kBandRows;

  // A line, or a wipe of a rectangle.
  struct Note {
    bool wipe;
    Rect rect;  // the wipe's
    int x1, y1, x2, y2;  // the line's
  };
  static constexpr std::size_t kMostNotes = 4096;
  void Take(const Note& note);
  void CarryOut() const;
  void PaintNow(int x1, int y1, int x2, int y2) const;
  // Sets columns [begin, end) of row y; clears r.
  void Set(int y, int begin, int end) const;
  void Unset(const Rect& r) const;
  // Notes that lines were painted in row y within columns [begin, end).
  void Hold(int y, int begin, int end) const;

  // Since the mask was last carried out: the notes taken after the last clear, and whether
  // there was one.
  mutable std::vector<Note> notes_;
  mutable bool cleared_ = false;
  // The mask as of the last carrying out; brought up to date whenever it is read.
  mutable std::array<std::array<Word, kWordsPerRow>, kStageHeight> bits_{};
  // Per band of rows, the words that lines were painted in since the last clear.
  struct Held {
    int first = kWordsPerRow;
    int last = -1;
  };
  mutable std::array<Held, kBands> held_{};
  // The mask as AddDamage last saw it, and its words that lines were painted in.
  std::array<std::array<Word, kWordsPerRow>, kStageHeight> seen_{};
  std::array<Held, kBands> seenHeld_{};
  // Lines painted since the last wipe, their pixel end points packed in one word: the
  // beams and the crosshair draw the same pixel line over and over, one twip apart.
  mutable std::vector<std::uint64_t> drawn_;
};

}  // namespace animatsiya
