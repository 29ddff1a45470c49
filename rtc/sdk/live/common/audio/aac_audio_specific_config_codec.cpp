/*
 * Packs and unpacks the two bytes that describe an AAC stream, keeping the last values decoded or
 * encoded in public fields. Decode cuts the bit fields out and looks up rate and channel count in
 * tables, while Encode searches the same rate table for the index. A refused call leaves the
 * fields as they were.
 */
#include "rtc/sdk/live/common/audio/aac_audio_specific_config_codec.h"

#include <fmt/format.h>

#include <array>
#include <span>

#include "rtc/mistra_base/log/log.h"

namespace mistra::live {

namespace {

constexpr std::array<uint32_t, 16> kSampleRates = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050,
                                                   16000, 12000, 11025, 8000,  7350,  0,     0,     0};
// First of the zero entries. Encode writes it for a rate of 0, so Decode gives 0 back, and it also
// ends the search over the real rates.
constexpr uint32_t kZeroRateIndex = 13;
// Channel configurations 0 to 13; 14 and 15 leave the count as it is.
constexpr std::array<uint32_t, 14> kChannelsOfConfiguration = {0, 1, 2, 3, 4, 5, 6, 8, 0, 0, 0, 7, 8, 24};
constexpr uint32_t kMaxEncodedChannels = 8;

constexpr uint32_t kObjectTypeLC = 2;
constexpr uint32_t kObjectTypeSBR = 5;
constexpr uint32_t kObjectTypePS = 29;

std::string Hex(std::span<const uint8_t> bytes) { return fmt::format("{:02x}", fmt::join(bytes, " ")); }

}  // namespace

bool AACAudioSpecificConfigCodec::Decode(const uint8_t* data, size_t length) {
  if (!data || length < 2) return false;
  MISTRA_LOG(kInfo, "Decode data:{}", Hex({data, length}));
  const uint32_t object_type = data[0] >> 3;
  const uint32_t index = ((data[0] & 0x07) << 1) | (data[1] >> 7);
  const uint32_t configuration = (data[1] >> 3) & 0x0F;
  // An object type other than 29 or 5 is not refused but falls to kLC.
  profile = object_type == kObjectTypePS ? kHEv2 : object_type == kObjectTypeSBR ? kHE : kLC;
  sample_rate = kSampleRates[index];
  if (configuration < kChannelsOfConfiguration.size()) channels = kChannelsOfConfiguration[configuration];
  MISTRA_LOG(kInfo, "Decode AACAudioSpecificConfig success. audio_object_type:{} profile:{} sample_rate:{} channels:{}",
             object_type, profile, sample_rate, channels);
  return true;
}

CopyOnWriteBuffer AACAudioSpecificConfigCodec::Encode(uint32_t rate, uint32_t channel_count, Profile aac_profile) {
  if (channel_count > kMaxEncodedChannels) return {};
  uint32_t index = kZeroRateIndex;
  if (rate != 0) {
    index = 0;
    while (index < kZeroRateIndex && kSampleRates[index] != rate) ++index;
    if (index == kZeroRateIndex) return {};
  }
  // Inverse of the decode table: 7 channels go out as configuration 11 and 8 as 7, while 0 to 6
  // stand for themselves.
  const uint32_t configuration = channel_count == 7 ? 11 : channel_count == 8 ? 7 : channel_count;
  const uint32_t object_type = aac_profile == kHEv2 ? kObjectTypePS
                               : aac_profile == kHE ? kObjectTypeSBR
                                                    : kObjectTypeLC;
  MISTRA_LOG(kInfo, "Encode data: audio_object_type:{} sample_rate:{} channels:{}", object_type, rate, channel_count);
  // LC at 44100 Hz in stereo has type 2, index 4 and configuration 2, which gives 0x12 0x10. The
  // index straddles the bytes: its upper three bits end the first, its lowest bit starts the
  // second.
  const uint8_t bytes[2] = {static_cast<uint8_t>(object_type << 3 | index >> 1),
                            static_cast<uint8_t>((index & 1) << 7 | configuration << 3)};
  MISTRA_LOG(kInfo, "Encode AACAudioSpecificConfig success. data:{}", Hex(bytes));
  channels = channel_count;
  sample_rate = rate;
  profile = aac_profile;
  return CopyOnWriteBuffer(bytes, 2);
}

void AACAudioSpecificConfigCodec::Reset() {
  channels = 0;
  sample_rate = 0;
  profile = kLC;
}

}  // namespace mistra::live
