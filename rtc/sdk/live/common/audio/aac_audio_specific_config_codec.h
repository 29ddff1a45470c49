#pragma once

#include <cstddef>
#include <cstdint>

#include "rtc/mistra_base/buffer/copy_on_write_buffer.h"

namespace mistra::live {

// The two-byte AAC AudioSpecificConfig: object type (5 bits), sampling frequency index (4), channel configuration (4).
class AACAudioSpecificConfigCodec {
 public:
  enum Profile : uint32_t { kLC = 0, kHE = 1, kHEv2 = 2 };

  // False, changing nothing, for fewer than two bytes.
  bool Decode(const uint8_t* data, size_t length);
  // Empty for 9 or more channels or a rate outside the table.
  CopyOnWriteBuffer Encode(uint32_t sample_rate, uint32_t channels, Profile profile);
  void Reset();

  uint32_t channels = 0;
  uint32_t sample_rate = 0;
  Profile profile = kLC;
};

}  // namespace mistra::live
