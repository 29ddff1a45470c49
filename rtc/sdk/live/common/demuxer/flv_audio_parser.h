#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "rtc/audio/common_audio/audio_packet.h"
#include "rtc/sdk/live/common/audio/aac_audio_specific_config_codec.h"

namespace mistra::live {

// Turns FLV audio tag bodies into AAC or MP3 packets. An AAC frame needs the stream's AudioSpecificConfig first.
class FLVAudioParser {
 public:
  static constexpr uint8_t kSoundFormatMp3 = 2;
  static constexpr uint8_t kSoundFormatAac = 10;

  // Null for other sound formats, damaged tags and AAC frames before a usable sequence header.
  std::unique_ptr<audio::AudioPacket> DoParse(const uint8_t* body, size_t size, uint32_t timestamp);
  void Reset() { config_.Reset(); }

 private:
  AACAudioSpecificConfigCodec config_;
};

}  // namespace mistra::live
