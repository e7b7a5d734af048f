// The cost of a present, each scene's mean and the worst of any scene, against a copy of
// exactly the bytes it writes, measured in the same run: the least that writing those
// pixels can cost on this machine, whatever its caches. At both whole factors and in both
// pixel orders, the window's and the page's. Beside them, for comparison between
// revisions, a frame (its steps and the one present after them) in the costliest scene and
// a full composition of the stage, against one copy of the stage buffer. Prints the
// benchmark's own report and then a table: figure, target, measured, pass or fail.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "app/animation.h"
#include "pixels/pixel_target.h"
#include "scenes/scenes.h"

namespace animatsiya {
namespace {

// Ticks in whole loops of each scene; scene 1's saucers line up again after 17160, and
// scene 2 has no loop.
constexpr int kLoopTicks[] = {0, 17160, 2000, 291 * 4, 211 * 6, 211 * 6, 71 * 20};
// Ticks a display frame holds at the fast speed.
constexpr int kFastTicks = 16;

std::map<std::string, double> cpuNs;

double ThreadNs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

Animation& Started(Animation& animation, int scene) {
  animation.random().UseFixedSeed(1);
  animation.Start();
  animation.ChooseScene(scene);
  return animation;
}

// A window's buffer of the stage's size times k in the given order, as the window's
// presenters and the page hand it out; a present composes into it.
class Window {
 public:
  explicit Window(PixelOrder order = PixelOrder::Argb32, int k = 1)
      : pixels_(static_cast<size_t>(kStageWidth) * k * kStageHeight * k),
        target_{reinterpret_cast<std::uint8_t*>(pixels_.data()),
                kStageWidth * k * static_cast<std::ptrdiff_t>(sizeof(Pixel)),
                kStageWidth * k,
                kStageHeight * k,
                order,
                0,
                0,
                k} {}

  // The stage's damage composed into this buffer; gives back the rectangles it composed.
  std::vector<Rect> Present(Stage& stage) {
    std::vector<Rect> rects = stage.TakeDamage();
    for (const Rect& r : rects) stage.Compose(r, target_);
    benchmark::ClobberMemory();
    return rects;
  }

  // Copies the device pixels of each rectangle, row by row, from a buffer of the same
  // layout: the bytes a present of those rectangles writes, and no others.
  void CopyFrom(const Window& from, const std::vector<Rect>& rects) {
    ForEachDeviceRow(rects, [&](std::ptrdiff_t offset, std::size_t bytes) {
      std::memcpy(target_.pixels + offset, from.target_.pixels + offset, bytes);
    });
    benchmark::ClobberMemory();
  }

  // The window system reads what a present wrote before the next present writes there
  // again, so a window's present finds its bytes no longer in this core's cache, as a
  // buffer that only this loop touched would be: the device rows of the rectangles are
  // flushed from it after every present and every copy alike. Without this the rows
  // measure a buffer that no window has, and they move with the size of the cache.
  void HandOver(const std::vector<Rect>& rects) {
#if defined(__SSE2__)
    constexpr std::uintptr_t kLine = 64;
    ForEachDeviceRow(rects, [&](std::ptrdiff_t offset, std::size_t bytes) {
      const auto first = reinterpret_cast<std::uintptr_t>(target_.pixels + offset);
      for (std::uintptr_t at = first & ~(kLine - 1); at < first + bytes; at += kLine) {
        _mm_clflush(reinterpret_cast<const void*>(at));
      }
    });
    _mm_mfence();
#else
    (void)rects;
#endif
  }

  Pixel* data() { return pixels_.data(); }
  size_t size() const { return pixels_.size(); }
  const PixelTarget& target() const { return target_; }

 private:
  // Calls each(offset, bytes) for every device row of each rectangle: where the row's
  // pixels start in the buffer, and how many bytes they take.
  template <class Each>
  void ForEachDeviceRow(const std::vector<Rect>& rects, Each each) const {
    const int k = target_.factor;
    for (const Rect& r : rects) {
      const std::ptrdiff_t first = r.y * k * target_.pitch + r.x * k * static_cast<std::ptrdiff_t>(sizeof(Pixel));
      const std::size_t bytes = static_cast<std::size_t>(r.width) * k * sizeof(Pixel);
      for (int row = 0; row < r.height * k; ++row) each(first + row * target_.pitch, bytes);
    }
  }

