#pragma once

#include <map>

#include "platform/base/descriptor.h"
#include "rtc/mistra_base/buffer/bytes.h"
#include "rtc/mistra_base/dump/dump_config_parser.h"
#include "rtc/mistra_base/util/files.h"

namespace mistra {

// The dump directory: one open file for each point, within limits of size and age. One thread at a time.
class DumpFileStorage {
 public:
  explicit DumpFileStorage(fs::path directory) : directory_(std::move(directory)) {}

  const fs::path& directory() const { return directory_; }
  void SetStorageConfig(const StorageConfig& config) { config_ = config; }

  // A new dump name begins a new file.
  void Write(const std::string& point, const std::string& dump_name, ByteSpan bytes);
  // The point's next write begins a new file.
  void Stop(const std::string& point) { open_files_.erase(point); }

  // The limits are applied only here.
  void CheckDumpFiles();
  // Deletes the directory itself.
  void CleanFiles();

 private:
  struct OpenFile {
    std::string dump_name;
    fs::path path;
    platform::UniqueFd descriptor;
  };

  OpenFile CreateFile(const std::string& point, const std::string& dump_name) const;
  void CheckStorage();
  void CheckFileSize();
  void CleanExpiredFiles();

  const fs::path directory_;
  StorageConfig config_;
  std::map<std::string, OpenFile> open_files_;
};

}  // namespace mistra
