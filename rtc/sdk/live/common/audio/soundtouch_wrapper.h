#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace soundtouch {
class SoundTouch;
}

namespace mistra::live {

// Plays 16-bit interleaved PCM faster or slower without changing its pitch. One owner, under its lock.
class SoundTouchWrapper {
 public:
  SoundTouchWrapper(int sample_rate, int channels);
  ~SoundTouchWrapper();

  // Rates outside [0.5, 2.0], or within 0.001 of the current one, are ignored. Back to 1.0 drops what is buffered.
  void SetSpeedRate(float rate);
  float GetSpeedRate() const { return rate_; }
  size_t WritePcmData(const uint8_t* data, size_t length);
  // The bytes produced, whole frames only.
  size_t ReadPcmData(uint8_t* buffer, size_t length);

 private:
  std::unique_ptr<soundtouch::SoundTouch> processor_;
  int channels_;
  float rate_ = 1.0f;
};

}  // namespace mistra::live
