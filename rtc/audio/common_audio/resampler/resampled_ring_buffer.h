#pragma once

#include "rtc/audio/common_audio/resampler/resampler_wrapper.h"
#include "rtc/mistra_base/buffer/ring_buffer.h"

namespace mistra::audio {

// A queue of PCM bytes that converts what is written, so that its reader always gets one format. Not locked.
class ResampledRingBuffer {
 public:
  explicit ResampledRingBuffer(size_t capacity_bytes) : ring_(capacity_bytes) {}

  // A change empties the queue.
  void SetInputParams(int sample_rate, int channels) { SetLayout(input_, {sample_rate, channels}); }
  void SetOutputParams(int sample_rate, int channels) { SetLayout(output_, {sample_rate, channels}); }
  bool IsResampleNeeded() const { return input_ != output_; }

  // These take the input format for granted and return the bytes queued. What does not fit is dropped.
  int Write(const void* bytes, size_t length);
  int Write(const AudioFrame& frame) { return Write(frame.data.data(), frame.data.size()); }
  // All of `length` or nothing.
  int Read(void* destination, size_t length);
  void Clear() { ring_.Clear(); }

  size_t GetSize() const { return ring_.Size(); }
  size_t Capacity() const { return ring_.Capacity(); }
  int GetSizeInMS() const;

 private:
  struct Layout {
    int sample_rate;
    int channels;
    bool operator==(const Layout&) const = default;
  };

  void SetLayout(Layout& layout, Layout wanted);
  int WriteWithResample(const void* bytes, size_t length);

  Layout input_{44100, 1};
  Layout output_{44100, 2};
  RingBuffer ring_;
  SilkResamplerWrapper resampler_;
  AudioFrame frame_;
};

}  // namespace mistra::audio
