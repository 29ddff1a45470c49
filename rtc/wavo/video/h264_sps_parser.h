#pragma once

#include <cstddef>
#include <cstdint>

namespace wavo {

// Reads the picture size from a stream that opens with a sequence parameter set. Anything else leaves the last size.
class H264SpsParser {
 public:
  void Parse(const uint8_t* bytes, size_t length);
  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }

 private:
  int width_ = 0;
  int height_ = 0;
};

}  // namespace wavo
