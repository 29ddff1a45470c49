#pragma once

#include <vector>

#include "compute/orvane/base/handle.h"
#include "compute/orvane/voice/voice_changer_api.h"
#include "rtc/audio/audio_preprocessor.h"

namespace mistra::audio {

// Gives the voice another character. It sets itself up at the first frame. Not locked.
class AudioChangerEffector {
 public:
  void SetChangerType(AudioChangerType type);
  bool IsEnabled() const { return type_ != AudioChangerType::kOff; }
  void Process(AudioFrame* mono);
  void Restart() { changer_.reset(); }
  void Reset() { SetChangerType(AudioChangerType::kOff); }

 private:
  void SetUp(int sample_rate);

  AudioChangerType type_ = AudioChangerType::kOff;
  orvane::Handle<adsp::vc_channel_memory, MISTRA_libVoiceChangerFree_API> changer_;
  std::vector<int16_t> output_;
};

}  // namespace mistra::audio
