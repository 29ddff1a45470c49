/*
 * Puts pitch, reverb and voice changer behind one lock and runs them on each frame in place. The
 * pitch effect sees the frame's own channels, whereas the other two need mono, so the frame is
 * mixed down for them and brought back afterwards. A change of format restarts all three before
 * the frame is processed.
 */
#include <mutex>

#include "rtc/audio/common_audio/pcm_util.h"
#include "rtc/audio/effects_processing/audio_changer_effector.h"
#include "rtc/audio/effects_processing/audio_effects_manager.h"
#include "rtc/audio/effects_processing/audio_reverb_effector.h"
#include "rtc/audio/effects_processing/audio_soundtouch_effector.h"

namespace mistra::audio {
namespace {

class AudioEffectsManagerImpl : public AudioEffectsManager {
 public:
  // Needs no lock here: the pointer is const and the effect locks itself.
  void SetPitch(float pitch) override { pitch_->SetPitch(pitch); }
  void SetReverbParam(AudioReverbParamType, float) override {}

  void SetReverbType(AudioReverbType type) override {
    std::lock_guard lock(mutex_);
    reverb_.SetReverbType(type);
  }

  void SetChangerType(AudioChangerType type) override {
    std::lock_guard lock(mutex_);
    changer_.SetChangerType(type);
  }

  void Reset() override {
    std::lock_guard lock(mutex_);
    reverb_.Reset();
    changer_.Reset();
    pitch_->Reset();
  }

  void Process(AudioFrame* frame) override {
    std::lock_guard lock(mutex_);
    if (frame->metadata() != format_) {
      // Kept from before the mixdown, so that the last remix knows the channels to restore: a
      // stereo frame goes from 2 to 1 and back to 2.
      format_ = frame->metadata();
      reverb_.Restart();
      changer_.Restart();
      pitch_->Restart();
    }
    pitch_->Process(frame);
    if (!reverb_.IsEnabled() && !changer_.IsEnabled()) return;
    util::RemixFrame(1, frame);
    reverb_.Process(frame);
    changer_.Process(frame);
    util::RemixFrame(format_.channels, frame);
  }

 private:
  std::mutex mutex_;
  AudioMetadata format_;
  const std::unique_ptr<AudioSoundTouchEffectorInterface> pitch_ = AudioSoundTouchEffectorInterface::Create();
  AudioReverbEffector reverb_;
  AudioChangerEffector changer_;
};

}  // namespace

std::unique_ptr<AudioEffectsManager> AudioEffectsManager::Create() {
  return std::make_unique<AudioEffectsManagerImpl>();
}

}  // namespace mistra::audio
