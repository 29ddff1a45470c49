/*
 * Keeps an abnormal-audio detector in step with the service's setting and hands its results to the
 * StatsCollector after a frame has been processed. One mutex covers setting and detector, so a
 * frame cannot meet a detector that is being replaced.
 */
#include "rtc/audio/statistics/audio_abnormal_stats_collector.h"

namespace mistra::audio {

// The costly search for lost samples runs only when the service has given a value.
void AudioAbnormalStatsCollector::SetServerConfig(const ServerAudioConfig& config) {
  const int32_t setting = config.common.enable_abnormal_detection;
  std::lock_guard lock(mutex_);
  // An unset setting_ differs from 0 as well; an unchanged value keeps the running detector.
  if (std::exchange(setting_, setting) == setting) return;
  detector_ =
      setting == 0 ? nullptr : AudioAbnormalDetectorInterface::Create(true, true, setting != kServerValueNotSet);
}

void AudioAbnormalStatsCollector::UpdateStats(const AudioFrame& frame) {
  std::lock_guard lock(mutex_);
  if (!detector_) return;
  detector_->Process(frame.samples(), frame.sample_rate, frame.channels);
  stats_->UpdateAbnormalDetectStats(detector_->GetCaptureDetectionCnt(), detector_->GetCaptureLongSilentCnt(),
                                    detector_->GetCaptureMagnitudeOverloadCnt(), detector_->GetCaptureSampleLostCnt(),
                                    detector_->GetCurrentCaptureDetectionState());
}

void AudioAbnormalStatsCollector::Reset() {
  std::lock_guard lock(mutex_);
  detector_.reset();
  // Otherwise the same setting arriving again would return early and leave no detector.
  setting_.reset();
}

}  // namespace mistra::audio
