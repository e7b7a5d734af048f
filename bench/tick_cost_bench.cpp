// The cost of one tick (a scene step and the repaint after it) per scene and of composing
// the whole stage once, each stated as a multiple of one copy of the stage buffer measured
// in the same run: the least that touching every pixel once can cost on this machine.
// Prints the benchmark's own report and then a table: figure, target, measured, pass or
// fail.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "app/animation.h"

namespace animatsiya {
namespace {

// Ticks in whole loops of each scene; scene 1's saucers line up again after 17160, and
// scene 2 has no loop.
constexpr int kLoopTicks[] = {0, 17160, 2000, 291 * 4, 211 * 6, 211 * 6, 71 * 20};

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

void StageCopy(benchmark::State& state) {
  Animation animation;
  Started(animation, 1);
  const auto& from = animation.stage().picture().pixels;
  std::vector<Pixel> to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * sizeof(Pixel));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(StageCopy);

void FullComposition(benchmark::State& state) {
  Animation animation;
  Started(animation, 1);
  for (auto _ : state) {
    animation.stage().ComposeAll();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(FullComposition);

void Tick(benchmark::State& state) {
  const int scene = static_cast<int>(state.range(0));
  Animation animation;
  Started(animation, scene);
  for (auto _ : state) {
    for (int t = 0; t < kLoopTicks[scene]; ++t) {
      animation.Tick();
      animation.stage().TakeDamage();
    }
  }
  state.SetItemsProcessed(state.iterations() * kLoopTicks[scene]);
}
BENCHMARK(Tick)->DenseRange(1, 6)->Unit(benchmark::kMillisecond);

// The worst single tick of a scene, over whole loops. Each tick is timed on this thread's
// CPU clock in several identical runs (the seed is fixed) and its least time kept, so
// that what the machine does meanwhile does not count against it.
struct Worst {
  double ns = 0;
  int tick = 0;  // counted from 1 after the scene was chosen
};
Worst WorstTick(int scene) {
  constexpr int kRuns = 9;
  std::vector<double> least(kLoopTicks[scene], 1e18);
  for (int run = 0; run < kRuns; ++run) {
    Animation animation;
    Started(animation, scene);
    for (int t = 0; t < kLoopTicks[scene]; ++t) {
      const double start = ThreadNs();
      animation.Tick();
      animation.stage().TakeDamage();
      least[t] = std::min(least[t], ThreadNs() - start);
    }
  }
  const auto worst = std::max_element(least.begin(), least.end());
  return {*worst, static_cast<int>(worst - least.begin()) + 1};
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
  Worst worst;
  int worstScene = 0;
  for (int scene = 1; scene <= 6; ++scene) {
    const double mean = cpuNs["Tick/" + std::to_string(scene)] / kLoopTicks[scene];
    Row("mean tick, scene " + std::to_string(scene), 0.25, mean, copy);
    const Worst of = WorstTick(scene);
    if (of.ns > worst.ns) {
      worst = of;
      worstScene = scene;
    }
  }
  Row("worst single tick, any scene", 1, worst.ns, copy);
  std::printf("(CPU time of this thread; the worst tick, tick %d of scene %d, is the least of 9 "
              "identical runs)\n",
              worst.tick, worstScene);
  return 0;
}
