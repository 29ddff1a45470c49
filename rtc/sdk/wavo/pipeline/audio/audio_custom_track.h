#pragma once

#include "rtc/audio/audio_engine.h"
#include "rtc/audio/effects_processing/audio_soundtouch_effector.h"
#include "rtc/sdk/wavo/pipeline/audio/audio_common_track.h"

namespace mistra::wavo {

class LocalAudioManager;

// Mixes the application's PCM into what is published, into what is played, or both. Any thread; but with a local audio
// manager, enabling, cleaning and destroying belong to the manager's.
class AudioCustomTrack {
 public:
  // Without the manager nothing can be published.
  AudioCustomTrack(LocalAudioManager* local_audio, audio::AudioEngine* audio_engine)
      : local_audio_(local_audio), audio_engine_(audio_engine) {}
  ~AudioCustomTrack() { Clean(); }

  void EnableMixExternalAudioFrame(bool publish, bool playout);
  // The milliseconds now buffered, for pacing; -1 while neither direction is on.
  int MixExternalAudioFrame(const audio::AudioFrame& frame);
  // Of the directions that are on.
  void SetMixExternalAudioVolume(int publish_volume, int playout_volume);
  // Plays faster, at the same pitch, while the playout lags.
  void SetAccelerationEnabled(bool enabled);

  // Of the playout.
  void Pause();
  void Resume();
  void Seek();

  void Clean() { EnableMixExternalAudioFrame(false, false); }

 private:
  using TrackPtr = std::shared_ptr<AudioCommonTrack>;

  // Returns the track that is to be attached or detached, if any.
  TrackPtr Switch(TrackPtr& track, bool enable, std::string_view direction);
  audio::AudioFrame Accelerate(const audio::AudioFrame& frame);

  LocalAudioManager* const local_audio_;
  audio::AudioEngine* const audio_engine_;
  // Not held while a mixer is waited for, since the application may push frames from inside an audio callback.
  std::mutex mutex_;
  TrackPtr publish_track_;
  TrackPtr playout_track_;
  std::unique_ptr<audio::AudioSoundTouchEffectorInterface> tempo_;
  bool sped_up_ = false;
};

}  // namespace mistra::wavo
