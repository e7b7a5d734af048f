#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "pixels/damage.h"
#include "pixels/geometry.h"

namespace animatsiya {

// The stage pixels that lines have painted and nothing has wiped since: the picture shows
// them black, over whatever the elements show there. One bit a pixel.
class LineMask {
 public:
  using Word = std::uint64_t;
  static constexpr int kWordBits = 64;
  static constexpr int kWordsPerRow = (kStageWidth + kWordBits - 1) / kWordBits;

  // A one-pixel line between two pixels, both ends included, clipped to the stage.
  void Paint(int x1, int y1, int x2, int y2);
  // Lines are gone within r.
  void Wipe(const Rect& r);
  // Every line is gone; where they stood joins damage.
  void Clear(Damage& damage);
  // Adds where lines may stand to damage: every pixel painted since the last clear, those
  // a wipe has taken since included.
  void AddStanding(Damage& damage) const;

  // The bits of row y, column x at bit x % 64 of word x / 64.
  const Word* Row(int y) const { return bits_[y].data(); }

 private:
  // Sets columns [begin, end) of row y.
  void Set(int y, int begin, int end);
  void Unset(const Rect& r);

  std::array<std::array<Word, kWordsPerRow>, kStageHeight> bits_{};
  // Where lines may stand: the columns apart, joined where they meet, since the crosshair
  // paints dozens down the whole stage side by side; the other lines per band of rows.
  Damage standing_;
  std::vector<Rect> columns_;
  // Lines painted since the last wipe or clear, their pixel end points packed in one word:
  // the beams and the crosshair draw the same pixel line over and over, one twip apart.
  std::vector<std::uint64_t> painted_;
  std::vector<Rect> paintedColumns_;  // the columns among them, each joined with its repeats
};

}  // namespace animatsiya
