#pragma once

#include <string>
#include <vector>

#include "rtc/mistra_base/aliases.h"

namespace mistra {

// One user in one room.
struct LogInstanceInfo {
  // "app_room_user", fit to be a file name whatever the ids hold.
  std::string Key() const;

  uint32_t sdk_app_id = 0;
  std::string main_key;  // The room.
  std::string sub_key;   // The user.
  std::string role;
};

// One copy of a log file that awaits its upload.
struct LogUploadInfo {
  LogInstanceInfo instance;
  std::string device_name;
  fs::path full_path;
};

struct LogUploadStats {
  uint32_t expected_upload_counts = 0;
  uint32_t success_upload_counts = 0;
  uint32_t upload_file_size = 0;
  uint32_t upload_time_cost_ms = 0;
};

struct UploadPolicy {
  static constexpr int32_t kDefaultMaxUploadTimes = 10;
  static constexpr int32_t kDefaultMaxLogSize = 10 << 20;

  // Starts the count anew on a new day of universal time.
  bool CanUploadToday();
  void CountUpload();

  bool enable_upload = false;
  int32_t max_upload_times = kDefaultMaxUploadTimes;
  int32_t max_log_size = kDefaultMaxLogSize;  // Bytes of one archive.
  int32_t uploaded_times = 0;
  uint64_t last_upload_time = 0;  // Seconds since 1970.
};

// What the uploader keeps from run to run, in the upload directory.
struct UploadRecord {
  // False, with nothing changed, without a readable file. Files outside the directory's subfolders are left out.
  bool Load(const fs::path& upload_dir);
  void Save(const fs::path& upload_dir) const;

  UploadPolicy policy;
  std::vector<LogUploadInfo> files;
  std::vector<LogUploadStats> statistics;
};

}  // namespace mistra
