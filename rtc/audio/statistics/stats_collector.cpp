/*
 * Merges what the audio code reports into one AudioStats, which a reading takes away and leaves
 * empty. Peaks and detector results wait in gathered_ under the mutex. The thread timings stay in
 * the monitors, which have their own locks, and are fetched at the reading.
 */
#include "rtc/audio/statistics/stats_collector.h"

#include <utility>

#include "platform/task/clock.h"
#include "rtc/mistra_base/aliases.h"

namespace mistra::audio {

void StatsCollector::Stop(DeviceDirection direction) {
  MonitorOf(direction).Stop();
  std::lock_guard lock(mutex_);
  // Stopping playout leaves gathered_ alone, as its values all describe the captured sound.
  if (direction == DeviceDirection::kCapture) gathered_ = {};
}

void StatsCollector::UpdateEnergy(uint16_t energy, DataType type) {
  const bool captured = type == DataType::kCaptured;
  std::lock_guard lock(mutex_);
  int32_t& peak = captured ? gathered_.capture_energy : gathered_.processed_energy;
  peak = std::max<int32_t>(peak, energy);
  (captured ? captured_at_ms_ : processed_at_ms_) = task::NowMs();
}

void StatsCollector::UpdateAbnormalDetectStats(int detections, int long_silent, int overload, int sample_lost,
                                               uint32_t state) {
  std::lock_guard lock(mutex_);
  gathered_.capture_detection_cnt = detections;
  gathered_.capture_long_silent_cnt = long_silent;
  gathered_.capture_magnitude_overload_cnt = overload;
  gathered_.capture_sample_lost_cnt = sample_lost;
  gathered_.capture_detection_state = state;
}

AudioStats StatsCollector::GetAudioStats() {
  constexpr int kEnergyLifetimeMs = 1000;
  const int64_t now = task::NowMs();
  std::lock_guard lock(mutex_);
  AudioStats stats = std::exchange(gathered_, {});
  // A peak expires by the age of its last update: 1500 ms after the last captured frame it reads
  // 0, even if nobody has read it before.
  if (now - captured_at_ms_ > kEnergyLifetimeMs) stats.capture_energy = 0;
  if (now - processed_at_ms_ > kEnergyLifetimeMs) stats.processed_energy = 0;
  stats.capture_thread_healthy = capture_.GetHealthy();
  stats.playout_thread_healthy = playout_.GetHealthy();
  return stats;
}

}  // namespace mistra::audio
