#pragma once

#include <map>
#include <vector>

#include "platform/task/clock.h"
#include "rtc/wavo/aliases.h"
#include "rtc/wavo/udt/serial_number.h"

namespace wavo::playout {

// Knows which audio packets are missing and could still come in time.
class NackTracker {
 public:
  // `max_listed` packets back from the newest are looked after.
  void OnReceived(uint16_t sequence, int max_listed);
  void OnDecoded(uint16_t sequence);
  // The missing packets whose request is due.
  std::vector<uint32_t> TakeNackList(int rtt_ms, int frame_length_ms);

 private:
  mistra::TruncatedSeqNumUnwrapper<uint16_t> unwrapper_;
  std::optional<int64_t> newest_;
  std::optional<int64_t> decoded_;
  std::map<int64_t, task::TimePoint> missing_;  // With the time of the next request.
};

}  // namespace wavo::playout
