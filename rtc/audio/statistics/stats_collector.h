/*
 * Joins the audio threads to the reader of their statistics. Start and Stop switch the timing of
 * one direction, and UpdateHealthyStats has an effect only between them. Energy and detector
 * results are taken at any time, and GetAudioStats carries everything off.
 */
#pragma once

#include "rtc/audio/statistics/audio_stats.h"
#include "rtc/audio/statistics/device_health_monitor.h"

namespace mistra::audio {

// Gathers what the audio threads measure until somebody reads it. Any thread.
class StatsCollector {
 public:
  enum class DataType { kCaptured = 0, kProcessed = 1 };

  void Start(DeviceDirection direction) { MonitorOf(direction).Start(); }
  void Stop(DeviceDirection direction);

  void UpdateHealthyStats(DeviceDirection direction) { MonitorOf(direction).Update(); }
  void UpdateEnergy(uint16_t energy, DataType type);
  void UpdateAbnormalDetectStats(int detections, int long_silent, int overload, int sample_lost, uint32_t state);

  // Begins a new period.
  AudioStats GetAudioStats();

 private:
  // Any direction but kCapture is taken as playout.
  DeviceHealthMonitor& MonitorOf(DeviceDirection direction) {
    return direction == DeviceDirection::kCapture ? capture_ : playout_;
  }

  // Guards gathered_ and the two times; the monitors lock themselves.
  std::mutex mutex_;
  AudioStats gathered_;
  int64_t captured_at_ms_ = 0;
  int64_t processed_at_ms_ = 0;
  DeviceHealthMonitor capture_{DeviceDirection::kCapture};
  DeviceHealthMonitor playout_{DeviceDirection::kPlayout};
};

}  // namespace mistra::audio
