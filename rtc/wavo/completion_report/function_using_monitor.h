/*
 * Keeps one record per function id, which MonitorInvocation counts up and GetFunctionUsingInfos
 * copies out in ascending order of the signed id.
 */
#pragma once

#include <cstdint>
#include <map>
#include <ranges>
#include <string>
#include <vector>

namespace wavo {

// Counts the calls of the SDK's public functions during one stay.
class FunctionUsingMonitor {
 public:
  struct FunctionInfo {
    static void Fields(auto& m, auto field) {
      field(1, m.id);
      field(2, m.count);
      if (!m.name.empty()) field(3, m.name);
    }

    uint32_t id = 0;
    uint32_t count = 0;
    std::string name;
  };

  void MonitorInvocation(int32_t id, const std::string& name) {
    FunctionInfo& info = functions_[id];
    // The old count is read before the record is overwritten, so a new id goes from 0 to 1, and
    // the latest name wins.
    info = {static_cast<uint32_t>(id), info.count + 1, name};
  }

  std::vector<FunctionInfo> GetFunctionUsingInfos() const {
    const auto infos = std::views::values(functions_);
    return {infos.begin(), infos.end()};
  }

 private:
  std::map<int32_t, FunctionInfo> functions_;
};

}  // namespace wavo
