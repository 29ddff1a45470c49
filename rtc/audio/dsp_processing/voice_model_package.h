#pragma once

#include <mutex>

#include "rtc/mistra_base/model_downloader/download_manager.h"

namespace mistra::audio {

inline constexpr char kGruBinFile32K[] = "gru_32k.bin";
inline constexpr char kGruBinFile16K[] = "gru_16k.bin";

// Fetches the signed models of level 120, from the moment it is made.
class VoiceModelPackage {
 public:
  VoiceModelPackage();

  // Empty until the files are there. Any thread.
  fs::path Directory() const;

 private:
  void OnDownloaded(bool success, const fs::path& directory, const DownloadManager::FileNames& names);

  mutable std::mutex mutex_;
  fs::path directory_;
  DownloadManager downloader_;  // Last, so that its callback never outlives the others.
};

}  // namespace mistra::audio
