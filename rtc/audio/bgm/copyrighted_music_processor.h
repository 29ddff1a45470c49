#pragma once

#include <map>
#include <mutex>
#include <string>

#include "rtc/mistra_base/util/throtter.h"

namespace mistra::audio {

// Resolves the paths of licensed music and reports how it is played. Other music passes unnoticed. Any thread.
class CopyrightedMusicProcessor {
 public:
  static bool IsCopyrightedMusicPath(const std::string& path) { return path.starts_with("CopyRightMusic://"); }
  static std::string GetCopyrightedMusicUriIfNeeded(const std::string& path);

  void NotifyPreload(int64_t id, const std::string& path, const std::string& uri);
  void NotifyStart(int64_t id) { ReportPlayInfoIfNeeded(id, "StartPlay", 0); }
  void NotifyProgress(int64_t id, int64_t position_ms);
  void NotifyPause(int64_t id, int64_t position_ms) { ReportPlayInfoIfNeeded(id, "PausePlay", position_ms); }
  void NotifyResume(int64_t id, int64_t position_ms) { ReportPlayInfoIfNeeded(id, "ResumePlay", position_ms); }
  void NotifySeek(int64_t id, int64_t position_ms) { ReportPlayInfoIfNeeded(id, "SeekEvent", position_ms); }
  void NotifyLoop(int64_t id, int64_t position_ms);
  void NotifyStop(int64_t id, int64_t position_ms);

 private:
  static constexpr int kProgressIntervalMs = 10'000;

  struct MusicPlayInfo {
    std::string uri;
    Throtter progress_throttle{kProgressIntervalMs};
  };

  void ReportPlayInfoIfNeeded(int64_t id, const char* event, int64_t position_ms);

  std::mutex mutex_;
  std::map<int64_t, MusicPlayInfo> records_;
};

}  // namespace mistra::audio
