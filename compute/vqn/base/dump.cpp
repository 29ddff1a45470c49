#include "compute/vqn/base/dump.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

#include "compute/vqn/base/debug_utils.h"
#include "compute/vqn/base/log.h"

namespace vqn {
namespace {

struct Records {
  std::mutex mutex;
  std::string dump_path;
  std::map<std::string, std::vector<int64_t>> starts;
  std::map<std::string, std::vector<int64_t>> ends;
};

Records& Shared() {
  static Records records;
  return records;
}

}  // namespace

void VqnSetDumpPath(const std::string& path) {
  std::lock_guard lock(Shared().mutex);
  Shared().dump_path = path;
}

std::string VqnGetDumpPath() {
  std::lock_guard lock(Shared().mutex);
  return Shared().dump_path;
}

void RecordStartTimeWithTAG(const std::string& tag) {
  int64_t now = GetTickCountUS();
  std::lock_guard lock(Shared().mutex);
  Shared().starts[tag].push_back(now);
}

void RecordEndTimeWithTAG(const std::string& tag) {
  int64_t now = GetTickCountUS();
  std::lock_guard lock(Shared().mutex);
  Shared().ends[tag].push_back(now);
}

float GetAVGTimeByTag(const std::string& tag) {
  std::lock_guard lock(Shared().mutex);
  auto& starts = Shared().starts[tag];
  auto& ends = Shared().ends[tag];
  size_t pairs = std::min(starts.size(), ends.size());
  if (pairs == 0) return -1.0f;
  float total = 0;
  for (size_t i = 0; i < pairs; ++i) total += static_cast<float>(ends[i] - starts[i]);
  return total / static_cast<float>(pairs);
}

void PrintTimeInRecord() {
  std::vector<std::pair<std::string, size_t>> tags;
  {
    std::lock_guard lock(Shared().mutex);
    for (const auto& [tag, times] : Shared().starts)
      tags.emplace_back(tag, std::min(times.size(), Shared().ends[tag].size()));
  }
  std::string text;
  for (const auto& [tag, count] : tags) {
    char average[64];
    std::snprintf(average, sizeof average, "%.6f", GetAVGTimeByTag(tag));
    text += tag + " AVG: " + average + " count: " + std::to_string(count) + "\n";
  }
  VQN_LOGI("vqn.Utils", "\nTimeRecord: \n%s", text.c_str());
}

}  // namespace vqn
