/*
 * Computes a rate from a ring of one-millisecond buckets and a running total. Update and Rate
 * first call DropOldData, which moves the window's start up to the current time and takes expired
 * buckets out of total_, so that Rate need not add up the ring.
 */
#include "rtc/mistra_base/stats/rate_statistics.h"

#include <algorithm>

namespace mistra {

RateStatistics::RateStatistics(int64_t max_window_ms, float scale)
    : buckets_(std::max<int64_t>(max_window_ms, 1)), scale_(scale) {
  Reset();
}

void RateStatistics::Reset() {
  std::ranges::fill(buckets_, Bucket{});
  total_ = {};
  // This value marks the object as having no data yet; the first Update replaces it.
  oldest_time_ = -max_window();
  oldest_index_ = 0;
  window_ = max_window();
  min_active_window_ = max_window() / 2;
}

void RateStatistics::Update(uint64_t count, int64_t now_ms) {
  if (now_ms < oldest_time_) return;
  DropOldData(now_ms);
  if (!IsInitialized()) oldest_time_ = now_ms;
  // DropOldData has kept the distance from the oldest time below the window size, so no two
  // milliseconds of the window share a bucket.
  for (Bucket* bucket : {&buckets_[(oldest_index_ + now_ms - oldest_time_) % buckets_.size()], &total_}) {
    bucket->sum += count;
    ++bucket->samples;
  }
}

void RateStatistics::UpdateUdtPacket(uint64_t packet_size, int64_t now_ms) {
  constexpr uint64_t kIpAndUdpHeaders = 28;
  Update(packet_size + kIpAndUdpHeaders, now_ms);
}

std::optional<uint32_t> RateStatistics::Rate(int64_t now_ms) {
  DropOldData(now_ms);
  // Both ends count: data from 5000 to 5499 spans 500 ms. A single sample gives no rate until the
  // span fills the window.
  const int64_t active_window = now_ms - oldest_time_ + 1;
  if (total_.samples == 0 || active_window < std::max<int64_t>(min_active_window_, 1) ||
      (total_.samples == 1 && active_window < window_)) {
    return std::nullopt;
  }
  const float rate = scale_ / static_cast<float>(active_window) * static_cast<float>(total_.sum) + 0.5f;
  return static_cast<uint32_t>(std::min<double>(rate, UINT32_MAX));
}

bool RateStatistics::SetWindowSize(int64_t window_ms, int64_t now_ms) {
  if (window_ms <= 0 || window_ms > max_window()) return false;
  window_ = window_ms;
  min_active_window_ = std::min(min_active_window_, window_);
  DropOldData(now_ms);
  return true;
}

bool RateStatistics::SetMinActiveWindowSize(int64_t window_ms) {
  if (window_ms < 0 || window_ms > window_) return false;
  min_active_window_ = window_ms;
  return true;
}

void RateStatistics::DropOldData(int64_t now_ms) {
  const int64_t new_oldest_time = now_ms - window_ + 1;
  if (!IsInitialized() || new_oldest_time <= oldest_time_) return;
  // Once no samples remain, all buckets are zero, so the loop can stop early after a long pause
  // and the start jumps ahead. Any index then serves as the oldest.
  for (; total_.samples > 0 && oldest_time_ < new_oldest_time; ++oldest_time_) {
    Bucket& oldest = buckets_[oldest_index_];
    total_.sum -= oldest.sum;
    total_.samples -= oldest.samples;
    oldest = {};
    if (++oldest_index_ == buckets_.size()) oldest_index_ = 0;
  }
  oldest_time_ = new_oldest_time;
}

}  // namespace mistra
