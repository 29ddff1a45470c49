/*
 * Packets form groups, groups give rates, and the rates of a window give one estimate, which stays
 * until the next window closes.
 */
#include "rtc/wavo/network/bandwidth_estimator.h"

#include <algorithm>

namespace wavo {
namespace {

constexpr task::Duration kWindowLength = std::chrono::milliseconds(900);
constexpr uint64_t kBytesPerMicrosecondInBps = 8'000'000;

uint32_t GroupSizeFor(uint32_t packets_per_window) {
  if (packets_per_window < 100) return 3;
  return packets_per_window < 140 ? 5 : 7;
}

}  // namespace

void BandwidthEstimator::IncomingPacket(task::TimePoint arrival, size_t bytes) {
  // The first packet only marks the time; its bytes arrived before the measured span.
  if (group_.start == task::TimePoint()) {
    group_.start = arrival;
    return;
  }
  ++window_.packets;
  group_.bytes += bytes;
  if (++group_.packets < group_size_ || arrival <= group_.start) return;
  // For example, 3600 bytes in 9600 microseconds give 3,000,000 bits per second.
  const uint64_t rate = group_.bytes * kBytesPerMicrosecondInBps / (arrival - group_.start).count();
  // The packet that closes a group also starts the next one's span, but its bytes stay with the
  // old group.
  group_ = {arrival};
  AddRate(static_cast<uint32_t>(std::min<uint64_t>(rate, INT32_MAX)));
}

void BandwidthEstimator::AddRate(uint32_t rate) {
  // Must precede the update of the highest rate. Rates 5, 9, 7 leave the second at 0, 5, 7.
  window_.second_rate = std::max(window_.second_rate, std::min(rate, window_.highest_rate));
  window_.highest_rate = std::max(window_.highest_rate, rate);

  const task::TimePoint now = task::Now();
  if (window_.start == task::TimePoint()) window_.start = now;
  if (now - window_.start <= kWindowLength) return;
  estimate_ = window_.second_rate;
  group_size_ = GroupSizeFor(window_.packets);
  window_ = {now};
}

}  // namespace wavo
