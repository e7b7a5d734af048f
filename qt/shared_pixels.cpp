/*
 * Makes a close-on-exec memory file, sizes it to the byte count and maps it shared for reading and
 * writing. If any step fails, the file is closed and null is returned.
 */
#include "qt/shared_pixels.h"

#include <sys/mman.h>
#include <unistd.h>

namespace animatsiya {

std::unique_ptr<SharedPixels> SharedPixels::Make(std::size_t bytes) {
  const int file = memfd_create("animatsiya-stage", MFD_CLOEXEC);
  if (file < 0) return nullptr;
  void* pixels = MAP_FAILED;
  if (ftruncate(file, static_cast<off_t>(bytes)) == 0) {
    pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
  }
  if (pixels == MAP_FAILED) {
    close(file);
    return nullptr;
  }
  return std::unique_ptr<SharedPixels>(new SharedPixels(file, static_cast<std::uint8_t*>(pixels), bytes));
}

SharedPixels::~SharedPixels() {
  munmap(pixels_, bytes_);
  if (file_ >= 0) close(file_);
}

int SharedPixels::TakeFile() {
  const int file = file_;
  // After this, the destructor leaves the file to its taker and only unmaps.
  file_ = -1;
  return file;
}

}  // namespace animatsiya
