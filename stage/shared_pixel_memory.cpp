/*
 * Hands out pixel blocks, each backed by a memory file mapped shared, or from the heap when that
 * fails, and lists the mapped ones in blocks_ so that Free, Find and the destructor tell them
 * apart by start address: a pointer not listed is heap memory.
 */
#include "stage/shared_pixel_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

namespace animatsiya {

SharedPixelMemory::~SharedPixelMemory() {
  for (const Block& block : blocks_) {
    munmap(const_cast<void*>(block.start), block.bytes);
    close(block.file);
  }
}

Pixel* SharedPixelMemory::Allocate(std::size_t count) {
  const std::size_t bytes = count * sizeof(Pixel);
  const int file = memfd_create("animatsiya-pixels", MFD_CLOEXEC);
  if (file >= 0) {
    void* start = ftruncate(file, static_cast<off_t>(bytes)) == 0
                      ? mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0)
                      : MAP_FAILED;
    if (start != MAP_FAILED) {
      // Serials start at 1, so the empty Block that Find gives for heap memory, with serial 0,
      // never matches a mapped one.
      blocks_.push_back({file, start, bytes, ++madeSoFar_});
      return static_cast<Pixel*>(start);
    }
    close(file);
  }
  // Reached when making, sizing or mapping the memory file fails; such pixels stay unlisted.
  return std::allocator<Pixel>().allocate(count);
}

std::vector<SharedPixelMemory::Block>::const_iterator SharedPixelMemory::BlockAt(
    const void* pixels) const {
  return std::find_if(blocks_.begin(), blocks_.end(),
                      [&](const Block& b) { return b.start == pixels; });
}

void SharedPixelMemory::Free(Pixel* pixels, std::size_t count) {
  const auto block = BlockAt(pixels);
  if (block == blocks_.end()) {
    std::allocator<Pixel>().deallocate(pixels, count);
    return;
  }
  munmap(const_cast<void*>(block->start), block->bytes);
  close(block->file);
  blocks_.erase(block);
}

SharedPixelMemory::Block SharedPixelMemory::Find(const void* pixels) const {
  const auto block = BlockAt(pixels);
  return block != blocks_.end() ? *block : Block{};
}

}  // namespace animatsiya
