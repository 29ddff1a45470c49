#pragma once

#include <memory>
#include <optional>

#include "rtc/audio/common_audio/audio_params.h"
#include "rtc/audio/device/audio_device_info.h"
#include "rtc/audio/dsp_processing/audio_3a_config.h"

namespace mistra {
struct ServerAudioConfig;
}

namespace mistra::audio {

// Decides the processing levels of each captured block: the service's levels hold over the application's, and those
// over what suits the devices and the audio quality. Any thread.
class AudioDspConfigManager {
 public:
  // What the gain control wants of the microphone.
  struct CalculatedAGCInfo {
    std::optional<int32_t> aux_value_1;  // The volume in percent, for a new device.
    std::optional<float> mic_volume_db;
    std::optional<float> boost_level;
    std::optional<int32_t> aux_value_2;
    std::optional<bool> enable_agc;
  };

  // Asked on the capture thread, for every block.
  class DeviceStatusProvider {
   public:
    virtual ~DeviceStatusProvider() = default;

    virtual AudioDeviceStatus GetCurrentStatus() const = 0;
    // True once after the microphone was switched.
    virtual bool CheckAndResetDspState() = 0;
    virtual AudioDeviceAGCInfo GetDeviceAGCInfo() const = 0;
    virtual void SetCalculatedAGCInfoToDevice(const CalculatedAGCInfo& info) = 0;
    virtual void SetAnalogAGCEnabled(bool enabled) = 0;
  };

  using StrategyFactory = Audio3aStrategyInterface* (*)();
  using StrategyDestroyer = void (*)(Audio3aStrategyInterface*);

  static std::unique_ptr<AudioDspConfigManager> Create();
  virtual ~AudioDspConfigManager() = default;

  // A level that is not valid is logged and ignored.
  virtual void SetAecEnabledByCustom(int32_t level) = 0;
  virtual void SetAnsEnabledByCustom(int32_t level) = 0;
  virtual void SetAgcEnabledByCustom(int32_t level) = 0;
  virtual void SetVadEnabled(bool enabled) = 0;

  // For the engine.
  virtual void SetServerConfig(const ServerAudioConfig& config) = 0;
  virtual void SetAudioQuality(AudioQuality quality) = 0;
  virtual void SetDeviceStatusProvider(DeviceStatusProvider* provider) = 0;
  virtual void SetCustomAudioCaptureEnabled(bool enabled) = 0;
  virtual void SetCustomAudioRenderingEnabled(bool enabled) = 0;
  // From the next Start on, the strategy alone decides.
  virtual void SetCustom3aImplement(StrategyFactory create, StrategyDestroyer destroy) = 0;
  // Without the built-in decider, only the levels that were asked for are on.
  virtual void Start(bool use_built_in_decider) = 0;
  virtual void Stop() = 0;
  // Forgets the application's levels, the quality and an overload.
  virtual void Clean() = 0;

  // For the processor.
  virtual Audio3aConfig GetConfig() = 0;
  virtual AudioDeviceStatus GetCurrentDeviceStatus() = 0;
  // Turns the model-based levels off.
  virtual void Notify3AProcessOverloaded() = 0;
  virtual bool CheckAndResetDspState() = 0;
  virtual AudioDeviceAGCInfo GetDeviceAGCInfo() const = 0;
  virtual void SetCalculatedAGCInfoToDevice(const CalculatedAGCInfo& info) = 0;
  virtual void SetAnalogAGCEnabled(bool enabled) = 0;
};

}  // namespace mistra::audio
