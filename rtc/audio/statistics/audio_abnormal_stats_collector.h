#pragma once

#include "rtc/audio/common_audio/audio_frame.h"
#include "rtc/audio/statistics/audio_abnormal_detector.h"
#include "rtc/audio/statistics/stats_collector.h"
#include "rtc/mistra_base/config/server_config.h"

namespace mistra::audio {

// Runs the detector that the service asks for on the captured frames, and passes its counts on. Any thread.
class AudioAbnormalStatsCollector {
 public:
  explicit AudioAbnormalStatsCollector(StatsCollector* stats) : stats_(stats) {}

  void SetServerConfig(const ServerAudioConfig& config);
  void UpdateStats(const AudioFrame& frame);
  void Reset();

 private:
  StatsCollector* const stats_;
  std::mutex mutex_;
  std::optional<int32_t> setting_;
  std::unique_ptr<AudioAbnormalDetectorInterface> detector_;
};

}  // namespace mistra::audio
