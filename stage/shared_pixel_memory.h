#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pixels/pixel_memory.h"

namespace animatsiya {

// Pixel memory that another process can map: each block a memory file of its own. The
// window keeps the stage picture in it, so that the X server reads each frame straight
// from the picture rather than from a copy. Where no memory file can be had, a block comes
// from the heap and is not shared.
class SharedPixelMemory : public PixelMemory {
 public:
  struct Block {
    int file = -1;  // the memory file, or -1 where the pixels are not shared
    const void* start = nullptr;
    std::size_t bytes = 0;
    // Tells blocks apart: a block freed and made again may come back at the same address.
    std::uint64_t serial = 0;
  };

  SharedPixelMemory() = default;
  SharedPixelMemory(const SharedPixelMemory&) = delete;
  SharedPixelMemory& operator=(const SharedPixelMemory&) = delete;
  ~SharedPixelMemory();

  Pixel* Allocate(std::size_t count) override;
  void Free(Pixel* pixels, std::size_t count) override;

  // The block that begins at pixels, or one with no file.
  Block Find(const void* pixels) const;

 private:
  std::vector<Block>::const_iterator BlockAt(const void* pixels) const;

  std::vector<Block> blocks_;
  std::uint64_t madeSoFar_ = 0;
};

}  // namespace animatsiya
