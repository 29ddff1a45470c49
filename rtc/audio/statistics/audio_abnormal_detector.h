#pragma once

#include <cstdint>
#include <memory>
#include <span>

namespace mistra::audio {

enum AudioAbnormalFlag : uint32_t { kLongSilent = 1, kMagnitudeOverload = 2, kSampleLost = 4 };

// Looks for faults in the microphone's signal every two seconds and counts how often each is present. It gives up on a
// format for which it proves too slow. One thread processes; any may read.
class AudioAbnormalDetectorInterface {
 public:
  static std::unique_ptr<AudioAbnormalDetectorInterface> Create(bool long_silence, bool overload, bool sample_loss);
  virtual ~AudioAbnormalDetectorInterface() = default;

  virtual void Process(std::span<const int16_t> samples, int sample_rate, int channels) = 0;
  // Mode 1 is more sensitive than 0. Any other gives -1.
  virtual int SetWorkMode(int mode) = 0;
  virtual void EnableAudioAbnormalDetection(bool enabled) = 0;

  virtual int GetCaptureDetectionCnt() const = 0;
  virtual int GetCaptureLongSilentCnt() const = 0;
  virtual int GetCaptureMagnitudeOverloadCnt() const = 0;
  virtual int GetCaptureSampleLostCnt() const = 0;
  // The AudioAbnormalFlag bits of the last look.
  virtual uint32_t GetCurrentCaptureDetectionState() const = 0;
};

}  // namespace mistra::audio
