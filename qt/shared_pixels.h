#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace animatsiya {

// Pixels in a memory file of their own, mapped here, which a window system maps too once
// it is handed the file. The mapping lasts as long as the object.
class SharedPixels {
 public:
  // Null where no memory file can be made or mapped.
  static std::unique_ptr<SharedPixels> Make(std::size_t bytes);
  ~SharedPixels();
  SharedPixels(const SharedPixels&) = delete;
  SharedPixels& operator=(const SharedPixels&) = delete;

  std::uint8_t* data() const { return pixels_; }
  // The memory file, for the window system; whoever takes it closes it.
  int TakeFile();

 private:
  SharedPixels(int file, std::uint8_t* pixels, std::size_t bytes)
      : file_(file), pixels_(pixels), bytes_(bytes) {}

  int file_;
  std::uint8_t* pixels_;
  std::size_t bytes_;
};

}  // namespace animatsiya
