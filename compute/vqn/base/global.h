#pragma once

#include <map>
#include <mutex>
#include <string>

#include "compute/vqn/base/core_config.h"

extern "C" {
typedef void (*VqnKeyValueReportFunc)(const char* event, uint32_t count, const char** keys, const char** values);
}

// The library's process-wide record, made on first use and kept until the library is unloaded.
namespace vqn {

class VqnKeyValueReport {
 public:
  void Report(const std::string& event, const std::map<std::string, std::string>& pairs);
  void Report(const std::string& event, uint32_t count, const char** keys, const char** values);

  VqnKeyValueReportFunc callback = nullptr;
};

struct VqnGlobal {
  static VqnGlobal& GetInstance();

  VqnKeyValueReport key_value_report;
  VqnCoreConfig core_config;
  std::mutex user_mutex;
  std::string user_identifier;
};

int ReportKeyValueData(const std::string& event, const std::map<std::string, std::string>& pairs);

}  // namespace vqn
