// The page's side inside the module: what Form1 and Timer1 do in the window. The script
// calls these on every animation frame and menu click with performance.now(); a present
// composes what changed straight into the canvas's pixels, here in the module's memory, and
// the script puts those rectangles.
#include <emscripten/emscripten.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/player.h"
#include "pixels/pixel_target.h"
#include "scenes/scenes.h"

namespace animatsiya {
namespace {

Player::Time FromMs(double ms) {
  return Player::Time(static_cast<std::int64_t>(std::llround(ms * 1000.0)));
}

class Page {
 public:
  Page(std::optional<std::uint64_t> seed, double nowMs) {
    if (seed) player_.animation().random().UseFixedSeed(*seed);
    player_.Start(FromMs(nowMs));
  }

  Player& player() { return player_; }

  // Composes what changed since the last call, the whole stage the first time, into the
  // canvas's pixels; rects() then says where.
  int Present() {
    Stage& stage = player_.animation().stage();
    rects_ = stage.TakeDamage();
    for (const Rect& r : rects_) stage.Compose(r, target_);
    return static_cast<int>(rects_.size());
  }
  const std::vector<Rect>& rects() const { return rects_; }
  const std::uint8_t* pixels() const { return target_.pixels; }

 private:
  Player player_{kSceneSteps};
  std::vector<Pixel> canvas_ = std::vector<Pixel>(static_cast<size_t>(kStageWidth) * kStageHeight);
  const PixelTarget target_{reinterpret_cast<std::uint8_t*>(canvas_.data()),
                            kStageWidth * static_cast<std::ptrdiff_t>(sizeof(Pixel)),
                            kStageWidth,
                            kStageHeight,
                            PixelOrder::Rgba8};
  std::vector<Rect> rects_;
};

Page* page = nullptr;

// The script reads the rectangles as four 32-bit integers each.
static_assert(sizeof(Rect) == 4 * sizeof(std::int32_t));

}  // namespace
}  // namespace animatsiya

using animatsiya::page;

extern "C" {

// A seed splits into two 32-bit halves, since the script's numbers hold 53 bits.
EMSCRIPTEN_KEEPALIVE void animatsiya_start(int seeded, std::uint32_t seedHigh,
                                           std::uint32_t seedLow, double nowMs) {
  std::optional<std::uint64_t> seed;
  if (seeded != 0) seed = (std::uint64_t{seedHigh} << 32) | seedLow;
  delete page;
  page = new animatsiya::Page(seed, nowMs);
}

EMSCRIPTEN_KEEPALIVE int animatsiya_run_due_ticks(double nowMs) {
  return page->player().RunDueTicks(animatsiya::FromMs(nowMs));
}

EMSCRIPTEN_KEEPALIVE void animatsiya_choose_scene(int k, double nowMs) {
  page->player().ChooseScene(k, animatsiya::FromMs(nowMs));
}

EMSCRIPTEN_KEEPALIVE void animatsiya_choose_speed(int fast, double nowMs) {
  page->player().ChooseSpeed(fast != 0 ? animatsiya::Speed::Fast : animatsiya::Speed::Normal,
                             animatsiya::FromMs(nowMs));
}

// How many rectangles to put; they stand at animatsiya_rects() as x, y, width, height.
EMSCRIPTEN_KEEPALIVE int animatsiya_present() { return page->Present(); }

EMSCRIPTEN_KEEPALIVE const animatsiya::Rect* animatsiya_rects() { return page->rects().data(); }

// The stage as the canvas takes it, R, G, B, A, current wherever a present has been.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* animatsiya_pixels() { return page->pixels(); }

EMSCRIPTEN_KEEPALIVE double animatsiya_ticks() {
  return static_cast<double>(page->player().ticks());
}

EMSCRIPTEN_KEEPALIVE int animatsiya_scene() {
  return page->player().animation().state().currentScene;
}

EMSCRIPTEN_KEEPALIVE int animatsiya_interval() { return page->player().intervalMs(); }

}  // extern "C"
