/*
 * Puts the interface-style effect API in front of the shared effect manager. Calls come in through
 * IVykAudioEffectManager, and the same object is the MusicPlayObserver through which music events
 * come back. The observers that applications give are kept as plain pointers in a map keyed by a
 * 64-bit id.
 */
#pragma once

#include <memory>
#include <mutex>
#include <unordered_map>

#include "rtc/sdk/common/manager/audio_effect_types.h"
#include "rtc/sdk/common/manager/public/i_vyk_audio_effect_manager.h"

namespace mistra {

namespace manager {
class AudioEffectManager;
}

// The native front of the effect manager, made with std::make_shared. Once that is gone it does nothing, and its
// getters give 0.
class VykAudioEffectManager : public manager::internal::MusicPlayObserver,
                              public IVykAudioEffectManager,
                              public std::enable_shared_from_this<VykAudioEffectManager> {
 public:
  explicit VykAudioEffectManager(std::weak_ptr<manager::AudioEffectManager> manager) : manager_(std::move(manager)) {}

  void setVoiceReverbType(VykVoiceReverbType type) override;
  void setVoiceChangerType(VykVoiceChangerType type) override;
  void setVoiceCaptureVolume(int volume) override;
  void setVoicePitch(double pitch) override;
  void setMusicObserver(int id, IVykMusicPlayObserver* observer) override;
  void startPlayMusic(AudioMusicParam param) override;
  void stopPlayMusic(int id) override;
  void pausePlayMusic(int id) override;
  void resumePlayMusic(int id) override;
  void setAllMusicVolume(int volume) override;
  void setMusicPublishVolume(int id, int volume) override;
  void setMusicPlayoutVolume(int id, int volume) override;
  void setMusicPitch(int id, float pitch) override;
  void setMusicSpeedRate(int id, float speedRate) override;
  int64_t getMusicCurrentPosInMS(int id) override;
  int64_t getMusicDurationInMS(const char* path) override;
  void seekMusicToPosInTime(int id, int pts) override;

 private:
  // Events carry 64-bit ids, while an application's observer takes an int, so an id is narrowed on
  // its way out.
  void onStart(int64_t id, int32_t code) override;
  void onPlayProgress(int64_t id, int64_t position_ms, int64_t duration_ms) override;
  void onComplete(int64_t id, int32_t code) override;
  IVykMusicPlayObserver* ObserverOf(int64_t id);

  // Weak, so this front does not prolong the manager's life; a use has to lock it first and cope
  // with null.
  const std::weak_ptr<manager::AudioEffectManager> manager_;
  std::mutex mutex_;
  // The map does not own the observers: an entry keeps no observer alive.
  std::unordered_map<int64_t, IVykMusicPlayObserver*> observers_;
};

}  // namespace mistra
