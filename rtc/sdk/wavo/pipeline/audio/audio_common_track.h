#pragma once

#include <mutex>

#include "rtc/audio/common_audio/resampler/resampler_wrapper.h"
#include "rtc/audio/mixer/audio_mixer.h"
#include "rtc/audio/volume/volume_controller.h"
#include "rtc/mistra_base/buffer/ring_buffer.h"

namespace mistra::wavo {

// PCM that one side pushes and a mixer pulls, each at its own pace. Any thread.
class AudioCommonTrack final : public audio::AudioTrack {
 public:
  explicit AudioCommonTrack(size_t capacity) : buffer_(capacity) {}

  // Returns the bytes taken. Another format, or a lack of room, first drops all that is buffered.
  size_t WriteData(const audio::AudioFrame& frame);
  uint32_t GetSizeInMS() const;
  size_t GetSizeInBytes() const;
  // A negative volume is ignored.
  void SetVolume(int volume);

  void Pause();
  // After these two, the sound goes on once 60 ms are buffered. Seek drops what there was.
  void Resume();
  void Seek();

  audio::AudioFrameInfo GetAudioFrameWithInfo(int sample_rate, audio::AudioFrame* frame) override;
  std::string Id() const override { return "0"; }
  void Mute(bool muted) override { muted_ = muted; }

 private:
  enum class State { kPlaying, kPaused, kRefilling };

  uint32_t BufferedMs() const;

  std::atomic<bool> muted_ = false;
  mutable std::mutex mutex_;
  RingBuffer buffer_;
  State state_ = State::kPlaying;
  int sample_rate_ = 48000;
  int channels_ = 2;
  audio::VolumeController volume_;
  audio::PushResamplerWrapper resampler_;
  audio::AudioFrame block_;
};

// Mono or stereo PCM at a rate that can be resampled.
bool IsMixable(const audio::AudioFrame& frame);

}  // namespace mistra::wavo
