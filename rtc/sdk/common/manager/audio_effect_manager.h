#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/task/observer_list.h"
#include "rtc/audio/audio_preprocessor.h"
#include "rtc/audio/bgm/audio_bgm_manager.h"
#include "rtc/mistra_base/log/online_logger.h"
#include "rtc/mistra_base/system/platform_dispatcher.h"
#include "rtc/sdk/common/manager/audio_effect_types.h"
#include "rtc/sdk/common/manager/manager_proxy_interface.h"

namespace mistra::manager {

// Background music and voice effects for one room or pusher. It is made with std::make_shared on its owner's runner,
// while the audio engine is initialised. Any thread may call it; the work is done on that runner.
class AudioEffectManager : public audio::AudioBgmNotifyCallback,
                           public std::enable_shared_from_this<AudioEffectManager> {
 public:
  class BgmStateObserver {
   public:
    virtual ~BgmStateObserver() = default;
    virtual void OnFirstBgmStarted() = 0;
    virtual void OnAllBgmStopped() = 0;
  };

  AudioEffectManager(std::shared_ptr<OnlineLogger> online_logger, std::shared_ptr<PlatformDispatcher> dispatcher,
                     std::weak_ptr<ManagerProxyInterface> manager_proxy);
  ~AudioEffectManager() override;

  // The desktop has no ear monitoring: these two are only logged.
  void EnableAudioEarMonitoring(bool enable);
  void SetAudioEarMonitoringVolume(int volume);
  void SetVoiceReverbType(internal::VoiceReverbType type);
  void SetVoiceChangerType(internal::VoiceChangerType type);
  void SetVoiceCaptureVolume(int volume);
  void SetVoicePitch(double pitch);

  // Null removes it.
  void SetMusicObserver(int64_t id, std::shared_ptr<internal::MusicPlayObserver> observer);
  void PreloadMusic(const internal::AudioMusicParam& param);
  void StartPlayMusic(const internal::AudioMusicParam& param);
  void StopPlayMusic(int64_t id);
  void StopAllPlayMusic();
  void PausePlayMusic(int64_t id);
  void ResumePlayMusic(int64_t id);
  void SetMusicPublishVolume(int64_t id, int volume);
  void SetMusicPlayoutVolume(int64_t id, int volume);
  void SetAllMusicVolume(int volume);
  void SetMusicPitch(int64_t id, float pitch);
  void SetMusicSpeedRate(int64_t id, float speed_rate);
  void SeekMusicToPosInTime(int64_t id, int64_t position_ms);

  int64_t GetMusicCurrentPosInMS(int64_t id) { return bgm_manager_->GetCurrentPositionInMs(id); }
  int64_t GetMusicDurationInMS(int64_t id) { return bgm_manager_->GetTotalDurationInMs(id); }
  int64_t GetMusicDurationInMS(const std::string& path) { return bgm_manager_->GetDurationByPath(path); }
  audio::AudioBgmManagerInterface* GetBgmManager() { return bgm_manager_.get(); }
  std::string ToString() const;

  // These four on the owner's runner.
  void AddBgmStateObserver(BgmStateObserver* observer) { state_observers_.Add(observer); }
  void RemoveBgmStateObserver(BgmStateObserver* observer) { state_observers_.Remove(observer); }
  // On leaving a room. The music manager also forgets its local streams: one that is kept sends no more music.
  void Clean();
  // Before the engine is terminated. Nobody is told.
  void Destroy();

 private:
  void OnPlayStart(int64_t id, audio::BgmErrorCode code, const std::string& message) override;
  void OnPlayProgress(int64_t id, int64_t position_ms, int64_t duration_ms) override;
  void OnPlayLoop(int64_t, int64_t) override {}
  void OnPlayEnd(int64_t id, audio::BgmErrorCode code, const std::string& message) override;

  void Post(task::Task work);
  void Preload(const internal::AudioMusicParam& param);
  void Start(const internal::AudioMusicParam& param);
  void Stop(int64_t id);
  void StopAll();
  void ForgetAllMusic();
  void NotifyObserver(int64_t id, std::function<void(internal::MusicPlayObserver&)> call);

  std::unique_ptr<audio::AudioBgmManagerInterface> bgm_manager_;
  const std::shared_ptr<OnlineLogger> online_logger_;
  const std::shared_ptr<PlatformDispatcher> dispatcher_;
  const task::RunnerPtr task_runner_;
  const std::weak_ptr<ManagerProxyInterface> manager_proxy_;
  audio::AudioEffectsInterface* effects_;  // Null after Destroy.
  std::vector<int64_t> playing_ids_;
  std::unordered_map<int64_t, internal::AudioMusicParam> preloaded_params_;
  std::unordered_map<int64_t, std::shared_ptr<internal::MusicPlayObserver>> music_observers_;
  task::ObserverList<BgmStateObserver> state_observers_;
};

}  // namespace mistra::manager
