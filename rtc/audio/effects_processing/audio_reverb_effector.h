#pragma once

#include <vector>

#include "compute/orvane/base/handle.h"
#include "compute/orvane/karaoke/karaoke.h"
#include "rtc/audio/audio_preprocessor.h"

namespace mistra::audio {

// A room and an equaliser for the voice. It sets itself up at the first frame. Not locked.
class AudioReverbEffector {
 public:
  void SetReverbType(AudioReverbType type);
  // A type without a preset is off.
  bool IsEnabled() const;
  void Process(AudioFrame* mono);
  void Restart() { karaoke_.reset(); }
  void Reset() { SetReverbType(AudioReverbType::kOff); }

 private:
  static void Free(KaraokeHandle* karaoke);
  bool SetUp(int sample_rate);

  AudioReverbType type_ = AudioReverbType::kOff;
  orvane::Handle<KaraokeHandle, Free> karaoke_;
  std::vector<float> floats_;
};

}  // namespace mistra::audio
