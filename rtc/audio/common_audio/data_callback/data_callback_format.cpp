/*
 * Resolves and checks the layout an application asks for. GetPcmFormat replaces each zero with a
 * fallback's value, and ConverterToPcmFormat does so with a default PcmFormat for checks and
 * logging. The check skips fields that are zero and judges the others independently.
 */
#include "rtc/audio/common_audio/data_callback/data_callback_format.h"

#include "rtc/mistra_base/log/log.h"

namespace mistra::audio {

std::string DataCallbackFormatToString(const DataCallbackFormat& format) {
  return Format("DataCallbackFormat: [sample rate: {} channels: {} num samples: {} read only: {}]", format.sample_rate,
                format.channels, format.num_samples, std::string_view(format.read_only ? "True" : "False"));
}

bool IsSupportedCallbackFormat(const DataCallbackFormat& format) {
  constexpr int kShortestBlockMs = 10;
  const PcmFormat pcm = ConverterToPcmFormat(format);
  // The length is not tied to the rate. With blocks of 10 ms it may run from 8 * 10 = 80 to 80 *
  // 192 = 15360 samples, whichever rate is asked for.
  return (pcm.sample_rate == 0 || PcmFormat::IsSupportedSampleRateForApp(pcm.sample_rate)) &&
         (pcm.channels == 0 || PcmFormat::IsSupportedSampleChannel(pcm.channels)) &&
         (pcm.num_samples == 0 || PcmFormat::IsValidLengthInSample(pcm.num_samples, kShortestBlockMs));
}

bool CheckCallbackFormat(const DataCallbackFormat& format) {
  if (IsSupportedCallbackFormat(format)) return true;
  MISTRA_LOG(kInfo, "SetCallbackFormat invalid format. {}", ConverterToPcmFormat(format));
  return false;
}

PcmFormat ConverterToPcmFormat(const DataCallbackFormat& format) { return GetPcmFormat(format, {}); }

PcmFormat GetPcmFormat(const DataCallbackFormat& format, const PcmFormat& fallback) {
  // A number too large for int turns negative: a num_samples of 4294967295 becomes -1, which the
  // length check refuses.
  const auto pick = [](uint32_t asked, int otherwise) { return asked != 0 ? static_cast<int>(asked) : otherwise; };
  return {pick(format.sample_rate, fallback.sample_rate), pick(format.channels, fallback.channels),
          pick(format.num_samples, fallback.num_samples)};
}

}  // namespace mistra::audio
