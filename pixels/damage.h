#pragma once

#include <array>
#include <vector>

#include "pixels/geometry.h"

namespace animatsiya {

// Stage pixels to compose and show again, kept per band of eight rows as a few runs of
// columns, each with the rows it holds in the band. A rectangle adds in a step per band, no
// pixel lies in two of the rectangles it gives, and a beam's diagonal comes out as a few
// dozen rectangles rather than one a row.
class Damage {
 public:
  static constexpr int kBandRows = 8;

  // r is clipped to the stage.
  void Add(const Rect& r);
  void Clear();
  bool empty() const { return top_ >= bottom_; }

  // Disjoint rectangles that hold every damaged pixel, from the top down; runs of the same
  // columns that meet from band to band go down as one rectangle.
  std::vector<Rect> Rects() const;

 private:
  static constexpr int kBands = (kStageHeight + kBandRows - 1) / kBandRows;
  // More runs in a band than this and the two nearest become one: a few pixels more to
  // compose, far fewer rectangles to send.
  static constexpr int kMostRuns = 4;
  struct Run {
    short begin;  // columns
    short end;
    short top;  // rows, within the band
    short bottom;
  };
  static Rect RectOf(const Run& run) {
    return {run.begin, run.top, run.end - run.begin, run.bottom - run.top};
  }
  struct Band {
    int count = 0;
    std::array<Run, kMostRuns> runs{};  // sorted, apart from each other
  };
  // The runs that the new one meets, and the two nearest where there are too many, become
  // one run over all their rows.
  static void AddRun(Band& band, Run run);

  std::array<Band, kBands> bands_{};
  int top_ = kBands;  // the bands in use
  int bottom_ = 0;
};

}  // namespace animatsiya
