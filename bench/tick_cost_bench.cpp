// The cost of a frame per scene (its steps and the one present that composes what they
// changed into a window's buffer), of the worst single present and of composing the whole
// stage once, each stated as a multiple of one copy of the stage buffer measured in the
// same run: the least that touching every pixel once can cost on this machine. Prints the
// benchmark's own report and then a table: figure, target, measured, pass or fail.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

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

// A window's buffer of the stage's size, which a present composes into.
struct Window {
  std::vector<Pixel> pixels = std::vector<Pixel>(static_cast<size_t>(kStageWidth) * kStageHeight);
  PixelTarget target{reinterpret_cast<std::uint8_t*>(pixels.data()),
                     kStageWidth * static_cast<std::ptrdiff_t>(sizeof(Pixel)),
                     kStageWidth,
                     kStageHeight,
                     PixelOrder::Argb32,
                     0,
                     0,
                     1};

  void Present(Stage& stage) {
    for (const Rect& r : stage.TakeDamage()) stage.Compose(r, target);
    benchmark::ClobberMemory();
  }
};

void StageCopy(benchmark::State& state) {
  Window from;
  Window to;
  for (auto _ : state) {
    std::memcpy(to.pixels.data(), from.pixels.data(), from.pixels.size() * sizeof(Pixel));
    benchmark::DoNotOptimize(to.pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(StageCopy);

void FullComposition(benchmark::State& state) {
  Animation animation{kSceneSteps};
  Started(animation, 1);
  Window window;
  for (auto _ : state) {
    animation.stage().Compose(kStageRect, window.target);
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

// The worst single present: after each frame of every scene at either speed, and the first
// after a switch from every other scene. Each present is timed on this thread's CPU clock
// in several identical runs (the seed is fixed) and its least time kept, so that what the
// machine does meanwhile does not count against it.
struct Worst {
  double ns = 0;
  std::string where;
};
void Consider(Worst& worst, const std::vector<double>& least, const std::string& what) {
  const auto it = std::max_element(least.begin(), least.end());
  if (it == least.end() || *it <= worst.ns) return;
  worst = {*it, what + ", present " + std::to_string(it - least.begin() + 1)};
}
Worst WorstPresent() {
  constexpr int kRuns = 9;
  Worst worst;
  for (int scene = 1; scene <= 6; ++scene) {
    for (const int ticksPerFrame : {1, kFastTicks}) {
      std::vector<double> least(static_cast<size_t>(kLoopTicks[scene] / ticksPerFrame), 1e18);
      for (int run = 0; run < kRuns; ++run) {
        Animation animation{kSceneSteps};
        Started(animation, scene);
        Window window;
        window.Present(animation.stage());
        for (double& best : least) {
          for (int i = 0; i < ticksPerFrame; ++i) animation.Tick();
          const double start = ThreadNs();
          window.Present(animation.stage());
          best = std::min(best, ThreadNs() - start);
        }
      }
      Consider(worst, least, "scene " + std::to_string(scene) + ", " + std::to_string(ticksPerFrame) +
                                 " ticks a frame");
    }
  }
  // A switch from each scene to each other, after a stretch of the first: the command and
  // the first fast frame of the new scene in one present.
  std::vector<double> least(36, 1e18);
  for (int run = 0; run < kRuns; ++run) {
    Animation animation{kSceneSteps};
    Started(animation, 1);
    Window window;
    for (int from = 1; from <= 6; ++from) {
      for (int to = 1; to <= 6; ++to) {
        animation.ChooseScene(from);
        for (int i = 0; i < 100; ++i) animation.Tick();
        window.Present(animation.stage());
        animation.ChooseScene(to);
        for (int i = 0; i < kFastTicks; ++i) animation.Tick();
        const double start = ThreadNs();
        window.Present(animation.stage());
        double& best = least[static_cast<size_t>((from - 1) * 6 + to - 1)];
        best = std::min(best, ThreadNs() - start);
      }
    }
  }
  const auto it = std::max_element(least.begin(), least.end());
  if (*it > worst.ns) {
    const int at = static_cast<int>(it - least.begin());
    worst = {*it, "the switch from scene " + std::to_string(at / 6 + 1) + " to " + std::to_string(at % 6 + 1)};
  }
  return worst;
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

// Measured as a multiple of the copy, with the time itself beside it.
void Row(const std::string& figure, double limit, double ns, double copyNs) {
  char target[32];
  std::snprintf(target, sizeof target, "<= %.2f x copy", limit);
  const double ratio = ns / copyNs;
  std::printf("%-36s %-16s %6.2f x copy %-6s (%.1f us)\n", figure.c_str(), target, ratio,
              ratio <= limit ? "pass" : "FAIL", ns / 1e3);
}

}  // namespace
}  // namespace animatsiya

int main(int argc, char** argv) {
  using namespace animatsiya;
  benchmark::Initialize(&argc, argv);
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  const double copy = cpuNs["StageCopy"];
  std::printf("\n%-36s %-16s %-13s %s\n", "figure", "target", "measured", "result");
  std::printf("%-36s %-16s %6.2f x copy %-6s (%.1f us)\n", "copy of the stage buffer",
              "(reference)", 1.0, "", copy / 1e3);
  Row("full-stage composition", 2, cpuNs["FullComposition"], copy);
  for (const int ticksPerFrame : {1, kFastTicks}) {
    double worst = 0;
    int worstScene = 0;
    for (int scene = 1; scene <= 6; ++scene) {
      const double frame = cpuNs["Frames/" + std::to_string(scene) + "/" + std::to_string(ticksPerFrame)] *
                           ticksPerFrame / kLoopTicks[scene];
      if (frame > worst) {
        worst = frame;
        worstScene = scene;
      }
    }
    Row(ticksPerFrame == 1 ? "normal frame (1 step + present), scene " + std::to_string(worstScene)
                           : "fast frame (16 steps + present), scene " + std::to_string(worstScene),
        ticksPerFrame == 1 ? 0.25 : 1.5, worst, copy);
  }
  const Worst worst = WorstPresent();
  Row("worst single present, any scene", 1, worst.ns, copy);
  std::printf("(CPU time of this thread; frames are the mean over whole loops of the costliest "
              "scene; the worst present, %s, is the least of 9 identical runs)\n",
              worst.where.c_str());
  return 0;
}
