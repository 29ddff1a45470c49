/*
 * Declares the settings that OpusEncoder hands to libopus when it starts.
 */
#pragma once

#include "rtc/wavo/audio/audio_types.h"

namespace wavo::audio {

class OpusOptionsManager {
 public:
  // Marks a setting to be left alone; ApplyOptions never passes it on. It differs from OPUS_AUTO,
  // which is a real request.
  static constexpr int kOpusDefault = -1;

  // The values are those of Opus's own constants.
  struct EncoderOptions {
    int vbr = kOpusDefault;
    int complexity = kOpusDefault;
    int signal = kOpusDefault;
    int application = kOpusDefault;
    int max_bandwidth = kOpusDefault;
    int force_channels = kOpusDefault;
    AudioEncodeParams params;
  };

  static EncoderOptions ConfigEncodeOptions(const AudioEncodeParams& params);
};

}  // namespace wavo::audio
