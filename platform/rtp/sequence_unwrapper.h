#pragma once

#include <cstdint>
#include <optional>

namespace platform::rtp {

// Turns 16-bit RTP sequence numbers into a 64-bit count that keeps increasing across wraps. A number more than half
// the range behind the last counts as older.
class SequenceUnwrapper {
 public:
  int64_t Unwrap(uint16_t number) {
    if (!last_) {
      last_ = number;
      return *last_;
    }
    const int64_t forward = static_cast<uint16_t>(number - static_cast<uint16_t>(*last_));
    const int64_t delta = forward > 0x8000 ? forward - 0x10000 : forward;
    const int64_t unwrapped = *last_ + delta;
    if (delta > 0) last_ = unwrapped;
    return unwrapped;
  }
  std::optional<int64_t> last() const { return last_; }

 private:
  std::optional<int64_t> last_;  // The highest so far.
};

}  // namespace platform::rtp
