/*
 * Extends 32-bit sequence numbers to 64 bits, gathers them in a current and a previous window, and
 * derives loss from the holes between a window's first and last number. Recovered packets are kept
 * apart with their times and matched to holes only on evaluation. Windows turn over only when
 * GetStats is called, so one lasts longer than window_ms_ if reads are rarer.
 */
#include "rtc/wavo/stats/packet_recv_statistics.h"

#include <vector>

#include "platform/task/clock.h"
#include "rtc/wavo/aliases.h"

namespace wavo {
namespace {

constexpr int64_t kRefreshMs = 400;
constexpr int64_t kRecoveryMemoryMs = 5000;

// The recovered packets that fill a gap of the window. Old entries are dropped after this last look.
std::vector<int64_t> GapsFilled(std::map<int64_t, int64_t>& recoveries, const std::set<int64_t>& window, int64_t now) {
  std::vector<int64_t> filled;
  for (const auto& [sequence, time] : recoveries) {
    // Needs a window that is not empty; Evaluate sees to that.
    const bool inside = sequence > *window.begin() && sequence < *window.rbegin();
    if (inside && !window.contains(sequence)) filled.push_back(sequence);
  }
  std::erase_if(recoveries, [now](const auto& entry) { return entry.second + kRecoveryMemoryMs < now; });
  return filled;
}

}  // namespace

int64_t PacketRecvStatistics::Unwrap(uint32_t sequence) {
  constexpr uint32_t kHalfRange = 1u << 31;
  if (!last_sequence_) return last_sequence_.emplace(sequence);
  const auto last_raw = static_cast<uint32_t>(*last_sequence_);
  const uint32_t step = sequence - last_raw;
  // The shorter way round wins: after 4294967295, sequence 2 is a step of 3 forward, while after
  // 5, sequence 3 is a step of 2 back.
  const bool forward = step < kHalfRange || (step == kHalfRange && sequence > last_raw);
  return *last_sequence_ += forward ? int64_t{step} : int64_t{step} - (int64_t{1} << 32);
}

void PacketRecvStatistics::AddRawReceivedPacket(uint32_t sequence) {
  std::lock_guard lock(mutex_);
  const int64_t unwrapped = Unwrap(sequence);
  if (first_packet_time_ == 0) first_packet_time_ = window_start_ = task::NowMs();
  if (!previous_.empty()) {
    if (unwrapped < *previous_.begin()) return;
    // A late packet inside the closed window fills its hole there instead of stretching the
    // current window backwards.
    if (unwrapped > *previous_.begin() && unwrapped < *previous_.rbegin()) {
      previous_.insert(unwrapped);
      return;
    }
  }
  current_.insert(unwrapped);
}

void PacketRecvStatistics::AddFecRecoveredPacket(uint32_t sequence) {
  std::lock_guard lock(mutex_);
  fec_recovered_.emplace(Unwrap(sequence), task::NowMs());
}

void PacketRecvStatistics::AddArqRecoveredPacket(uint32_t sequence) {
  std::lock_guard lock(mutex_);
  arq_recovered_.emplace(Unwrap(sequence), task::NowMs());
}

PacketRecvStatistics::Stats PacketRecvStatistics::GetStats() {
  std::lock_guard lock(mutex_);
  Update(task::NowMs());
  return stats_;
}

void PacketRecvStatistics::Update(int64_t now) {
  Window& evaluated = first_window_ ? current_ : previous_;
  const bool stale = stats_time_ == 0 || now > stats_time_ + kRefreshMs;
  const int64_t age = now - first_packet_time_;
  if (stale && age < (first_window_ ? 1 : 2) * window_ms_) Evaluate(evaluated, now);
  if (age < window_ms_ || now < window_start_ + window_ms_) return;

  Evaluate(evaluated, now);
  first_window_ = false;
  previous_ = std::exchange(current_, {});
  window_start_ = now;
}

void PacketRecvStatistics::Evaluate(Window& window, int64_t now) {
  // The last figures stay in place when the window is empty.
  if (window.empty()) return;
  stats_.received = static_cast<int32_t>(window.size());
  stats_.expected = static_cast<int32_t>(*window.rbegin() - *window.begin() + 1);
  const std::vector<int64_t> by_fec = GapsFilled(fec_recovered_, window, now);
  // FEC packets go in before the ARQ look, so one recovered both ways counts once, as FEC.
  window.insert(by_fec.begin(), by_fec.end());
  stats_.fec_recovered = static_cast<int32_t>(by_fec.size());
  stats_.arq_recovered = static_cast<int32_t>(GapsFilled(arq_recovered_, window, now).size());
  stats_.lost = static_cast<int32_t>(int64_t{stats_.expected} - stats_.received);
  // With 100 to 109 seen at the ends, 10 are expected; 7 received, 2 by FEC and 1 by ARQ make 3
  // lost and 0 lost after recovery.
  stats_.lost_after_recovery = static_cast<int32_t>(int64_t{stats_.lost} - stats_.fec_recovered - stats_.arq_recovered);
  stats_time_ = now;
}

}  // namespace wavo
