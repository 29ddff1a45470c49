#pragma once

#include <string_view>

#include "rtc/audio/common_audio/audio_frame.h"
#include "rtc/mistra_base/dump/dump_points.h"

namespace mistra::audio {

// Hands the PCM that passes a dump point to the SDK's dump writer, which knows whether the point is on.
class AudioDump {
 public:
  static void Write(std::string_view point, int sample_rate, int channels, ByteSpan bytes);
  static void Write(std::string_view point, const AudioFrame& frame);
  // Every audio point begins a new file.
  static void Restart();
};

}  // namespace mistra::audio
