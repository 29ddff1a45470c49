#pragma once

#include <algorithm>
#include <functional>
#include <mutex>
#include <vector>

#include "rtc/audio/common_audio/data_callback/audio_callback_data_processing.h"

namespace mistra::audio {

// The callbacks of one place and their format. Any thread; a change waits for a delivery in progress.
template <typename Callback>
class AudioDataCallbacksHolder : private AudioCallbackDataProcessing::Client {
 public:
  using AudioCallbackAdapter = std::function<void(Callback*, AudioFrame*)>;

  AudioDataCallbacksHolder(AudioCallbackAdapter deliver, const DataCallbackFormat& format)
      : deliver_(std::move(deliver)) {
    processing_.SetCallbackFormat(format);
  }

  void AddCallback(Callback* callback) {
    std::lock_guard lock(mutex_);
    if (callback && std::ranges::count(callbacks_, callback) == 0) callbacks_.push_back(callback);
  }
  void RemoveCallback(Callback* callback) {
    std::lock_guard lock(mutex_);
    std::erase(callbacks_, callback);
  }
  // Replaces all others. Null leaves none.
  void SetDataCallback(Callback* callback) {
    std::lock_guard lock(mutex_);
    callbacks_.assign(callback ? 1 : 0, callback);
  }
  bool SetDataCallbackFormat(const DataCallbackFormat& format) {
    std::lock_guard lock(mutex_);
    return processing_.SetCallbackFormat(format);
  }

  void ForwardAudioFrameToProcess(AudioFrame* frame) {
    std::lock_guard lock(mutex_);
    if (!callbacks_.empty()) processing_.RequestProcessing(frame);
  }
  void ZeroBuffer() {
    std::lock_guard lock(mutex_);
    processing_.ZeroBuffer();
  }

 private:
  void OnAudioFrame(AudioFrame* frame) override {
    for (Callback* callback : callbacks_) deliver_(callback, frame);
  }

  const AudioCallbackAdapter deliver_;
  std::mutex mutex_;
  AudioCallbackDataProcessing processing_{this};
  std::vector<Callback*> callbacks_;
};

}  // namespace mistra::audio
