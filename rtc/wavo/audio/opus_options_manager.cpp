/*
 * Chooses libopus settings from the sample rate, channel count and encode mode. The mode's choices
 * come first and a last rule for stereo may override the application, while the rate stays
 * constant and the complexity low.
 */
#include "rtc/wavo/audio/opus_options_manager.h"

#include <opus.h>

#include "rtc/mistra_base/log/log.h"

namespace wavo::audio {

OpusOptionsManager::EncoderOptions OpusOptionsManager::ConfigEncodeOptions(const AudioEncodeParams& params) {
  constexpr int kFullRate = 48000;
  const bool full_stereo = params.sample_rate == kFullRate && params.channels == 2;
  EncoderOptions options{.vbr = 0, .complexity = 1, .params = params};
  // 48000 Hz stereo alone leaves the channel count to libopus.
  if (!full_stereo) options.force_channels = params.channels;

  // Ignoring the mode follows the automatic branch, but asks for VOIP even for full stereo.
  switch (params.ignore_encode_mode ? AudioEncodeParams::kAutomatic : params.encode_mode) {
    case AudioEncodeParams::kAutomatic:
      if (full_stereo) options.signal = OPUS_SIGNAL_MUSIC;
      options.application = full_stereo && !params.ignore_encode_mode ? OPUS_APPLICATION_AUDIO : OPUS_APPLICATION_VOIP;
      if (params.sample_rate >= kFullRate) {
        options.max_bandwidth = params.channels == 1 ? OPUS_BANDWIDTH_SUPERWIDEBAND : OPUS_BANDWIDTH_FULLBAND;
      }
      break;
    case AudioEncodeParams::kSpeech:
      options.signal = OPUS_SIGNAL_VOICE;
      options.application = OPUS_APPLICATION_VOIP;
      options.max_bandwidth = OPUS_BANDWIDTH_SUPERWIDEBAND;
      break;
    case AudioEncodeParams::kMusic:
      options.signal = OPUS_SIGNAL_MUSIC;
      options.application = OPUS_APPLICATION_AUDIO;
      options.max_bandwidth = OPUS_BANDWIDTH_FULLBAND;
      break;
  }

  // Must follow the switch: stereo speech, for instance, ends with the voice signal but the audio
  // application.
  if (params.channels == 2 && options.application == OPUS_APPLICATION_VOIP) {
    MISTRA_LOG(kWarning,
               "set opus_application_type with OPUS_APPLICATION_AUDIO instead of OPUS_APPLICATION_VOIP while "
               "channels == 2");
    options.application = OPUS_APPLICATION_AUDIO;
  }
  return options;
}

}  // namespace wavo::audio
