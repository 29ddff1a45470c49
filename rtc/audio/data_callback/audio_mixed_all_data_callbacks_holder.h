#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <vector>

#include "rtc/audio/common_audio/pcm_format_converter.h"
#include "rtc/audio/data_callback/audio_data_callbacks.h"

namespace mistra::audio {

// Adds what is captured to what is played and delivers the sum. Both audio threads write at once.
class AudioMixedAllDataCallbacksHolder {
 public:
  // Zero fields mean 48000 Hz, stereo and 960 samples.
  bool SetCallbackFormat(const DataCallbackFormat& format);
  void AddCallback(AudioMixedAllDataCallback* callback);
  void RemoveCallback(AudioMixedAllDataCallback* callback);

  void WriteCaptureData(const AudioFrame& frame) { Write(capture_, frame); }
  void WritePlayoutData(const AudioFrame& frame) { Write(playout_, frame); }

 private:
  static constexpr PcmFormat kDefaultFormat{48000, 2, 960};

  void Write(std::optional<PcmFormatConverter>& side, const AudioFrame& frame);
  std::vector<std::unique_ptr<AudioFrame>> TryMix();
  void DeliverFrame(AudioFrame* frame);

  std::mutex conversion_mutex_;
  PcmFormat format_ = kDefaultFormat;
  std::optional<PcmFormatConverter> capture_;
  std::optional<PcmFormatConverter> playout_;

  std::atomic<bool> enabled_ = false;
  std::mutex callback_mutex_;
  std::vector<AudioMixedAllDataCallback*> callbacks_;
};

}  // namespace mistra::audio
