#pragma once

#include "rtc/wavo/aliases.h"
#include "rtc/wavo/video/wire_codes.h"

namespace wavo {

class SeiCodec {
 public:
  enum class Type { kH264, kHevc };

  // One unit with its start code.
  static VideoFrame Encode(const CopyOnWriteBuffer& payload, uint8_t payload_type, Type type);
  // From one unit without a start code. The payload is cut short where the unit is.
  static VideoFrame Decode(ByteSpan unit, Type type);
};

}  // namespace wavo
