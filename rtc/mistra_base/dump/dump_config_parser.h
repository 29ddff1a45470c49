#pragma once

#include <cstdint>
#include <set>
#include <string>

namespace mistra {

struct StorageConfig {
  uint32_t max_storage_kb = 204'800;
  uint32_t clean_time_s = 3600;  // The age at which a dump is deleted.
  uint32_t max_single_file_size_kb = 10'240;
};

struct ConfigInfo {
  uint32_t valid_time_s = 3600;  // How long the configuration file stays in force.
  StorageConfig storage;
  std::set<std::string, std::less<>> dump_points;
};

class DumpConfigParser {
 public:
  // The text is JSON: the name of a selection, or an object of limits and switches. Anything else enables nothing.
  static ConfigInfo ParseDumpConfig(std::string_view text);
};

}  // namespace mistra
