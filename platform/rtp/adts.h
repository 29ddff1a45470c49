#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace platform::rtp {

// The fixed part of an ADTS header (ISO/IEC 13818-7), enough to build the AudioSpecificConfig of its stream.
struct AdtsHeader {
  static constexpr size_t kSize = 7;

  int object_type = 0;  // Audio object type: the header's profile plus one.
  int frequency_index = 0;
  int channel_configuration = 0;
  size_t header_size = kSize;  // 9 with a CRC.
  size_t frame_length = 0;     // Header included.

  // None unless the bytes begin with a whole ADTS frame.
  static std::optional<AdtsHeader> Parse(std::span<const uint8_t> bytes);
  int sample_rate() const;
  std::vector<uint8_t> AudioSpecificConfig() const;
  bool SameStream(const AdtsHeader& other) const {
    return object_type == other.object_type && frequency_index == other.frequency_index &&
           channel_configuration == other.channel_configuration;
  }
};

}  // namespace platform::rtp
