#pragma once

#include <memory>

#include "rtc/audio/dsp_processing/audio_dsp_config_manager.h"

namespace mistra::audio {

// Chooses levels for a state of the devices. Used under the configuration manager's lock.
class AudioDspConfigBaseDecider {
 public:
  virtual ~AudioDspConfigBaseDecider() = default;
  virtual Audio3aConfig GetConfig(const AudioDeviceStatus& status) = 0;
  virtual void SetAudioQuality(AudioQuality) {}
};

// Leaves the choice to an application's strategy.
class AudioDspConfigCustomDecider : public AudioDspConfigBaseDecider {
 public:
  AudioDspConfigCustomDecider(AudioDspConfigManager::StrategyFactory create,
                              AudioDspConfigManager::StrategyDestroyer destroy)
      : strategy_(create(), destroy) {}

  Audio3aConfig GetConfig(const AudioDeviceStatus& status) override {
    return strategy_ ? strategy_->GetConfig(status) : Audio3aConfig();
  }

 private:
  const std::unique_ptr<Audio3aStrategyInterface, AudioDspConfigManager::StrategyDestroyer> strategy_;
};

// Processes speech fully, and music only as much as the devices need.
class AudioDspConfigDecider : public AudioDspConfigBaseDecider {
 public:
  Audio3aConfig GetConfig(const AudioDeviceStatus& status) override;
  void SetAudioQuality(AudioQuality quality) override { quality_ = quality; }

 private:
  int32_t GetAecLevelByStrategy(const AudioDeviceStatus& status) const;
  int32_t GetAnsLevelByStrategy(const AudioDeviceStatus& status) const;
  int32_t GetAgcLevelByStrategy(const AudioDeviceStatus& status) const;
  bool IsMusic() const { return quality_ == AudioQuality::kMusic; }

  AudioQuality quality_ = AudioQuality::kUnknown;
};

}  // namespace mistra::audio
