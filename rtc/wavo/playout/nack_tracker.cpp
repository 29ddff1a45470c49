#include "rtc/wavo/playout/nack_tracker.h"

namespace wavo::playout {
namespace {

// Until so many have overtaken it, a packet is only late.
constexpr int kReorderingThreshold = 2;

}  // namespace

void NackTracker::OnReceived(uint16_t sequence, int max_listed) {
  const int64_t number = unwrapper_.Unwrap(sequence);
  missing_.erase(number);
  if (newest_ && number <= *newest_) return;
  const int64_t oldest = number - max_listed;
  for (int64_t lost = std::max(newest_.value_or(number) + 1, oldest); lost < number; ++lost) missing_[lost] = {};
  missing_.erase(missing_.begin(), missing_.lower_bound(oldest));
  newest_ = number;
}

void NackTracker::OnDecoded(uint16_t sequence) {
  decoded_ = unwrapper_.Unwrap(sequence);
  missing_.erase(missing_.begin(), missing_.upper_bound(*decoded_));
}

// The buffer holds few round trips, so a request is repeated before its answer is overdue.
std::vector<uint32_t> NackTracker::TakeNackList(int rtt_ms, int frame_length_ms) {
  const task::TimePoint now = task::Now();
  std::vector<uint32_t> list;
  for (auto& [number, next_request] : missing_) {
    const bool in_time = !decoded_ || (number - *decoded_) * frame_length_ms > rtt_ms;
    if (!in_time || now < next_request || *newest_ - number < kReorderingThreshold) continue;
    next_request = now + std::chrono::milliseconds(rtt_ms / 3);
    list.push_back(static_cast<uint16_t>(number));
  }
  return list;
}

}  // namespace wavo::playout
