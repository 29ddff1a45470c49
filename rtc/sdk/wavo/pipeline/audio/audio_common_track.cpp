#include "rtc/sdk/wavo/pipeline/audio/audio_common_track.h"

#include "rtc/mistra_base/log/log.h"

namespace mistra::wavo {
namespace {

constexpr uint32_t kRefillMs = 60;

}  // namespace

bool IsMixable(const audio::AudioFrame& frame) {
  using Resampler = audio::ResamplerWrapper;
  return (frame.channels == 1 || frame.channels == 2) && frame.sample_rate >= Resampler::kMinRate &&
         frame.sample_rate <= Resampler::kMaxRate && frame.SamplesPerChannel() > 0;
}

size_t AudioCommonTrack::WriteData(const audio::AudioFrame& frame) {
  if (!IsMixable(frame)) return 0;
  std::lock_guard lock(mutex_);
  if (frame.sample_rate != sample_rate_ || frame.channels != channels_) {
    MISTRA_LOG(kInfo, "AudioCommonTrack SampleRate: {} -> {} Channels: {} -> {}", sample_rate_, frame.sample_rate,
               channels_, frame.channels);
    buffer_.Clear();
    sample_rate_ = frame.sample_rate;
    channels_ = frame.channels;
  }
  // Whole samples only, or left and right would change places.
  const size_t length = static_cast<size_t>(frame.SamplesPerChannel()) * channels_ * audio::kBytesPerSample;
  if (buffer_.Capacity() - buffer_.Size() < length) buffer_.Clear();
  return buffer_.Write(frame.data.data(), length);
}

audio::AudioFrameInfo AudioCommonTrack::GetAudioFrameWithInfo(int sample_rate, audio::AudioFrame* frame) {
  std::lock_guard lock(mutex_);
  if (state_ == State::kRefilling && BufferedMs() >= kRefillMs) state_ = State::kPlaying;
  if (state_ != State::kPlaying) {
    frame->SetSilence(frame->data.size());
    return audio::AudioFrameInfo::kError;
  }
  const size_t length = audio::BytesPerBlock(sample_rate_, channels_);
  if (buffer_.Size() < length) return audio::AudioFrameInfo::kError;

  block_.sample_rate = sample_rate_;
  block_.channels = channels_;
  buffer_.Read(block_.ResizeSamples(length / audio::kBytesPerSample).data(), length);
  resampler_.Config(sample_rate_, channels_, sample_rate, frame->channels > 0 ? frame->channels : channels_);
  resampler_.Resample(block_, frame);
  volume_.Process(frame);
  return muted_ ? audio::AudioFrameInfo::kMuted : audio::AudioFrameInfo::kNormal;
}

uint32_t AudioCommonTrack::BufferedMs() const {
  return static_cast<uint32_t>(buffer_.Size() * 1000 / sample_rate_ / channels_ / audio::kBytesPerSample);
}

uint32_t AudioCommonTrack::GetSizeInMS() const {
  std::lock_guard lock(mutex_);
  return BufferedMs();
}

size_t AudioCommonTrack::GetSizeInBytes() const {
  std::lock_guard lock(mutex_);
  return buffer_.Size();
}

void AudioCommonTrack::SetVolume(int volume) {
  if (volume >= 0) volume_.SetVolume(volume);
}

void AudioCommonTrack::Pause() {
  std::lock_guard lock(mutex_);
  state_ = State::kPaused;
}

void AudioCommonTrack::Resume() {
  std::lock_guard lock(mutex_);
  state_ = State::kRefilling;
}

void AudioCommonTrack::Seek() {
  std::lock_guard lock(mutex_);
  state_ = State::kRefilling;
  buffer_.Clear();
}

}  // namespace mistra::wavo
