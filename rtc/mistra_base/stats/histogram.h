#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mistra {

// Counts values into fixed intervals. One thread at a time.
class Histogram {
 public:
  struct IntervalStats {
    uint32_t bound = 0;  // Exclusive. 0 in the last interval, which has no end.
    uint64_t sum = 0;
    uint32_t count = 0;
    std::optional<uint32_t> max;
    std::optional<uint32_t> min;
  };

  struct Stats {
    std::vector<IntervalStats> intervals;
    uint32_t average = 0;
    std::optional<uint32_t> max;
    std::optional<uint32_t> min;
  };

  // The bounds ascend.
  explicit Histogram(const std::vector<uint32_t>& bounds);

  void Append(uint32_t value);
  Stats GetStats() const;
  std::string ToString() const;

 private:
  std::vector<IntervalStats> intervals_;
};

}  // namespace mistra
