#pragma once

#include <optional>

#include "rtc/wavo/aliases.h"

// Tells signalling frames from media packets and finds their parts. No state, so any thread.
//
// A signalling frame is: 0x7B, head length, body length (32 bits each, big-endian), head, body, 0x7D.
namespace wavo {

enum PacketType : int32_t { kPacketUnknown, kPacketSignal, kPacketUdt, kPacketUdtV3 };

inline constexpr uint8_t kSignalStart = 0x7B, kSignalEnd = 0x7D;
inline constexpr uint8_t kUdtStart = 0x02, kUdtEnd = 0x03;
inline constexpr uint8_t kUdtV3Start = 0x07, kUdtV3End = 0x08;
inline constexpr size_t kSignalHeadOffset = 9;
inline constexpr size_t kSignalFrameOverhead = 10;
// The most that a peer can make us hold for one frame, on a stream or in pieces.
inline constexpr size_t kMaxSignalFrameSize = 1 << 20;

struct PacketInfo {
  ByteSpan Head(ByteSpan packet) const { return packet.subspan(head_offset, head_length); }
  ByteSpan Payload(ByteSpan packet) const { return packet.subspan(payload_offset, payload_length); }
  ByteSpan Extension(ByteSpan packet) const { return packet.subspan(extension_offset, extension_length); }

  PacketType type = kPacketUnknown;
  size_t payload_offset = 0;
  size_t payload_length = 0;
  size_t extension_offset = 0;
  size_t extension_length = 0;
  uint32_t head_offset = 0;
  uint32_t head_length = 0;

  // Media only.
  uint64_t tiny_id = 0;
  uint32_t stream_type = 0;
  uint32_t mixed_sequence = 0;  // Counts across all streams of the sender.
  uint32_t header_word = 0;
  uint32_t sequence = 0;
  uint16_t payload_type = 0;
  uint32_t timestamp = 0;
  uint8_t frame_type = 0;
};

struct PacketExtInfo {
  std::optional<uint16_t> ntp_time_low16;
  std::optional<uint8_t> svc_info;
  std::optional<CopyOnWriteBuffer> ext_data_1000;
  std::optional<CopyOnWriteBuffer> ext_data_10004;
  std::optional<CopyOnWriteBuffer> ext_data_1008;
};

// By the first and the last byte alone.
PacketType PeekPacketType(ByteSpan packet);
// Of a packet that is not well formed only the type is set.
bool ParsePacket(ByteSpan packet, PacketInfo* info);
void ParseExtraPacketInfo(ByteSpan extension, PacketExtInfo* info);

CopyOnWriteBuffer BuildSignalFrame(ByteSpan head, ByteSpan body);

}  // namespace wavo
