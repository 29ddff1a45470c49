/*
 * Scales 16-bit samples by a percentage: the frame overload passes its samples to the span
 * overload, which attenuates in fixed point and leaves a boost to the digital processor.
 */
#include "rtc/audio/volume/volume_controller.h"

#include <algorithm>

namespace mistra::audio {

void VolumeController::SetVolume(int percent) { volume_ = std::clamp(percent, 0, kMaxVolume); }

int VolumeController::Process(AudioFrame* frame) {
  if (volume_ == kUnity) return kUnity;  // Spares a shared buffer the copy.
  const int volume = Process(frame->MutableSamples(), frame->metadata());
  if (volume == 0) frame->energy = 0;
  return volume;
}

int VolumeController::Process(std::span<int16_t> samples, const AudioMetadata& format) {
  constexpr int kGainBits = 16;
  // One load serves the whole call, so a concurrent SetVolume takes effect at the next buffer.
  const int volume = volume_;
  if (volume > kUnity) {
    digital_.ApplyDigitalVolume(samples, format, volume - kUnity);
  } else if (volume < kUnity) {
    // Rounded Q16 gain: 50 gives 32768, which turns 1000 into 500.
    const int gain = ((volume << kGainBits) + kUnity / 2) / kUnity;
    for (int16_t& sample : samples) sample = static_cast<int16_t>(sample * gain >> kGainBits);
  }
  return volume;
}

}  // namespace mistra::audio
