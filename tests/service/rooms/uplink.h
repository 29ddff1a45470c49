#pragma once

#include <deque>
#include <map>
#include <vector>

#include "platform/task/clock.h"
#include "tests/service/rooms/media_packet.h"

namespace service::rooms {

namespace task = platform::task;

// What has arrived of one published stream: the last seconds of it, and its gaps.
class Uplink {
 public:
  struct Counts {
    uint32_t expected = 0;
    uint32_t received = 0;
  };

  // False for a duplicate.
  bool Add(const MediaPacket& packet);
  // The gaps that have not been asked for within the round trip.
  std::vector<uint32_t> TakeRequests(task::Duration round_trip);
  void GiveUp(uint32_t sequence) { missing_.erase(sequence); }

  // Null unless it is kept.
  const MediaPacket* Find(uint32_t sequence) const;
  bool IsGone(uint32_t sequence) const {
    return sequence <= highest_ && !Find(sequence) && !missing_.contains(sequence);
  }
  // The number nearest to the stream's position that ends in these bits.
  uint32_t Expand(uint16_t low_bits) const { return highest_ + static_cast<int16_t>(low_bits - highest_); }
  // Of the last two seconds, before any recovery.
  Counts Count() const;

  // Whether the packet says that a stream which its sender had withdrawn goes on. A straggler does not, and neither
  // does the silence of a muted microphone.
  bool Resumes(const MediaPacket& packet) const;
  void Withdraw();
  void Resume();

 private:
  struct Kept {
    MediaPacket packet;
    task::TimePoint arrival;
  };
  struct Gap {
    task::TimePoint noticed;
    task::TimePoint asked;
  };

  void Forget();

  uint32_t highest_ = 0;
  task::TimePoint last_arrival_;
  std::optional<task::TimePoint> withdrawn_;
  std::map<uint32_t, Kept> kept_;
  std::map<uint32_t, Gap> missing_;
  std::map<uint32_t, task::TimePoint> originals_;  // By mixed sequence.
};

}  // namespace service::rooms
