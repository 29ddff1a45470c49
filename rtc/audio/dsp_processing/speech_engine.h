#pragma once

#include <string>

#include "compute/orvane/base/handle.h"
#include "compute/orvane/engine/voip.h"
#include "rtc/audio/common_audio/audio_frame.h"

namespace mistra::audio {

// One instance of the speech engine, set up in the SDK's levels. While it is not open, every call does nothing.
class SpeechEngine {
 public:
  // With everything switched off.
  void Open(int sample_rate, int channels);
  void Close() { engine_.reset(); }
  bool IsOpen() const { return engine_ != nullptr; }

  void SetAecLevel(int32_t level);
  void SetAnsLevel(int32_t level, bool has_models);
  // The engine's own, mild gain control.
  void SetGainControl(bool enabled);
  void SetSeparateRender(bool enabled) { Set(orvane::kSetSeparateRender, int{enabled}); }
  int SetPath(orvane::Command command, std::string path);
  int Get(orvane::Command command) const;

  void ProcessCapture(AudioFrame* frame);
  void ProcessRender(const AudioFrame& frame);
  void ResetEchoCanceller();

 private:
  template <typename T>
  void Set(orvane::Command command, T value) {
    MISTRA_orvane_voip_ctrl(engine_.get(), command, &value);
  }

  orvane::Handle<orvane_voip_t, MISTRA_orvane_voip_close> engine_;
};

}  // namespace mistra::audio
