#pragma once

#include <cstdint>
#include <optional>

namespace mistra::live {

// The mean deviation of packet arrivals from their expected interval, in ms; early and late arrivals cancel.
class JitterCalculator {
 public:
  explicit JitterCalculator(int expected_interval_ms) : expected_(expected_interval_ms) {}

  void Update(int64_t now_ms);
  int32_t GetAvgJitter() const { return mean_ < 0 ? -mean_ : mean_; }
  void Reset();

 private:
  std::optional<int64_t> last_;
  int expected_;
  int32_t sum_ = 0;
  int32_t count_ = 0;
  int32_t mean_ = 0;
};

}  // namespace mistra::live
