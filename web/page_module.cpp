// The page's side inside the module: what Form1 and Timer1 do in the window. The script
// calls these on every animation frame and menu click with performance.now(); a present
// composes what changed straight into the canvas's pixels, here in the module's memory, and
// the script puts those rectangles. Where the stage stands, and at which factor it is
// composed, follows the screen (pixels/stage_layout.h).
#include <emscripten/emscripten.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/player.h"
#include "pixels/pixel_target.h"
#include "pixels/stage_layout.h"
#include "scenes/scenes.h"

namespace animatsiya {
namespace {

// The most device pixels per stage pixel the canvas is composed at. Its pixels at that
// factor are set aside at the start in the module's memory, which never grows
// (web/CMakeLists.txt), so that the script's view of them stays valid.
constexpr int kMostComposeFactor = ANIMATSIYA_PAGE_MOST_COMPOSE_FACTOR;
constexpr std::size_t kCanvasPixels = static_cast<std::size_t>(kStageWidth) * kStageHeight *
                                      kMostComposeFactor * kMostComposeFactor;
// The rest of the module, its pictures, stage, stack and data, takes well under this.
constexpr std::size_t kRestOfModuleBytes = std::size_t{4} << 20;
static_assert(kCanvasPixels * sizeof(Pixel) + kRestOfModuleBytes <=
                  std::size_t{ANIMATSIYA_PAGE_MEMORY_MB} << 20,
              "the module's memory does not hold the canvas at the most factor");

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

  // Lays the stage out in the room; from the next present the canvas is composed at the
  // layout's factor, the whole stage at once if the factor changed.
  const StageLayout& LayOut(const Rect& room, double density) {
    layout_ = LayOutStage(room, density, {kStageWidth, kStageHeight}, StageScaling::Canvas,
                          kMostComposeFactor);
    const int k = layout_.composeFactor;
    if (k != target_.factor) {
      target_ = CanvasAt(k);
      whole_ = true;
    }
    return layout_;
  }

  // Composes what changed since the last call, the whole stage the first time and after a
  // change of factor, into the canvas's pixels; rects() then says where, in stage pixels.
  int Present() {
    Stage& stage = player_.animation().stage();
    rects_ = stage.TakeDamage();
    if (whole_) rects_ = {kStageRect};
    whole_ = false;
    for (const Rect& r : rects_) stage.Compose(r, target_);
    return static_cast<int>(rects_.size());
  }
  const std::vector<Rect>& rects() const { return rects_; }
  const std::uint8_t* pixels() const { return target_.pixels; }

 private:
  // The canvas's pixels as the stage at factor k, in the page's order.
  PixelTarget CanvasAt(int k) const {
    return {reinterpret_cast<std::uint8_t*>(canvas_.get()),
            static_cast<std::ptrdiff_t>(kStageWidth) * k * static_cast<std::ptrdiff_t>(sizeof(Pixel)),
            kStageWidth * k,
            kStageHeight * k,
            PixelOrder::Rgba8,
            0,
            0,
            k};
  }

  Player player_{kSceneSteps};
  // Left as the module's memory starts, untouched, until a factor needs it.
  std::unique_ptr<Pixel[]> canvas_{new Pixel[kCanvasPixels]};
  PixelTarget target_ = CanvasAt(1);  // after canvas_, which it points into
  StageLayout layout_;
  std::vector<Rect> rects_;
  bool whole_ = true;
};

Page* page = nullptr;

// The script reads the rectangles as four 32-bit integers each, and a layout as five.
static_assert(sizeof(Rect) == 4 * sizeof(std::int32_t));
static_assert(sizeof(StageLayout) == 5 * sizeof(std::int32_t));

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

// Lays the stage out in the room under the menu bar, both in device pixels: the stage's
// place as x, y, width and height in device pixels, and the factor the canvas is composed
// at from the next present on.
EMSCRIPTEN_KEEPALIVE const animatsiya::StageLayout* animatsiya_lay_out(int x, int y, int width,
                                                                     int height, double density) {
  return &page->LayOut({x, y, width, height}, density);
}

// How many rectangles to put; they stand at animatsiya_rects() as x, y, width, height.
EMSCRIPTEN_KEEPALIVE int animatsiya_present() { return page->Present(); }

EMSCRIPTEN_KEEPALIVE const animatsiya::Rect* animatsiya_rects() { return page->rects().data(); }

// The canvas's pixels, R, G, B, A, the stage at the layout's factor, current wherever a
// present has been.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* animatsiya_pixels() { return page->pixels(); }

EMSCRIPTEN_KEEPALIVE double animatsiya_ticks() {
  return static_cast<double>(page->player().ticks());
}

EMSCRIPTEN_KEEPALIVE int animatsiya_scene() {
  return page->player().animation().state().currentScene;
}

EMSCRIPTEN_KEEPALIVE int animatsiya_interval() { return page->player().intervalMs(); }

}  // extern "C"
