#pragma once

#include "rtc/audio/common_audio/pcm_util.h"
#include "rtc/audio/common_audio/resampler/sinc_resampler.h"

namespace mistra::audio {

// Brings a stream of mono or stereo frames, of any lengths, to another rate and channel count without drift.
class ResamplerWrapper {
 public:
  static constexpr int kMinRate = 1000;
  static constexpr int kMaxRate = 768000;

  // A change forgets the stream's history.
  void Config(int input_rate, int input_channels, int output_rate, int output_channels);
  // Sets the data, format and timestamp of `output`, another frame. A format that cannot be converted gives no data.
  void Resample(const AudioFrame& input, AudioFrame* output);
  // Configures itself from the frame and replaces the frame's data and format.
  void ResampleInPlace(AudioFrame* frame, int output_rate, int output_channels);

  // Samples per channel that the next Resample of this frame will give.
  int64_t GetExpectOutSamples(const AudioFrame& input) const;
  // An upper bound, for an unchanged channel count.
  int64_t GetOutputLengthInBytes(int64_t input_bytes) const;

 private:
  struct Formats {
    int input_rate = 0;
    int input_channels = 0;
    int output_rate = 0;
    int output_channels = 0;

    bool operator==(const Formats&) const = default;
    bool IsConvertible() const;
  };

  void ChangeRate(const AudioFrame& input, AudioFrame* output);

  Formats formats_;
  util::ChannelsRelation relation_;
  std::unique_ptr<SincResampler> resampler_;  // Null while the rates are equal.
  AudioFrame mono_;
  AudioFrame result_;
};

// For frames that come in any length, and for the engine's steady blocks. One algorithm serves both.
using SilkResamplerWrapper = ResamplerWrapper;
using PushResamplerWrapper = ResamplerWrapper;

}  // namespace mistra::audio
