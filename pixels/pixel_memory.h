#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

namespace animatsiya {

using Pixel = std::uint32_t;

// Where a raster's pixels live: the heap, unless the window hands the stage picture memory
// of its own, which its window system can read as well.
class PixelMemory {
 public:
  virtual Pixel* Allocate(std::size_t count) = 0;
  virtual void Free(Pixel* pixels, std::size_t count) = 0;

 protected:
  ~PixelMemory() = default;
};

// The allocator of a raster's pixels: its PixelMemory, or the heap where it has none. A
// copy of a raster takes the heap; the memory stays with the raster it was given to.
class PixelAllocator {
 public:
  using value_type = Pixel;
  using propagate_on_container_copy_assignment = std::false_type;
  using propagate_on_container_move_assignment = std::false_type;
  using propagate_on_container_swap = std::false_type;
  // Pixels alone: the vector asks for its own element type.
  template <class U>
  struct rebind {
    static_assert(std::is_same_v<U, Pixel>);
    using other = PixelAllocator;
  };

  PixelAllocator() = default;
  explicit PixelAllocator(PixelMemory* memory) : memory_(memory) {}

  Pixel* allocate(std::size_t count) {
    return memory_ != nullptr ? memory_->Allocate(count) : std::allocator<Pixel>().allocate(count);
  }
  void deallocate(Pixel* pixels, std::size_t count) {
    if (memory_ != nullptr) {
      memory_->Free(pixels, count);
    } else {
      std::allocator<Pixel>().deallocate(pixels, count);
    }
  }
  PixelAllocator select_on_container_copy_construction() const { return {}; }
  bool operator==(const PixelAllocator& other) const { return memory_ == other.memory_; }

 private:
  PixelMemory* memory_ = nullptr;
};

}  // namespace animatsiya
