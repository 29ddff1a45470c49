/*
 * Keeps a short history of one media stream, keyed by sequence number. Add drops what is too old,
 * then files the packet and notes the numbers that were skipped on the way to it. TakeRequests and
 * Find work from that record, while Count works from the mixed sequences of original packets
 * alone. After Withdraw, Resumes judges whether a packet restarts the stream, and Resume then
 * clears all state.
 */
#include "tests/service/rooms/uplink.h"

namespace service::rooms {
namespace {

using namespace std::chrono_literals;

constexpr auto kKeptFor = 4s;
constexpr auto kAskedFor = 2s;  // The sender keeps its packets no longer.
constexpr auto kCountedFor = 2s;
constexpr uint32_t kLongestGap = 500;
constexpr uint32_t kRestartGap = 50;

}  // namespace

bool Uplink::Add(const MediaPacket& packet) {
  const task::TimePoint now = last_arrival_ = task::Now();
  Forget();
  const bool is_original = packet.command != MediaPacket::kResent;
  // Resent packets stay out of this map, so recovery doesn't improve the counts. Parity is entered
  // before the return below, so it does count.
  if (is_original && !originals_.try_emplace(packet.mixed_sequence, now).second) return false;
  if (packet.command == MediaPacket::kParity) return true;

  if (highest_ != 0 && packet.sequence > highest_ && packet.sequence - highest_ <= kLongestGap) {
    // With 10 the highest, packet 14 marks 11, 12 and 13 as missing. A jump of more than 500 marks
    // nothing.
    for (uint32_t lost = highest_ + 1; lost < packet.sequence; ++lost) missing_[lost] = {now, {}};
  }
  highest_ = std::max(highest_, packet.sequence);
  missing_.erase(packet.sequence);
  return kept_.try_emplace(packet.sequence, Kept{packet, now}).second;
}

void Uplink::Forget() {
  const task::TimePoint now = task::Now();
  while (!kept_.empty() && now - kept_.begin()->second.arrival > kKeptFor) kept_.erase(kept_.begin());
  while (!missing_.empty() && now - missing_.begin()->second.noticed > kAskedFor) missing_.erase(missing_.begin());
  while (!originals_.empty() && now - originals_.begin()->second > kCountedFor) originals_.erase(originals_.begin());
}

std::vector<uint32_t> Uplink::TakeRequests(task::Duration round_trip) {
  constexpr auto kSlack = 20ms;
  const task::TimePoint now = task::Now();
  std::vector<uint32_t> due;
  for (auto& [sequence, gap] : missing_) {
    if (now - gap.asked < round_trip + kSlack) continue;
    gap.asked = now;
    due.push_back(sequence);
  }
  return due;
}

const MediaPacket* Uplink::Find(uint32_t sequence) const {
  const auto found = kept_.find(sequence);
  return found == kept_.end() ? nullptr : &found->second.packet;
}

Uplink::Counts Uplink::Count() const {
  if (originals_.empty() || task::Now() - last_arrival_ > kCountedFor) return {};
  // Mixed sequences 100, 101 and 103 give 4 expected and 3 received.
  return {originals_.rbegin()->first - originals_.begin()->first + 1, static_cast<uint32_t>(originals_.size())};
}

bool Uplink::Resumes(const MediaPacket& packet) const {
  constexpr auto kStragglerTime = 500ms;
  constexpr size_t kLargestSilence = 48;
  if (!withdrawn_) return true;
  if (packet.command != MediaPacket::kMedia || packet.sequence <= highest_) return false;
  // With 100 the highest, 151 resumes at once, but 150 has to pass one of the time tests.
  if (packet.sequence - highest_ > kRestartGap || task::Now() - last_arrival_ > kStragglerTime) return true;
  return task::Now() - *withdrawn_ > kStragglerTime && packet.payload.size() > kLargestSilence;
}

void Uplink::Withdraw() { withdrawn_ = task::Now(); }

// The gap that a restart leaves is no loss.
void Uplink::Resume() { *this = {}; }

}  // namespace service::rooms
