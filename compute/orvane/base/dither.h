#pragma once

#include <cstdint>

namespace orvane {

// The 31-bit generator behind dither and comfort noise.
class DitherSource {
 public:
  // A value of `bits` bits.
  int Next(int bits) {
    state_ = (state_ * 69069 + 1) & 0x7FFFFFFF;
    return static_cast<int>(state_ >> (31 - bits));
  }

 private:
  uint32_t state_ = 0;
};

}  // namespace orvane
