#pragma once

#include <array>

#include "pixels/geometry.h"
#include "pixels/pixel_target.h"
#include "pixels/raster.h"
#include "stage/element_id.h"
#include "stage/line_mask.h"

namespace animatsiya {

// What the compositor draws for one element: its rectangle in pixels (anywhere, even off
// the stage) and its raster, or nothing for a hidden element or one without a picture.
struct Layer {
  Rect rect;
  const Raster* raster = nullptr;
};

// The elements' layers, the backmost first.
using Layers = std::array<Layer, kElementCount>;

// Composes rectangle r of the stage into the target: the background, the layers from the
// back to the front, each clipped, and black wherever lines stand, if lines are given.
// Each row is put together once: in the target itself where the target takes the stage's
// pixels one to one, otherwise in a buffer of its own that is then written to the target in
// the target's pixel order, every pixel factor times across and the row factor times down.
void Compose(const Layers& layers, const LineMask* lines, const Rect& r, const PixelTarget& target);

}  // namespace animatsiya
