/*
 * Keeps the missing numbers in an ordered map: a packet that jumps ahead adds the numbers it
 * skipped, an arriving number is removed, and TakeRequests walks the rest for those that are due.
 * Numbers dropped by either method gather in one list until the next TakeRequests.
 */
#include "platform/rtp/nack_tracker.h"

#include <algorithm>

namespace platform::rtp {

int64_t NackTracker::OnPacket(uint16_t sequence_number, bool, task::TimePoint now) {
  const std::optional<int64_t> previous = unwrapper_.last();
  const int64_t number = unwrapper_.Unwrap(sequence_number);
  if (previous && number > *previous + 1) {
    // If the last number was 10 and 13 arrives, 11 and 12 become gaps.
    for (int64_t gap = *previous + 1; gap < number; ++gap) missing_.emplace(gap, Gap{now});
    while (missing_.size() > settings_.max_missing) {
      given_up_.push_back(missing_.begin()->first);
      missing_.erase(missing_.begin());
    }
  }
  missing_.erase(number);
  return number;
}

std::vector<uint16_t> NackTracker::TakeRequests(task::TimePoint now, task::Duration rtt,
                                                std::vector<int64_t>* given_up) {
  const task::Duration interval = std::max(rtt, settings_.min_interval);
  std::vector<uint16_t> requests;
  for (auto it = missing_.begin(); it != missing_.end();) {
    Gap& gap = it->second;
    if (gap.retries >= settings_.max_retries || now - gap.found > settings_.history) {
      given_up_.push_back(it->first);
      it = missing_.erase(it);
      continue;
    }
    // A new gap has no send time yet, so its first request skips the interval.
    if (gap.retries == 0 || now - gap.last_sent >= interval) {
      requests.push_back(static_cast<uint16_t>(it->first));
      gap.last_sent = now;
      ++gap.retries;
    }
    ++it;
  }
  if (given_up) given_up->insert(given_up->end(), given_up_.begin(), given_up_.end());
  given_up_.clear();
  return requests;
}

}  // namespace platform::rtp
