/*
 * Picks the ADTS fields out of the header bytes, refuses what is not a whole frame, and repacks
 * the stream's fields as a two-byte config.
 */
#include "platform/rtp/adts.h"

namespace platform::rtp {

std::optional<AdtsHeader> AdtsHeader::Parse(std::span<const uint8_t> bytes) {
  // The mask ignores the MPEG version and CRC bits but demands layer zero, so 0xF1 and 0xF9 both
  // pass.
  if (bytes.size() < kSize || bytes[0] != 0xFF || (bytes[1] & 0xF6) != 0xF0) return std::nullopt;
  AdtsHeader header;
  header.header_size = (bytes[1] & 0x01) ? kSize : kSize + 2;
  header.object_type = (bytes[2] >> 6) + 1;
  header.frequency_index = (bytes[2] >> 2) & 0x0F;
  header.channel_configuration = (bytes[2] & 0x01) << 2 | bytes[3] >> 6;
  header.frame_length = size_t{bytes[3] & 0x03u} << 11 | size_t{bytes[4]} << 3 | bytes[5] >> 5;
  // Index 12 is the last entry of the rate table, so sample_rate stays in bounds for a parsed
  // header.
  if (header.frequency_index > 12 || header.frame_length <= header.header_size || header.frame_length > bytes.size()) {
    return std::nullopt;
  }
  return header;
}

int AdtsHeader::sample_rate() const {
  static constexpr int kRates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                   22050, 16000, 12000, 11025, 8000,  7350};
  return kRates[frequency_index];
}

// Object type 2, frequency index 4 and two channels give 0x12 0x10.
std::vector<uint8_t> AdtsHeader::AudioSpecificConfig() const {
  return {static_cast<uint8_t>(object_type << 3 | frequency_index >> 1),
          static_cast<uint8_t>((frequency_index & 1) << 7 | channel_configuration << 3)};
}

}  // namespace platform::rtp
