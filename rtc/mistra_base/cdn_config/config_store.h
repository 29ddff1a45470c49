#pragma once

#include "rtc/mistra_base/aliases.h"
#include "rtc/mistra_base/cdn_config/config_parser.h"
#include "rtc/mistra_base/storage/persist_storage.h"

namespace mistra::cdnconfig {

// The configuration between runs: a file named by its MD5 digest, and what the global store says about it.
class ConfigStore {
 public:
  ConfigStore();

  // An empty configuration when there is no sound file; the next download is then due and unconditional.
  ConfigParser Load();
  // Makes the archive's document the one to load next. An archive without a sound one changes nothing.
  void Install(ByteSpan archive, const std::optional<std::string>& last_modified);

  std::optional<std::string> GetLastModified() const;
  // Milliseconds of the monotonic clock.
  std::optional<uint64_t> GetNextUpdateTime() const;
  void SetNextUpdateTime(uint64_t time_ms);

 private:
  std::optional<ConfigParser> LoadFile(const std::string& name) const;
  std::string UnpackDocument(ByteSpan archive) const;
  void DeleteFile(const std::string& name) const;

  const fs::path directory_;
  const std::shared_ptr<PersistStorage> storage_;  // Null while the base is stopped.
};

}  // namespace mistra::cdnconfig
