/*
 * Scores speech in one block: the left channel is copied out of the interleaved frame, the
 * detector runs on its two halves in order, and the results are averaged.
 */
#include "rtc/audio/dsp_processing/audio_dsp_vad.h"

#include <algorithm>

#include "rtc/audio/dsp_processing/audio_3a_processor.h"

namespace mistra::audio {

AudioDspVad::AudioDspVad(int sample_rate, int mode)
    : detector_(MISTRA_orvane_pitch_vad_open(sample_rate, std::clamp(mode, 0, 3))) {}

float AudioDspVad::AnalyzeSpeechRatio(const AudioFrame& frame) {
  if (!IsMonoOrStereoBlock(frame)) return 0;
  left_.resize(frame.SamplesPerChannel());
  for (size_t i = 0; i < left_.size(); ++i) left_[i] = frame.samples()[i * frame.channels];

  const int half = frame.SamplesPerChannel() / 2;
  const float first = MISTRA_orvane_pitch_vad_run(detector_.get(), left_.data(), half);
  const float second = MISTRA_orvane_pitch_vad_run(detector_.get(), left_.data() + half, half);
  // A negative mean becomes 0; halves of 0.6 and 0.2 give 0.4.
  return std::max((first + second) / 2, 0.0f);
}

}  // namespace mistra::audio
