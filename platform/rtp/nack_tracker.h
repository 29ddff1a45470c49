#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/rtp/sequence_unwrapper.h"
#include "platform/task/clock.h"

namespace platform::rtp {

// Which sequence numbers of one stream are missing, and when to ask for each again: at once when the gap shows, then
// once a round trip has passed, a bounded number of times. A number it gives up on is lost beyond repair.
class NackTracker {
 public:
  struct Settings {
    int max_retries = 10;
    task::Duration history{std::chrono::milliseconds(5000)};  // A gap older than this is given up.
    task::Duration min_interval{std::chrono::milliseconds(20)};
    size_t max_missing = 1000;  // Beyond this the oldest are given up.
  };

  NackTracker() = default;
  explicit NackTracker(Settings settings) : settings_(settings) {}

  // Returns the unwrapped number.
  int64_t OnPacket(uint16_t sequence_number, bool recovered, task::TimePoint now);
  // The numbers to ask for at this moment. Numbers given up since the last call go to `given_up`.
  std::vector<uint16_t> TakeRequests(task::TimePoint now, task::Duration rtt, std::vector<int64_t>* given_up);
  bool IsMissing(int64_t number) const { return missing_.contains(number); }
  size_t missing() const { return missing_.size(); }

 private:
  struct Gap {
    task::TimePoint found;
    task::TimePoint last_sent{};
    int retries = 0;
  };

  Settings settings_;
  SequenceUnwrapper unwrapper_;
  std::map<int64_t, Gap> missing_;
  std::vector<int64_t> given_up_;
};

}  // namespace platform::rtp
