/*
 * Measures how long the last full window of 100 updates took, and reports that time until updates
 * stop coming.
 */
#include "rtc/audio/statistics/device_health_monitor.h"

#include <utility>

#include "platform/task/clock.h"
#include "rtc/mistra_base/aliases.h"
#include "rtc/mistra_base/log/log.h"

namespace mistra::audio {

void DeviceHealthMonitor::SetRunning(bool running) {
  std::lock_guard lock(mutex_);
  // A repeated Start keeps the running window.
  if (std::exchange(running_, running) == running) return;
  MISTRA_LOG(kInfo, "{} {} device health monitoring.", std::string_view(running ? "Start" : "Stop"),
             DirectionToString(direction_));
  count_ = 0;
  health_ = 0;
}

void DeviceHealthMonitor::Update() {
  constexpr int kUpdatesPerWindow = 100;
  std::lock_guard lock(mutex_);
  if (!running_) return;
  last_update_ms_ = task::NowMs();
  // The first window opens at its own first update and so spans 99 intervals, later ones 100: with
  // updates every 10 ms, 990 ms and then 1000.
  if (count_ == 0) window_start_ms_ = last_update_ms_;
  if (++count_ % kUpdatesPerWindow != 0) return;
  health_ = static_cast<int>(last_update_ms_ - window_start_ms_);
  window_start_ms_ = last_update_ms_;
}

int DeviceHealthMonitor::GetHealthy() const {
  constexpr int kStallMs = 2000;
  std::lock_guard lock(mutex_);
  return task::NowMs() - last_update_ms_ <= kStallMs ? health_ : 0;
}

}  // namespace mistra::audio
