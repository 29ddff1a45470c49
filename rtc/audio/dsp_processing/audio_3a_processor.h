#pragma once

#include <filesystem>
#include <memory>

#include "rtc/audio/common_audio/audio_frame.h"
#include "rtc/audio/dsp_processing/audio_dsp_config_manager.h"

namespace mistra::audio {

// What the engine runs on its frames: the built-in processing, or an application's. Calls must not overlap.
class Audio3aBaseProcessor {
 public:
  static std::unique_ptr<Audio3aBaseProcessor> Create(AudioDspConfigManager* config_manager);
  virtual ~Audio3aBaseProcessor() = default;

  virtual void SetConfig(const Audio3aConfig& config) = 0;
  virtual void ProcessRecordedData(AudioFrame* frame) = 0;
  // The echo reference.
  virtual void ProcessPlayoutData(const AudioFrame& frame) = 0;
  virtual void Reset() = 0;
  virtual Audio3aConfig GetConfigInUse() const { return {}; }
};

// Where downloaded models are kept.
std::filesystem::path GetDspResourceDirectory();

// Whether the gain controls and the voice detector can take it.
inline bool IsMonoOrStereoBlock(const AudioFrame& frame) {
  return (frame.channels == 1 || frame.channels == 2) && frame.sample_rate > 0 &&
         int64_t{frame.SamplesPerChannel()} * 1000 / frame.sample_rate == kBlockMs;
}

// A block whose speech ratio is above this holds voice.
inline constexpr float kVoicedRatio = 0.69999f;

}  // namespace mistra::audio
