#pragma once

#include <algorithm>
#include <cstdint>

namespace wavo {

// The bytes that may still be sent at a rate. Credit and debt are both limited to 200 ms of it.
class IntervalBudget {
 public:
  // Without `keep_underuse`, credit of a whole packet or more lapses with each interval.
  explicit IntervalBudget(int32_t kbps, bool keep_underuse = false) : keep_underuse_(keep_underuse) {
    set_target_rate_kbps(kbps);
  }

  void set_target_rate_kbps(int32_t kbps) {
    target_rate_kbps_ = std::max(kbps, 0);
    Set(remaining_bytes_);
  }
  void IncreaseBudget(int64_t elapsed_ms) {
    const bool carries = keep_underuse_ || remaining_bytes_ < kPacketBytes;
    Set((carries ? remaining_bytes_ : 0) + BytesIn(elapsed_ms));
  }
  void UseBudget(int64_t bytes) { Set(remaining_bytes_ - bytes); }

  int64_t bytes_remaining() const { return std::max<int64_t>(remaining_bytes_, 0); }
  int64_t bytes_remaining_include_overuse() const { return remaining_bytes_; }
  int32_t target_rate_kbps() const { return target_rate_kbps_; }

 private:
  static constexpr int64_t kWindowMs = 200;
  static constexpr int64_t kPacketBytes = 1500;

  int64_t BytesIn(int64_t ms) const { return target_rate_kbps_ * ms / 8; }
  void Set(int64_t bytes) { remaining_bytes_ = std::clamp(bytes, -BytesIn(kWindowMs), BytesIn(kWindowMs)); }

  const bool keep_underuse_;
  int32_t target_rate_kbps_ = 0;
  int64_t remaining_bytes_ = 0;
};

}  // namespace wavo
