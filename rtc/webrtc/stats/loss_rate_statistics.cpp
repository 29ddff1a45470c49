/*
 * Maps 16-bit sequence numbers onto a running 64-bit count, so that ordering and differences hold
 * across a wrap, and works out loss rates from them. Each accepted number enters the received set
 * and exactly one of three places: the FEC set, the retransmission set or the queue of normal
 * arrivals. Update closes a window from that queue. Both new packets and reads call it, so no
 * timer is needed.
 */
#include "rtc/webrtc/stats/loss_rate_statistics.h"

namespace skarn {
namespace {

using namespace std::chrono_literals;

constexpr auto kWindowAge = 2s;
constexpr auto kResetAfter = 5s;

size_t RemoveUpTo(std::set<int64_t>& numbers, int64_t high) {
  const auto end = numbers.upper_bound(high);
  const size_t count = static_cast<size_t>(std::distance(numbers.begin(), end));
  numbers.erase(numbers.begin(), end);
  return count;
}

}  // namespace

int64_t LossRateStatistics::Unwrap(uint16_t sequence_number) {
  if (!has_last_) {
    has_last_ = true;
    last_unwrapped_ = sequence_number;
  } else {
    // The cast cuts the difference back to 16 bits, so a wrap is a small step: 65535 to 2 gives 3.
    // Going back from 2 to 65535 gives 65533, which below becomes 65533 - 65536 = -3.
    const uint16_t forward = static_cast<uint16_t>(sequence_number - last_sequence_number_);
    // Half way round counts as newer only when the number itself is larger.
    const bool older = forward > 0x8000 || (forward == 0x8000 && sequence_number < last_sequence_number_);
    last_unwrapped_ += older ? int64_t{forward} - 0x10000 : int64_t{forward};
  }
  last_sequence_number_ = sequence_number;
  return last_unwrapped_;
}

void LossRateStatistics::OnRtpPacket(uint16_t sequence_number, bool recovered) {
  const int64_t number = Unwrap(sequence_number);
  if (number < window_start_ || received_.contains(number)) return;
  received_.insert(number);
  // Only the last branch queues the packet, which keeps repairs out of the raw count. A number
  // must have been passed to UpdateNack before it arrives to count as a retransmission.
  if (recovered) {
    fec_recovered_.insert(number);
  } else if (nacked_.contains(number)) {
    arq_recovered_.insert(number);
  } else {
    pending_.push_back({number, platform::task::Now()});
  }
  Update();
}

void LossRateStatistics::UpdateNack(const std::vector<uint16_t>& sequence_numbers) {
  for (const uint16_t sequence_number : sequence_numbers) nacked_.insert(Unwrap(sequence_number));
}

LossRateStatistics::Stats LossRateStatistics::GetStats() {
  Update();
  return stats_;
}

void LossRateStatistics::Update() {
  const platform::task::TimePoint now = platform::task::Now();
  if (pending_.empty()) {
    if (now - last_window_time_ > kResetAfter) stats_ = {};
    return;
  }
  const platform::task::TimePoint cut_off = now - std::chrono::milliseconds(delay_ms_);
  // The front is the oldest arrival. With the default delay of 500 ms the window stays open until
  // that packet is 2.5 s old.
  if (pending_.front().arrival > cut_off - kWindowAge) return;

  int64_t high = pending_.front().number, low = high;
  // Repaired packets are not in the queue, so one that precedes the first queued number can widen
  // the window only through the received set.
  if (!received_.empty() && *received_.begin() < low) low = *received_.begin();
  uint32_t walked = 0;
  while (!pending_.empty() && pending_.front().arrival <= cut_off) {
    const int64_t number = pending_.front().number;
    ++walked;
    if (number < low) {
      low = number;
    } else {
      high = std::max(high, number);
    }
    pending_.pop_front();
  }
  const uint32_t fec = static_cast<uint32_t>(RemoveUpTo(fec_recovered_, high));
  const uint32_t arq = static_cast<uint32_t>(RemoveUpTo(arq_recovered_, high));
  RemoveUpTo(nacked_, high);
  RemoveUpTo(received_, high);

  const uint32_t expected = static_cast<uint32_t>(high - low + 1);
  stats_.expected_packets = expected;
  stats_.raw_received = walked;
  stats_.fec_recovered = fec;
  stats_.arq_recovered = arq;
  // The guard keeps the unsigned subtraction from wrapping. Fractions are cut off: 1 lost of 300
  // reads as 0 percent.
  stats_.raw_loss_rate = walked > expected ? 0 : static_cast<uint32_t>((expected - walked) * 100.0 / expected);
  const uint64_t delivered = uint64_t{walked} + fec + arq;
  stats_.final_loss_rate = delivered >= expected ? 0 : static_cast<uint32_t>((expected - delivered) * 100.0 / expected);
  last_window_time_ = now;
  window_start_ = high;
}

}  // namespace skarn
