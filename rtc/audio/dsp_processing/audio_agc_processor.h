#pragma once

#include <memory>

#include "rtc/audio/common_audio/audio_frame.h"
#include "rtc/audio/dsp_processing/audio_dsp_config_manager.h"

namespace mistra::audio {

// Evens the voice out with a digital gain, and by moving the microphone's own volume. On the capture thread.
class AudioAGCProcessorInterface {
 public:
  static std::unique_ptr<AudioAGCProcessorInterface> Create(AudioDspConfigManager* config_manager, int sample_rate,
                                                            int channels);
  virtual ~AudioAGCProcessorInterface() = default;

  // 0 is off.
  virtual void SetAGCLevel(int32_t level) = 0;
  // Each block is shown twice: as captured, and without echo and noise.
  virtual void ProcessBefore3AData(const AudioFrame& frame) = 0;
  virtual void ProcessAfterAecAnsData(AudioFrame* frame, float speech_ratio) = 0;
};

}  // namespace mistra::audio
