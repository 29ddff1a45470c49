#pragma once

#include <vector>

#include "compute/orvane/base/handle.h"
#include "compute/orvane/vad/pitch_vad.h"
#include "rtc/audio/common_audio/audio_frame.h"

namespace mistra::audio {

class AudioDspVad {
 public:
  // The mode runs from 0 to 3, the strictest.
  AudioDspVad(int sample_rate, int mode);

  // From 0 to 1, of the left channel. 0 for anything but a mono or stereo block of 20 ms.
  float AnalyzeSpeechRatio(const AudioFrame& frame);

 private:
  const orvane::Handle<pitch_vad_state, MISTRA_orvane_pitch_vad_close> detector_;
  std::vector<int16_t> left_;
};

}  // namespace mistra::audio
