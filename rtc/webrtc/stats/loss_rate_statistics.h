#pragma once

#include <cstdint>
#include <deque>
#include <set>
#include <vector>

#include "platform/task/clock.h"

namespace skarn {

// Loss of one received RTP stream before repair (raw) and after FEC and retransmission (final), over windows of
// sequence numbers. A window closes once its oldest normally arrived packet is more than the delay plus two seconds
// old, so repairs that come before then count for it. No lock: the owner serialises all calls.
class LossRateStatistics {
 public:
  struct Stats {
    uint32_t expected_packets = 0;
    uint32_t raw_received = 0;
    uint32_t fec_recovered = 0;
    uint32_t arq_recovered = 0;
    uint32_t raw_loss_rate = 0;    // Percent.
    uint32_t final_loss_rate = 0;  // Percent.
  };

  LossRateStatistics() = default;

  void OnRtpPacket(uint16_t sequence_number, bool recovered);
  void UpdateNack(const std::vector<uint16_t>& sequence_numbers);
  void SetDelayStatistics(uint32_t delay_ms) { delay_ms_ = delay_ms; }
  Stats GetStats();

 private:
  struct Pending {
    int64_t number;
    platform::task::TimePoint arrival;
  };

  int64_t Unwrap(uint16_t sequence_number);
  void Update();

  uint32_t delay_ms_ = 500;
  std::deque<Pending> pending_;
  std::set<int64_t> received_;
  std::set<int64_t> fec_recovered_;
  std::set<int64_t> arq_recovered_;
  std::set<int64_t> nacked_;
  int64_t last_unwrapped_ = 0;
  bool has_last_ = false;
  uint16_t last_sequence_number_ = 0;
  Stats stats_;
  platform::task::TimePoint last_window_time_{};
  int64_t window_start_ = 0;
};

}  // namespace skarn
