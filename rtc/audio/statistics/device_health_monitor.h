#pragma once

#include <mutex>

#include "rtc/audio/device/audio_device_info.h"

namespace mistra::audio {

// Times the blocks of one direction. Any thread.
class DeviceHealthMonitor {
 public:
  explicit DeviceHealthMonitor(DeviceDirection direction) : direction_(direction) {}

  void Start() { SetRunning(true); }
  void Stop() { SetRunning(false); }
  void Update();
  // The milliseconds that the last 100 updates took; 0 when stopped or stalled.
  int GetHealthy() const;

 private:
  void SetRunning(bool running);

  const DeviceDirection direction_;
  mutable std::mutex mutex_;
  bool running_ = false;
  int64_t count_ = 0;
  int64_t last_update_ms_ = 0;
  int64_t window_start_ms_ = 0;
  int health_ = 0;
};

}  // namespace mistra::audio
