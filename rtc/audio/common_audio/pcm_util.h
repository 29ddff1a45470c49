#pragma once

#include <algorithm>

#include "rtc/audio/common_audio/audio_frame.h"

namespace mistra::audio::util {

// Finds out, in the first two seconds of a stereo source, whether its channels would cancel when averaged.
struct ChannelsRelation {
  int elapsed_ms = 0;
  int anti_phase_count = 0;
  int in_phase_count = 0;
  bool anti_phase = false;
};

constexpr int16_t Saturate(int sample) { return static_cast<int16_t>(std::clamp<int>(sample, INT16_MIN, INT16_MAX)); }

// These set the output's `data` and `channels`. The output must be another frame than the input.
void MonoToStereo(const AudioFrame& input, AudioFrame* output);
void StereoToMono(const AudioFrame& input, AudioFrame* output, ChannelsRelation* relation = nullptr);

void RemixFrame(int channels, AudioFrame* frame, ChannelsRelation* relation = nullptr);

// Pearson's correlation of left and right; 0 unless stereo.
float ComputeChannelsCorrelation(std::span<const int16_t> samples, int channels);

// Adds with saturation, over the shorter of the two.
void MixAudioData(std::span<const int16_t> source, std::span<int16_t> destination);

}  // namespace mistra::audio::util
