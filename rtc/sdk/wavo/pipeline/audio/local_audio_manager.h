#pragma once

#include <deque>

#include "rtc/audio/audio_engine.h"
#include "rtc/audio/audio_quality_manager.h"
#include "rtc/sdk/common/manager/audio_effect_manager.h"
#include "rtc/sdk/wavo/pipeline/room_context.h"
#include "rtc/wavo/local_channel.h"

namespace mistra::wavo {

// What the local user sends of sound: the microphone or the application's own capture, and music. It asks the room for
// an audio channel while there is any, and feeds it. The pipeline's thread; the collaborators outlive it.
class LocalAudioManager final : public audio::AudioQualityManager::Client,
                                public audio::LocalAudioStreamInterface::Observer,
                                public manager::AudioEffectManager::BgmStateObserver {
 public:
  using StreamObserver = audio::LocalAudioStreamInterface::Observer;

  LocalAudioManager(audio::AudioEngine* audio_engine, ::wavo::Engine* engine, audio::AudioQualityManager* quality,
                    std::shared_ptr<manager::AudioEffectManager> effects, ClientEvents client);
  ~LocalAudioManager() override;

  void InitIfNeeded() { GetStream(); }
  // On leaving a room: ends the stream, with its volume, tracks and observers, and unmutes.
  void Uninit();
  // Null takes the channel away.
  void SetNetworkChannel(std::shared_ptr<::wavo::LocalChannel> channel);

  // The microphone and custom capture exclude each other.
  void StartLocalAudio();
  // False when no word of a stopped microphone is to be expected from the device.
  bool StopLocalAudio();
  // Whether anything changed.
  bool SetCustomAudioCaptureEnabled(bool enabled);
  // Any thread. 0, or -1 for a frame without samples or format.
  int SendCustomAudioData(const audio::AudioFrame& frame);

  void Mute(bool muted);
  void SetMuteMode(::wavo::AudioMuteMode mode);
  void SetCaptureVolume(int volume) { GetStream().SetCaptureVolume(std::max(volume, 0)); }
  int GetVolumeLevel() { return GetStream().GetVolumeLevel(); }
  int GetVadValue() { return GetStream().GetVadValue(); }

  void AddTrack(std::shared_ptr<audio::AudioTrack> track) { GetStream().AddExternalTrack(std::move(track)); }
  void RemoveTrack(const std::shared_ptr<audio::AudioTrack>& track) { GetStream().RemoveExternalTrack(track); }
  void AddLocalAudioObserver(StreamObserver* observer) { GetStream().AddObserver(observer); }
  void RemoveLocalAudioObserver(StreamObserver* observer) { GetStream().RemoveObserver(observer); }
  void SetLocalAudioStreamDataCallback(audio::LocalAudioStreamDataCallback* callback);
  void SetLocalAudioStreamDataCallbackFormat(const audio::DataCallbackFormat& format);

  void SetAudioQualityByScene(audio::AppScene scene);
  void SetAudioQualityByQuality(audio::AudioQuality quality);
  void SetAudioQualityByCustom(const audio::AudioQualityParams& params) { quality_->SetParamsByCustom(params); }
  void SetAudioQualityByCloud(const audio::AudioQualityParams& params) { quality_->SetParamsByCloud(params); }
  audio::AudioQualityParams GetQualityParams() const { return quality_->GetQualityParams(); }

  void StartSystemLoopback(const std::string& device_id);
  void StopSystemLoopback() { audio_engine_->GetDevice()->RemoveLoopbackObserver(&GetStream()); }
  void SetSystemLoopbackVolume(uint32_t volume);

 private:
  enum PublishType : uint32_t { kVoice = 1, kMusic = 2 };

  void OnEncodeBitrateChanged(int bitrate) override;
  void OnAudioMetadataChanged(int sample_rate, int channels) override;
  void OnFirstBgmStarted() override;
  void OnAllBgmStopped() override;
  // On the capture thread.
  void OnLocalAudioFrame(std::unique_ptr<audio::AudioFrame> frame) override;

  audio::LocalAudioStreamInterface& GetStream();
  void DestroyStreamIfNeeded();
  void StartVoice(audio::AudioCaptureType type);
  audio::AudioCaptureType StopVoice();
  void Publish(PublishType type);
  void Unpublish(uint32_t types);
  void ApplyMuteLocked();

  audio::AudioEngine* const audio_engine_;
  ::wavo::Engine* const engine_;
  audio::AudioQualityManager* const quality_;
  const std::shared_ptr<manager::AudioEffectManager> effects_;
  const ClientEvents client_;
  audio::AudioSpatialEffectorInterface* const spatial_effector_;
  std::unique_ptr<audio::LocalAudioStreamInterface> stream_;
  audio::AudioCaptureType capture_ = audio::AudioCaptureType::kNone;
  uint32_t published_ = 0;  // PublishType bits.

  // Shared with the capture thread.
  std::mutex mutex_;
  std::shared_ptr<::wavo::LocalChannel> channel_;
  std::deque<std::unique_ptr<audio::AudioPacket>> backlog_;  // Captured while there was no channel.
  ::wavo::AudioMuteMode mute_mode_ = ::wavo::AudioMuteMode::kSendSilence;
  bool muted_ = false;
  bool awaits_first_frame_ = false;
};

}  // namespace mistra::wavo
