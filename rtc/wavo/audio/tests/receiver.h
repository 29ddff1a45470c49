/*
 * Feeds parsed audio packets back to the parser through PacketBufferView, so that recovery can be
 * tested without a playout buffer.
 */
#pragma once

#include <map>

#include "rtc/wavo/audio/orvane_parser.h"

namespace wavo::audio::test {

// Uses a parser as a jitter buffer does, and never plays.
class Receiver : public PacketBufferView {
 public:
  bool Receive(std::span<const uint8_t> bytes, uint32_t transport_time = 0) {
    AudioPacket packet(0, AudioPacketType::kAudio, {bytes.data(), bytes.size()}, transport_time);
    if (!parser.ParsePacket(&packet)) return false;
    // Stored before recovery runs, so that FindPacket can already supply this packet. emplace
    // keeps the first packet under a sequence number, so duplicates change nothing.
    if (packet.type != AudioPacketType::kFec) packets.emplace(packet.sequence_number, packet);
    parser.TryRecoverPackets(packet);
    for (const auto& rebuilt : parser.TakeRecoveredPackets()) packets.emplace(rebuilt->sequence_number, *rebuilt);
    return true;
  }

  std::optional<uint16_t> NextSequenceToPlay() const override { return std::nullopt; }
  const AudioPacket* FindPacket(uint16_t sequence) const override {
    return packets.contains(sequence) ? &packets.at(sequence) : nullptr;
  }

  std::map<uint16_t, AudioPacket> packets;
  OrvaneParser parser{this};
};

}  // namespace wavo::audio::test
