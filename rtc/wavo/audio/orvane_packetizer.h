#pragma once

#include "platform/base/unique_function.h"
#include "rtc/wavo/audio/audio_types.h"

namespace wavo::audio {

// Puts the ORVANE header around one channel's outgoing packets. Timestamps go on from where the process's earlier
// packetizers ended.
class OrvanePacketizer {
 public:
  OrvanePacketizer();
  OrvanePacketizer(const OrvanePacketizer&) = delete;
  OrvanePacketizer& operator=(const OrvanePacketizer&) = delete;
  ~OrvanePacketizer();

  // Both return false, and leave the packet without a payload, when it is too large to be sent.
  bool Packetize(AudioPacket* packet);
  bool PacketizeFec(AudioPacket* packet);

  // For each muted frame. When an end-of-stream packet is due, which gets rarer as the silence lasts, the packet
  // becomes one and its sequence number is drawn and returned. Otherwise its payload is emptied.
  uint32_t PacketizeEos(AudioPacket* packet, platform::UniqueFunction<uint32_t()> next_sequence);

 private:
  uint32_t timestamp_;
  uint32_t eos_samples_ = 0;  // Muted since the last end-of-stream packet.
  size_t eos_count_ = 0;
};

}  // namespace wavo::audio