  std::vector<Pixel> pixels_;
  PixelTarget target_;
};

void StageCopy(benchmark::State& state) {
  Window from;
  Window to;
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * sizeof(Pixel));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(StageCopy);

void FullComposition(benchmark::State& state) {
  Animation animation{kSceneSteps};
  Started(animation, 1);
  Window window;
  for (auto _ : state) {
    animation.stage().Compose(kStageRect, window.target());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(FullComposition);

// Frames of a scene over whole loops: each frame its ticks and one present.
void Frames(benchmark::State& state) {
  const int scene = static_cast<int>(state.range(0));
  const int ticksPerFrame = static_cast<int>(state.range(1));
  Animation animation{kSceneSteps};
  Started(animation, scene);
  Window window;
  window.Present(animation.stage());
  for (auto _ : state) {
    for (int t = 0; t < kLoopTicks[scene]; t += ticksPerFrame) {
      for (int i = 0; i < ticksPerFrame; ++i) animation.Tick();
      window.Present(animation.stage());
    }
  }
  state.SetItemsProcessed(state.iterations() * kLoopTicks[scene] / ticksPerFrame);
}
BENCHMARK(Frames)->ArgsProduct({benchmark::CreateDenseRange(1, 6, 1), {1, kFastTicks}})
    ->Unit(benchmark::kMillisecond);

// The presents of a window in one layout, each against a copy of the bytes it writes. Each
// present, and then the copy of its rectangles, is timed on this thread's CPU clock in
// several identical runs (the seed is fixed) and its least time kept, so that what the
// machine does meanwhile does not count against it.
struct Layout {
  PixelOrder order;
  int k;
  const char* name;
};
constexpr Layout kLayouts[] = {{PixelOrder::Argb32, 1, "k=1 Argb32"},
                               {PixelOrder::Rgba8, 1, "k=1 Rgba8"},
                               {PixelOrder::Argb32, 2, "k=2 Argb32"},
                               {PixelOrder::Rgba8, 2, "k=2 Rgba8"}};
constexpr int kRuns = 9;

// What reading the clock itself costs: the least of many empty intervals, taken off each
// measured one, since a present of a few small rectangles takes hardly longer.
double ClockNs() {
  double least = 1e18;
  for (int i = 0; i < 1000; ++i) {
    const double start = ThreadNs();
    least = std::min(least, ThreadNs() - start);
  }
  return least;
}
const double clockNs = ClockNs();

double Since(double start) { return std::max(0.0, ThreadNs() - start - clockNs); }

// One present's least time over the runs and the least time of copying the bytes it wrote.
struct Least {
  double present = 1e18;
  double copy = 1e18;
};

// A window of the layout, and two buffers of the same layout for the copy.
struct Windows {
  explicit Windows(const Layout& layout)
      : window(layout.order, layout.k), from(layout.order, layout.k), to(layout.order, layout.k) {}
  Window window;
  Window from;
  Window to;

  void Time(Stage& stage, Least& least) {
    const double start = ThreadNs();
    const std::vector<Rect> rects = window.Present(stage);
    least.present = std::min(least.present, Since(start));
    window.HandOver(rects);
    const double copyStart = ThreadNs();
    to.CopyFrom(from, rects);
    least.copy = std::min(least.copy, Since(copyStart));
    to.HandOver(rects);
  }
};

// Every present over whole loops of a scene at the given ticks a frame.
std::vector<Least> TimeLoops(const Layout& layout, int scene, int ticksPerFrame) {
  std::vector<Least> least(static_cast<size_t>(kLoopTicks[scene] / ticksPerFrame));
  Windows windows(layout);
  for (int run = 0; run < kRuns; ++run) {
    Animation animation{kSceneSteps};
    Started(animation, scene);
    windows.window.Present(animation.stage());
    for (Least& each : least) {
      for (int i = 0; i < ticksPerFrame; ++i) animation.Tick();
      windows.Time(animation.stage(), each);
    }
  }
  return least;
}

// A switch from each scene to each other, after a stretch of the first: the command and
// the first fast frame of the new scene in one present.
std::vector<Least> TimeSwitches(const Layout& layout) {
  std::vector<Least> least(36);
  Windows windows(layout);
  for (int run = 0; run < kRuns; ++run) {
    Animation animation{kSceneSteps};
    Started(animation, 1);
    for (int from = 1; from <= 6; ++from) {
      for (int to = 1; to <= 6; ++to) {
        animation.ChooseScene(from);
        for (int i = 0; i < 100; ++i) animation.Tick();
        windows.window.Present(animation.stage());
        animation.ChooseScene(to);
        for (int i = 0; i < kFastTicks; ++i) animation.Tick();
        windows.Time(animation.stage(), least[static_cast<size_t>((from - 1) * 6 + to - 1)]);
      }
    }
  }
  return least;
}

// Each scene's presents at both speeds summed, and the single costliest present of all.
struct Sum {
  double present = 0;
  double copy = 0;
  int presents = 0;
};
struct PresentCosts {
  Sum scenes[7];  // by scene
  Least worst{0, 0};
  std::string worstWhere;

  void Consider(const std::vector<Least>& least, const std::string& what) {
    for (size_t i = 0; i < least.size(); ++i) {
      if (least[i].present <= worst.present) continue;
      worst = least[i];
      worstWhere = what + (least.size() > 1 ? ", present " + std::to_string(i + 1) : "");
    }
  }
};

PresentCosts MeasurePresents(const Layout& layout) {
  PresentCosts costs;
  for (int scene = 1; scene <= 6; ++scene) {
    for (const int ticksPerFrame : {1, kFastTicks}) {
      const std::vector<Least> least = TimeLoops(layout, scene, ticksPerFrame);
      Sum& sum = costs.scenes[scene];
      for (const Least& each : least) {
        sum.present += each.present;
        sum.copy += each.copy;
      }
      sum.presents += static_cast<int>(least.size());
      costs.Consider(least, "scene " + std::to_string(scene) + ", " +
                                (ticksPerFrame == 1 ? "1 tick" : std::to_string(ticksPerFrame) + " ticks") +
                                " a frame");
    }
  }
  const std::vector<Least> switches = TimeSwitches(layout);
  for (size_t i = 0; i < switches.size(); ++i) {
    costs.Consider({switches[i]}, "the switch from scene " + std::to_string(i / 6 + 1) + " to " +
                                      std::to_string(i % 6 + 1));
  }
  return costs;
}

class Collector : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      std::string name = run.run_name.function_name;
      if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
      cpuNs[name] = run.GetAdjustedCPUTime() * (run.time_unit == benchmark::kMillisecond ? 1e6 : 1.0);
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

// Measured as a multiple of a copy, with the times themselves beside it; no limit for a
// figure shown only to compare.
void Row(const std::string& figure, double limit, double ns, double copyNs, const char* copyName = nullptr) {
  char target[32] = "(to compare)";
  if (limit > 0) std::snprintf(target, sizeof target, "<= %.2f x copy", limit);
  const double ratio = ns / copyNs;
  const char* result = limit <= 0 ? "" : ratio <= limit ? "pass" : "FAIL";
  std::printf("%-52s %-16s %6.2f x copy %-6s (%.2f us", figure.c_str(), target, ratio, result, ns / 1e3);
  if (copyName != nullptr) std::printf("; %s %.2f us", copyName, copyNs / 1e3);
  std::printf(")\n");
}

void PresentRows(const Layout& layout) {
  const PresentCosts costs = MeasurePresents(layout);
  for (int scene = 1; scene <= 6; ++scene) {
    const Sum& sum = costs.scenes[scene];
    Row("mean present, scene " + std::to_string(scene) + ", " + layout.name + " / bytes it writes", 2,
        sum.present / sum.presents, sum.copy / sum.presents, "the copy");
  }
  Row(std::string("worst present, ") + layout.name + " / bytes it writes", 2, costs.worst.present,
      costs.worst.copy, "the copy");
  std::printf("(the worst present at %s: %s)\n", layout.name, costs.worstWhere.c_str());
}

}  // namespace
}  // namespace animatsiya

// tick_cost_bench [--layouts=TEXT] [the benchmark library's flags]: with --layouts, the
// presents only of the layouts whose name holds TEXT, as "k=2" or "Rgba8".
int main(int argc, char** argv) {
  using namespace animatsiya;
  benchmark::Initialize(&argc, argv);
  std::string only;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--layouts=", 0) != 0) {
      std::fprintf(stderr, "tick_cost_bench: unknown argument '%s'\n", argv[i]);
      return 2;
    }
    only = arg.substr(std::strlen("--layouts="));
  }
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  std::printf("\n%-52s %-16s %-13s %s\n", "figure", "target", "measured", "result");
  // The rows against the stage copy, of what --benchmark_filter left to run.
  const double copy = cpuNs.count("StageCopy") != 0 ? cpuNs["StageCopy"] : 0;
  if (copy > 0) Row("copy of the stage buffer", 0, copy, copy);
  if (copy > 0 && cpuNs.count("FullComposition") != 0) {
    Row("full-stage composition", 2, cpuNs["FullComposition"], copy);
  }
  for (const int ticksPerFrame : {1, kFastTicks}) {
    double worst = 0;
    int worstScene = 0;
    for (int scene = 1; scene <= 6; ++scene) {
      const auto measured = cpuNs.find("Frames/" + std::to_string(scene) + "/" + std::to_string(ticksPerFrame));
      if (measured == cpuNs.end()) continue;
      const double frame = measured->second * ticksPerFrame / kLoopTicks[scene];
      if (frame > worst) {
        worst = frame;
        worstScene = scene;
      }
    }
    if (copy <= 0 || worstScene == 0) continue;
    Row(ticksPerFrame == 1 ? "normal frame (1 step + present), scene " + std::to_string(worstScene)
                           : "fast frame (16 steps + present), scene " + std::to_string(worstScene),
        0, worst, copy);
  }
  for (const Layout& layout : kLayouts) {
    if (std::string(layout.name).find(only) != std::string::npos) PresentRows(layout);
  }
  std::printf("(CPU time of this thread; frames are the mean over whole loops of the costliest "
              "scene; a present's figures are the least of %d identical runs, over whole loops "
              "of the scene at either speed, less %.0f ns for reading the clock)\n",
              kRuns, clockNs);
  return 0;
}
