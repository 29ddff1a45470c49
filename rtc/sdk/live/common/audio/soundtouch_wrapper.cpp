/*
 * Changes the tempo of 16-bit interleaved PCM with SoundTouch while its pitch stays. One method
 * queues input as floats and another fetches finished output as integers, so the two need not
 * balance call by call: SoundTouch holds samples back until it has enough to work on. Nothing here
 * takes a lock, so calls have to be serialised by the owner.
 */
#include "rtc/sdk/live/common/audio/soundtouch_wrapper.h"

#include <soundtouch/SoundTouch.h>

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

namespace mistra::live {

namespace {

constexpr float kMinRate = 0.5f;
constexpr float kMaxRate = 2.0f;
constexpr float kRateEpsilon = 0.001f;
constexpr int kSequenceMs = 40;
constexpr int kSeekWindowMs = 16;
constexpr int kOverlapMs = 8;

}  // namespace

SoundTouchWrapper::SoundTouchWrapper(int sample_rate, int channels)
    : processor_(std::make_unique<soundtouch::SoundTouch>()), channels_(channels > 0 ? channels : 1) {
  processor_->setSampleRate(sample_rate > 0 ? sample_rate : 48000);
  processor_->setChannels(channels_);
  processor_->setTempo(1.0);
  processor_->setPitchSemiTones(0);
  processor_->setRateChange(0);
  processor_->setSetting(SETTING_SEQUENCE_MS, kSequenceMs);
  processor_->setSetting(SETTING_SEEKWINDOW_MS, kSeekWindowMs);
  processor_->setSetting(SETTING_OVERLAP_MS, kOverlapMs);
  processor_->setSetting(SETTING_USE_QUICKSEEK, 1);
}

SoundTouchWrapper::~SoundTouchWrapper() = default;

void SoundTouchWrapper::SetSpeedRate(float rate) {
  if (rate < kMinRate || rate > kMaxRate || std::fabs(rate - rate_) < kRateEpsilon) return;
  if (std::fabs(rate - 1.0f) < kRateEpsilon) processor_->clear();
  // SoundTouch takes the change in percent: a rate of 1.1 becomes +10, and 0.5 becomes -50.
  processor_->setTempoChange((rate - 1.0f) * 100.0f);
  rate_ = rate;
}

size_t SoundTouchWrapper::WritePcmData(const uint8_t* data, size_t length) {
  // A trailing partial frame is not queued, though the full length is still returned: 10 bytes of
  // stereo hold 2 frames of 4 bytes, and the last 2 bytes are dropped.
  const size_t frames = length / (channels_ * sizeof(int16_t));
  if (!data || frames == 0) return length;
  static_assert(std::is_same_v<soundtouch::SAMPLETYPE, float>, "SoundTouch is built for float samples");
  std::vector<soundtouch::SAMPLETYPE> samples(frames * channels_);
  const auto* pcm = reinterpret_cast<const int16_t*>(data);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<soundtouch::SAMPLETYPE>(pcm[i]) / 32768.0f;
  processor_->putSamples(samples.data(), static_cast<unsigned>(frames));
  return length;
}

size_t SoundTouchWrapper::ReadPcmData(uint8_t* buffer, size_t length) {
  const size_t wanted = length / (channels_ * sizeof(int16_t));
  if (!buffer || wanted == 0) return 0;
  std::vector<soundtouch::SAMPLETYPE> samples(wanted * channels_);
  size_t received = 0;
  // One call may return fewer frames than asked for, so it is repeated until SoundTouch has none
  // ready.
  while (received < wanted) {
    const unsigned got =
        processor_->receiveSamples(samples.data() + received * channels_, static_cast<unsigned>(wanted - received));
    if (got == 0) break;
    received += got;
  }
  auto* pcm = reinterpret_cast<int16_t*>(buffer);
  for (size_t i = 0; i < received * channels_; ++i) {
    // Clamped before the cast because processed samples can reach 1.0 or more, and 32768 does not
    // fit an int16_t.
    pcm[i] = static_cast<int16_t>(std::lround(std::clamp(samples[i] * 32768.0f, -32768.0f, 32767.0f)));
  }
  return received * channels_ * sizeof(int16_t);
}

}  // namespace mistra::live
