#pragma once

#include "rtc/audio/common_audio/pcm_format.h"

namespace mistra::audio {

// The layout in which an application wants a callback's audio. A zero stands for the audio's own value.
struct DataCallbackFormat {
  uint32_t sample_rate = 0;
  uint32_t channels = 0;
  uint32_t num_samples = 0;  // Per channel and callback.
  bool read_only = true;

  bool operator==(const DataCallbackFormat&) const = default;
};

std::string DataCallbackFormatToString(const DataCallbackFormat& format);
bool IsSupportedCallbackFormat(const DataCallbackFormat& format);
// The same, with a log line when it is not.
bool CheckCallbackFormat(const DataCallbackFormat& format);

PcmFormat ConverterToPcmFormat(const DataCallbackFormat& format);
PcmFormat GetPcmFormat(const DataCallbackFormat& format, const PcmFormat& fallback);

}  // namespace mistra::audio
