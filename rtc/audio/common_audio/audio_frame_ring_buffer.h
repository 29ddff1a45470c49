#pragma once

#include <deque>

#include "rtc/audio/common_audio/audio_frame.h"

namespace mistra::audio {

// Queues PCM frames and hands them out cut to any length. It takes its format from a frame that finds it empty.
class AudioFrameRingBuffer {
 public:
  static constexpr int kMaxBytes = 10 * 48000 * 2 * kBytesPerSample;

  // Both return the bytes taken: all, or none.
  int Write(std::unique_ptr<AudioFrame> frame);
  int Write(const AudioFrame& frame) { return Write(frame.Clone()); }

  // Null while less is buffered. A read that matches a queued frame hands over that very frame.
  std::unique_ptr<AudioFrame> ReadInBytes(int bytes);
  std::unique_ptr<AudioFrame> ReadInMs(int ms);

  void Clear();
  void ZeroBuffer();

  int BufferedBytes() const { return buffered_bytes_; }
  float BufferedMs() const;

 private:
  std::unique_ptr<AudioFrame> Assemble(size_t bytes);

  int sample_rate_ = 0;
  int channels_ = 0;
  size_t front_offset_ = 0;  // Bytes of the first frame that were read already.
  int buffered_bytes_ = 0;
  std::deque<std::unique_ptr<AudioFrame>> frames_;
};

}  // namespace mistra::audio
