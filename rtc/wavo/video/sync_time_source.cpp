/*
 * Passes calls on to the audio source set last and answers 0 without one. The mutex is held while
 * the source runs, so a source must not call these locking methods back.
 */
#include "rtc/wavo/video/sync_time_source.h"

namespace wavo {

void AudioSyncTimeSourceBridge::SetSyncTimeSource(AudioSyncTimeSourceInterface* source) {
  const std::lock_guard lock(mutex_);
  source_ = source;
}

uint32_t AudioSyncTimeSourceBridge::GetPlayingTimestamp() {
  const std::lock_guard lock(mutex_);
  return source_ ? source_->GetPlayingTimestamp() : 0;
}

uint32_t AudioSyncTimeSourceBridge::GetEstimatedDelay() {
  const std::lock_guard lock(mutex_);
  return source_ ? source_->GetEstimatedDelay() : 0;
}

void AudioSyncTimeSourceBridge::AdjustJitterBufferCache(int extra_ms) {
  const std::lock_guard lock(mutex_);
  if (source_) source_->AdjustJitterBufferCache(extra_ms);
}

}  // namespace wavo
