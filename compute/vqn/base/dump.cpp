#include "compute/vqn/base/dump.h"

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
  double total = 0;
  for (size_t i = 0; i < pairs; ++i) total += static_cast<double>(ends[i] - starts[i]);
  return static_cast<float>(total / static_cast<double>(pairs));
}

void PrintTimeInRecord() {
  std::vector<std::string> tags;
  {
    std::lock_guard lock(Shared().mutex);
    for (const auto& [tag, times] : Shared().starts) tags.push_back(tag);
  }
  for (const auto& tag : tags) VQN_LOGI("vqn.Utils", "tag:%s, avg time:%f us", tag.c_str(), GetAVGTimeByTag(tag));
}

}  // namespace vqn
