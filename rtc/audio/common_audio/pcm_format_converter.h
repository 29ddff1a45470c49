#pragma once

#include "rtc/audio/common_audio/audio_frame_ring_buffer.h"
#include "rtc/audio/common_audio/pcm_format.h"
#include "rtc/audio/common_audio/resampler/resampler_wrapper.h"

namespace mistra::audio {

// Turns PCM frames of any layout into frames of one fixed layout.
class PcmFormatConverter {
 public:
  explicit PcmFormatConverter(const PcmFormat& output_format) : output_format_(output_format) {}

  void Write(const AudioFrame& frame);
  // Null until a whole frame has gathered.
  std::unique_ptr<AudioFrame> Read();
  int ReadableFrameCount() const;

  void Clear();
  // Silences what is buffered and keeps its length.
  void ZeroBuffer();

  const PcmFormat& GetOutputFormat() const { return output_format_; }
  // The smallest chunk of at least `samples` that resamples to a whole number of samples.
  int CalculatePreferInputSamples(int input_rate, int samples) const;

 private:
  void Convert(const AudioFrame& frame);

  const PcmFormat output_format_;
  PcmFormat input_format_;
  int chunk_samples_ = 0;
  AudioFrameRingBuffer input_;
  SilkResamplerWrapper resampler_;
  AudioFrameRingBuffer output_;
};

}  // namespace mistra::audio
