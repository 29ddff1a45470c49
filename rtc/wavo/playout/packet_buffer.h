#pragma once

#include <deque>

#include "rtc/wavo/audio/orvane_parser.h"

namespace wavo::playout {

using audio::AudioPacket;
using audio::AudioPacketType;

// In samples. The header stamps a packet's end.
inline uint32_t StartOf(const AudioPacket& packet) {
  return packet.sample_timestamp - packet.sample_rate / 1000 * packet.frame_length_ms;
}

// Encoded packets in playing order.
class PacketBuffer final : public audio::PacketBufferView {
 public:
  // Beyond it the oldest packets give way.
  void SetMaxDuration(int ms) { max_duration_ms_ = ms; }

  // Both return how many packets were discarded. A second copy of a packet does not count.
  int Insert(std::unique_ptr<AudioPacket> packet);
  // Spares what is older by five seconds or more: that is a sender whose clock has jumped.
  int DiscardOlderThan(uint32_t timestamp);
  void Flush() { packets_.clear(); }

  // Null when empty.
  const AudioPacket* Peek() const { return packets_.empty() ? nullptr : packets_.front().get(); }
  std::unique_ptr<AudioPacket> Pop();
  // With the short gaps between the packets, which take as long to conceal.
  int DurationMs() const;

  std::optional<uint16_t> NextSequenceToPlay() const override;
  const AudioPacket* FindPacket(uint16_t sequence) const override;

 private:
  std::deque<std::unique_ptr<AudioPacket>> packets_;
  int max_duration_ms_ = 0;
};

}  // namespace wavo::playout
