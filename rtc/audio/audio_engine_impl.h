#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "rtc/audio/audio_engine.h"
#include "rtc/audio/audio_preprocessor_impl.h"
#include "rtc/audio/bgm/audio_bgm_manager.h"
#include "rtc/audio/custom_io/audio_custom_io.h"
#include "rtc/audio/device/audio_device_base.h"
#include "rtc/audio/effects_processing/audio_spatial_effector.h"

namespace mistra::audio {

// The audio threads never enter the engine itself, only its preprocessor.
class AudioEngineImpl : public AudioEngine, public AudioBgmManagerInterface::Client {
 public:
  using ObserverPtr = std::shared_ptr<AudioPreprocessor::Observer>;

  static AudioEngineImpl* GetInstance();

  void Initialize() override;
  void Terminate() override;

  AudioDevice* GetDevice() const override { return device_.get(); }
  AudioCallbackInterface* GetAudioCallbackInterface() override { return preprocessor_.get(); }
  AudioEffectsInterface* GetAudioEffectsInterface() override { return preprocessor_.get(); }
  AudioSpatialEffectorInterface* GetAudioSpatialEffectorInterface() override { return spatial_effector_.get(); }
  AudioDspConfigManager* Get3aControlInterface() override { return dsp_config_.get(); }

  void AddTrack(std::shared_ptr<AudioTrack> track) override;
  void RemoveTrack(const std::shared_ptr<AudioTrack>& track) override;
  std::unique_ptr<AudioBgmManagerInterface> CreateBgmManager() override;
  std::unique_ptr<LocalAudioStreamInterface> CreateLocalStream(AudioBgmManagerInterface* music) override;
  AudioStats GetStats() override;

  void SendCustomAudioData(AudioFrame* frame) override;
  void SetCustomAudioRenderingEnabled(uint64_t render_id, bool enabled) override;
  void GetCustomAudioRenderingFrame(uint64_t render_id, AudioFrame* frame) override;

  void SetPlayoutVolume(unsigned percent) override { preprocessor_->SetPlayoutVolume(percent); }
  unsigned GetPlayoutVolume() const override { return preprocessor_->GetPlayoutVolume(); }
  void SetServerConfig(const ServerAudioConfig& config) override;
  void SetCustom3aImplement(const Custom3aImplement& implement) override;

  // Capture runs while there is an observer. The microphone can be shared, custom capture cannot.
  bool AddPreprocessorObserver(const ObserverPtr& observer, AudioCaptureType type, const AudioQualityParams& quality);
  // Returns the capture that this has ended, if any. The observer is not called again.
  AudioCaptureType RemovePreprocessorObserver(const ObserverPtr& observer);
  void SetAudioQualityParams(const AudioQualityParams& quality);

  // Each user of the engine's settings brackets its life with these; the last Reset forgets them.
  void ForbidReset() { ++reset_forbid_count_; }
  void Reset();

 private:
  void OnBgmStartPlayout(const std::shared_ptr<AudioTrack>& track) override { AddTrack(track); }
  void OnBgmStopPlayout(const std::shared_ptr<AudioTrack>& track) override { RemoveTrack(track); }

  void Build();
  void TearDown();
  void ForceReset();
  // With the track lock held.
  void SetPlayoutEnabled(bool enabled);
  // These with the capture lock held.
  bool IsCaptureTypeSettable(AudioCaptureType type) const;
  bool SetCaptureType(AudioCaptureType type);
  void Prepare3aProcessorIfNeeded();
  void SetAudioQualityParamsInternal(const AudioQualityParams& quality);
  AudioCaptureType StopCapture();

  std::mutex lifecycle_mutex_;
  int initialize_count_ = 0;
  std::atomic<int> reset_forbid_count_ = 0;

  // Replaced with all locks held.
  std::unique_ptr<AudioDspConfigManager> dsp_config_;
  std::unique_ptr<Audio3aProcessorManager> processor_manager_;
  std::unique_ptr<AudioMixer> mixer_;
  std::unique_ptr<AudioEffectsManager> effects_;
  std::unique_ptr<StatsCollector> stats_;
  std::unique_ptr<AudioAbnormalStatsCollector> abnormal_stats_;
  std::unique_ptr<AudioPreprocessorImpl> preprocessor_;
  std::unique_ptr<AudioDeviceBase> device_;
  std::unique_ptr<AudioSpatialEffectorInterface> spatial_effector_;
  std::unique_ptr<AudioCustomIO> custom_io_;

  std::mutex track_mutex_;
  std::vector<std::shared_ptr<AudioTrack>> tracks_;

  std::mutex capture_mutex_;
  std::vector<ObserverPtr> observers_;
  std::atomic<AudioCaptureType> capture_type_ = AudioCaptureType::kNone;

  std::mutex custom_capture_mutex_;  // An application may send from several threads.
};

}  // namespace mistra::audio
