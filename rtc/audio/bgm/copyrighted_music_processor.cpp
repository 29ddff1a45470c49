#include "rtc/audio/bgm/copyrighted_music_processor.h"

#include "rtc/audio/bgm/copyrighted_music_toolkit.h"

namespace mistra::audio {

std::string CopyrightedMusicProcessor::GetCopyrightedMusicUriIfNeeded(const std::string& path) {
  return IsCopyrightedMusicPath(path) ? CopyrightedMusicToolkit::GetMusicUri(path) : path;
}

void CopyrightedMusicProcessor::NotifyPreload(int64_t id, const std::string& path, const std::string& uri) {
  std::lock_guard lock(mutex_);
  records_.erase(id);
  if (IsCopyrightedMusicPath(path) && CopyrightedMusicToolkit::IsAvailable()) records_[id].uri = uri;
}

void CopyrightedMusicProcessor::NotifyProgress(int64_t id, int64_t position_ms) {
  {
    std::lock_guard lock(mutex_);
    const auto record = records_.find(id);
    if (record == records_.end() || !record->second.progress_throttle.ShouldGo()) return;
  }
  ReportPlayInfoIfNeeded(id, "TimedEvent", position_ms);
}

void CopyrightedMusicProcessor::NotifyLoop(int64_t id, int64_t position_ms) {
  ReportPlayInfoIfNeeded(id, "FinishPlay", position_ms);
  NotifyStart(id);
}

void CopyrightedMusicProcessor::NotifyStop(int64_t id, int64_t position_ms) {
  ReportPlayInfoIfNeeded(id, "FinishPlay", position_ms);
  std::lock_guard lock(mutex_);
  records_.erase(id);
}

void CopyrightedMusicProcessor::ReportPlayInfoIfNeeded(int64_t id, const char* event, int64_t position_ms) {
  std::unique_lock lock(mutex_);
  const auto record = records_.find(id);
  if (record == records_.end()) return;
  const std::string uri = record->second.uri;
  lock.unlock();
  CopyrightedMusicToolkit::UploadMusicPlayInfo(event, uri, position_ms);
}

}  // namespace mistra::audio
