/*
 * Keeps damaged stage pixels as sorted column runs per eight-row band and turns them back into
 * rectangles. Add clips a rectangle and gives each band it crosses one run, with rows clipped to
 * that band; AddRun merges, inserts, or joins the two nearest runs when a band is full. Rects
 * reads the bands in use from the top, and Clear resets just those bands.
 */
#include "pixels/damage.h"

#include <algorithm>

namespace animatsiya {

namespace {

void Join(auto& into, const auto& run) {
  into.begin = std::min(into.begin, run.begin);
  into.end = std::max(into.end, run.end);
  into.top = std::min(into.top, run.top);
  into.bottom = std::max(into.bottom, run.bottom);
}

}  // namespace

void Damage::AddRun(Band& band, Run run) {
  Run* runs = band.runs.data();
  const int count = band.count;
  int at = 0;
  while (at < count && runs[at].end < run.begin) ++at;
  if (at < count && runs[at].begin <= run.end) {
    // It meets run at, which takes in the runs it then reaches.
    Join(runs[at], run);
    int next = at + 1;
    while (next < count && runs[next].begin <= runs[at].end) Join(runs[at], runs[next++]);
    if (next > at + 1) std::copy(runs + next, runs + count, runs + at + 1);
    band.count = count - (next - at - 1);
    return;
  }
  if (count < kMostRuns) {
    std::copy_backward(runs + at, runs + count, runs + count + 1);
    runs[at] = run;
    band.count = count + 1;
    return;
  }
  // Full band example: runs [0,10) [20,30) [40,50) [60,70) plus new [33,35) leave gaps 10, 3, 5,
  // 10, so [20,30) and [33,35) join as [20,35) and count stays at kMostRuns.
  std::array<Run, kMostRuns + 1> all;
  std::copy(runs, runs + at, all.begin());
  all[at] = run;
  std::copy(runs + at, runs + count, all.begin() + at + 1);
  int nearest = 0;
  for (int i = 1; i < kMostRuns; ++i) {
    if (all[i + 1].begin - all[i].end < all[nearest + 1].begin - all[nearest].end) nearest = i;
  }
  Join(all[nearest], all[nearest + 1]);
  std::copy(all.begin() + nearest + 2, all.end(), all.begin() + nearest + 1);
  std::copy(all.begin(), all.begin() + kMostRuns, runs);
}

void Damage::Add(const Rect& r) {
  const Rect c = Intersect(r, kStageRect);
  if (c.empty()) return;
  // A rectangle at y 5, height 10 gives band 0 rows 5 to 8 and band 1 rows 8 to 15, in stage rows.
  const int first = c.y / kBandRows;
  const int last = (c.bottom() - 1) / kBandRows;
  for (int b = first; b <= last; ++b) {
    const int top = std::max(c.y, b * kBandRows);
    const int bottom = std::min(c.bottom(), (b + 1) * kBandRows);
    AddRun(bands_[b], {static_cast<short>(c.x), static_cast<short>(c.right()),
                       static_cast<short>(top), static_cast<short>(bottom)});
  }
  top_ = std::min(top_, first);
  bottom_ = std::max(bottom_, last + 1);
}

void Damage::Clear() {
  // Only bands that Add has touched can hold runs.
  for (int b = top_; b < bottom_; ++b) bands_[b].count = 0;
  top_ = kBands;
  bottom_ = 0;
}

std::vector<Rect> Damage::Rects() const {
  std::vector<Rect> rects;
  // The rectangles that the band above ended, which this band may carry on.
  std::array<size_t, kMostRuns> open{};
  int openCount = 0;
  for (int b = top_; b < bottom_; ++b) {
    const Band& band = bands_[b];
    std::array<size_t, kMostRuns> next{};
    for (int i = 0; i < band.count; ++i) {
      const Rect run = RectOf(band.runs[i]);
      const auto same = std::find_if(open.begin(), open.begin() + openCount, [&](size_t r) {
        // Extends only a rectangle with the same columns ending exactly at this run's top, so a
        // gap in rows starts a new one.
        return rects[r].x == run.x && rects[r].width == run.width && rects[r].bottom() == run.y;
      });
      if (same != open.begin() + openCount) {
        rects[*same].height += run.height;
        next[i] = *same;
      } else {
        next[i] = rects.size();
        rects.push_back(run);
      }
    }
    open = next;
    openCount = band.count;
  }
  return rects;
}

}  // namespace animatsiya
