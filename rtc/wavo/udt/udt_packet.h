#pragma once

#include "platform/task/clock.h"
#include "rtc/wavo/records/enums.h"

namespace wavo::udt {

// Bytes 7 and 8 of a packet. The server forwards each under the next higher number.
enum Command : uint16_t { kCommandMedia = 1009, kCommandFec = 1011, kCommandRetransmission = 1013 };

enum class Udtv3ExtHeadTlvType : uint16_t {
  kAudioExtraData = 1000,
  kAudioSideData = 1008,
  kCustomEncryption = 10002,
  kNtpTimestamp = 10003,
  kAudioCustomData = 10004,
  kSvcInfo = 10005,
};

enum class UdtPacketType : uint8_t { kRaw, kFec, kRetransmission, kPadding };
enum class PacketPriority : int32_t { kHigh, kMedium, kLow };

// A finished and, in an encrypted room, sealed packet on its way out.
struct UdtPacket {
  StreamType stream_type = StreamType::kNone;
  UdtPacketType type = UdtPacketType::kRaw;
  PacketPriority priority = PacketPriority::kHigh;
  uint32_t sequence = 0;
  task::TimePoint enqueue_time = task::Now();
  CopyOnWriteBuffer data;
};

}  // namespace wavo::udt
