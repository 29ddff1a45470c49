#pragma once

#include "rtc/audio/audio_preprocessor.h"
#include "rtc/audio/device/audio_device.h"
#include "rtc/audio/local_audio_stream_interface.h"
#include "rtc/audio/statistics/audio_stats.h"

namespace mistra::audio {

class Audio3aProcessorInterface;
class Audio3aStrategyInterface;
class AudioBgmManagerInterface;
class AudioDspConfigManager;
class AudioSpatialEffectorInterface;

// The process's one audio engine, which all users share. Any thread may call it between its own Initialize and
// Terminate; the first of those builds the engine and the last takes it down.
class AudioEngine {
 public:
  // An application's own voice processing. A factory counts only together with its destroyer.
  struct Custom3aImplement {
    Audio3aStrategyInterface* (*create_strategy)() = nullptr;
    void (*destroy_strategy)(Audio3aStrategyInterface*) = nullptr;
    Audio3aProcessorInterface* (*create_processor)() = nullptr;
    void (*destroy_processor)(Audio3aProcessorInterface*) = nullptr;
  };

  static AudioEngine* GetInstance();

  virtual void Initialize() = 0;
  virtual void Terminate() = 0;

  virtual AudioDevice* GetDevice() const = 0;
  virtual AudioCallbackInterface* GetAudioCallbackInterface() = 0;
  virtual AudioEffectsInterface* GetAudioEffectsInterface() = 0;
  virtual AudioSpatialEffectorInterface* GetAudioSpatialEffectorInterface() = 0;
  virtual AudioDspConfigManager* Get3aControlInterface() = 0;

  // The speaker runs while there is a track. Once no track and no local stream is left, the engine forgets its effects,
  // volume, callback formats and processing levels.
  virtual void AddTrack(std::shared_ptr<AudioTrack> track) = 0;
  virtual void RemoveTrack(const std::shared_ptr<AudioTrack>& track) = 0;

  virtual std::unique_ptr<AudioBgmManagerInterface> CreateBgmManager() = 0;
  // The music manager may be null, and must outlive the stream.
  virtual std::unique_ptr<LocalAudioStreamInterface> CreateLocalStream(AudioBgmManagerInterface* music) = 0;

  virtual AudioStats GetStats() = 0;

  // Dropped unless the capture is custom. The frame's samples become the processed ones.
  virtual void SendCustomAudioData(AudioFrame* frame) = 0;
  virtual void SetCustomAudioRenderingEnabled(uint64_t render_id, bool enabled) = 0;
  // Fills the frame at its present size and format.
  virtual void GetCustomAudioRenderingFrame(uint64_t render_id, AudioFrame* frame) = 0;

  virtual void SetPlayoutVolume(unsigned percent) = 0;
  virtual unsigned GetPlayoutVolume() const = 0;
  virtual void SetServerConfig(const ServerAudioConfig& config) = 0;
  // Takes effect when capture next starts.
  virtual void SetCustom3aImplement(const Custom3aImplement& implement) = 0;

 protected:
  virtual ~AudioEngine() = default;
};

}  // namespace mistra::audio
