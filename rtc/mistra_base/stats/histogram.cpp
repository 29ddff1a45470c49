/*
 * Sorts values into intervals and keeps the sum, count, minimum and maximum of each. Append
 * updates one interval, and GetStats derives the overall figures from them, relying on their
 * ascending order.
 */
#include "rtc/mistra_base/stats/histogram.h"

#include <algorithm>

#include "rtc/mistra_base/log/log.h"

namespace mistra {
namespace {

std::string OrNull(std::optional<uint32_t> value) { return value ? std::to_string(*value) : "null"; }

}  // namespace

Histogram::Histogram(const std::vector<uint32_t>& bounds) {
  for (uint32_t bound : bounds) intervals_.push_back({.bound = bound});
  // The open last interval. Bounds 10 and 20 give [0, 10), [10, 20) and [20, +).
  intervals_.emplace_back();
}

void Histogram::Append(uint32_t value) {
  // The search leaves out the last interval, and its end is that interval, so a value that no
  // bound exceeds lands there. With bounds 10 and 20, the value 10 goes to the second.
  IntervalStats& interval = *std::find_if(intervals_.begin(), intervals_.end() - 1,
                                          [value](const IntervalStats& candidate) { return value < candidate.bound; });
  interval.sum += value;
  ++interval.count;
  interval.max = std::max(interval.max.value_or(value), value);
  interval.min = std::min(interval.min.value_or(value), value);
}

Histogram::Stats Histogram::GetStats() const {
  Stats stats{.intervals = intervals_};
  uint64_t sum = 0;
  uint64_t count = 0;
  for (const IntervalStats& interval : intervals_) {
    sum += interval.sum;
    count += interval.count;
    // The first interval with data holds the overall minimum, and the last one with data the
    // maximum.
    if (!stats.min) stats.min = interval.min;
    if (interval.max) stats.max = interval.max;
  }
  // Rounds down: 3 and 4 average to 3. Without values it stays 0.
  if (count != 0) stats.average = static_cast<uint32_t>(sum / count);
  return stats;
}

std::string Histogram::ToString() const {
  const Stats stats = GetStats();
  std::string text =
      Format("|[overall] >> average:{} min:{} max:{}|", stats.average, OrNull(stats.min), OrNull(stats.max));
  uint32_t lower = 0;
  for (const IntervalStats& interval : intervals_) {
    const std::string upper = &interval == &intervals_.back() ? "+" : std::to_string(interval.bound);
    text += Format("[{}, {}) >> sum:{} count:{} min:{} max:{}|", lower, upper, interval.sum, interval.count,
                   OrNull(interval.min), OrNull(interval.max));
    lower = interval.bound;
  }
  return text;
}

}  // namespace mistra
