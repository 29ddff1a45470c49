/*
 * Describes interleaved 16-bit PCM as a plain comparable value, from which byte length and
 * duration are derived; GetPcmFormat reads that value off a frame.
 */
#pragma once

#include <string>

#include "rtc/audio/common_audio/audio_frame.h"

namespace mistra::audio {

// The layout of a PCM frame, and the rules for which layouts the SDK accepts.
struct PcmFormat {
  int sample_rate = 0;
  int channels = 0;
  int num_samples = 0;  // Per channel.

  bool operator==(const PcmFormat&) const = default;

  int GetSampleRate() const { return sample_rate; }
  int GetChannels() const { return channels; }
  int GetNumberOfSamples() const { return num_samples; }
  int GetLengthInBytes() const { return num_samples * channels * kBytesPerSample; }
  // Computed in floating point, so 441 samples at 44100 give 10 ms. The rate must be set first, as
  // a default format would divide by zero.
  double GetLengthInMS() const { return num_samples * 1000.0f / sample_rate; }
  bool IsValid() const;
  std::string ToString() const;

  static bool IsSupportedSampleRate(int sample_rate);
  static bool IsSupportedSampleRateForApp(int sample_rate);
  static bool IsSupportedSampleChannel(int channels) { return channels == 1 || channels == 2; }
  static bool IsValidLengthInSample(int length, int block_ms);
};

inline PcmFormat GetPcmFormat(const AudioFrame& frame) {
  return {frame.sample_rate, frame.channels, frame.SamplesPerChannel()};
}

}  // namespace mistra::audio
