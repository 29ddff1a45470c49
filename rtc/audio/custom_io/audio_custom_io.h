#pragma once

#include "rtc/audio/device/audio_device_info.h"
#include "rtc/audio/fine_audio_buffer.h"
#include "rtc/mistra_base/util/throtter.h"

namespace mistra::audio {

// The application in place of the microphone, the speaker, or both.
class AudioCustomIO {
 public:
  explicit AudioCustomIO(AudioPreprocessor* preprocessor) : buffer_(preprocessor) {}

  void ResetCustomCapturer() { buffer_.ClearRecord(); }
  void SetAudioQualityParams(const AudioQualityDeviceParams& params);
  // The frame's samples become the processed ones.
  void SendCustomAudioData(AudioFrame* frame);

  // Only the renderer that enabled it can disable it.
  void SetCustomAudioRenderingEnabled(uint64_t render_id, bool enabled);
  bool IsCustomAudioRenderingEnabled() const;
  // Fills the frame at its present size and format; with silence for any other renderer.
  void GetCustomAudioRenderingFrame(uint64_t render_id, AudioFrame* frame);

 private:
  static constexpr int kWarningIntervalMs = 5000;

  bool AdmitRenderer(uint64_t render_id);

  FineAudioBuffer buffer_;
  mutable std::mutex mutex_;
  Throtter warning_throttle_{kWarningIntervalMs};
  uint64_t render_id_ = 0;
};

}  // namespace mistra::audio
