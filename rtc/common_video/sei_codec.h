#pragma once

#include <cstdint>

#include "rtc/mistra_base/buffer/copy_on_write_buffer.h"

namespace mistra::video {

// One application message in one SEI unit (without start code or length field): header, a one-byte payload type,
// the size as a run of 0xFF and a last byte, the message with emulation prevention, and the trailing 0x80.
class SeiCodec {
 public:
  enum Type : int32_t { kH264 = 0, kHevc = 1 };

  static CopyOnWriteBuffer Encode(const CopyOnWriteBuffer& message, uint8_t payload_type, Type type);
  // Never reads outside the unit; a message cut short by the unit's end is as long as the unit allows.
  static CopyOnWriteBuffer Decode(const CopyOnWriteBuffer& unit, Type type, int& payload_type);
  static CopyOnWriteBuffer RemoveEmulationPreventionByte(ByteSpan bytes);
};

}  // namespace mistra::video
