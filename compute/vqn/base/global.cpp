#include "compute/vqn/base/global.h"

#include <vector>

#include "compute/vqn/base/log.h"

namespace vqn {

VqnGlobal& VqnGlobal::GetInstance() {
  static VqnGlobal global;
  return global;
}

void VqnKeyValueReport::Report(const std::string& event, const std::map<std::string, std::string>& pairs) {
  if (!callback) return;
  std::vector<const char*> keys, values;
  for (const auto& [key, value] : pairs) {
    keys.push_back(key.c_str());
    values.push_back(value.c_str());
  }
  Report(event, static_cast<uint32_t>(pairs.size()), keys.empty() ? nullptr : keys.data(),
         values.empty() ? nullptr : values.data());
}

void VqnKeyValueReport::Report(const std::string& event, uint32_t count, const char** keys, const char** values) {
  if (callback) callback(event.c_str(), count, keys, values);
  std::string text;
  for (uint32_t i = 0; i < count; ++i) text += std::string(keys[i]) + ":" + values[i] + ";";
  if (event != "load_pipline_cost") VQN_LOGI("vqn.VqnKeyValueReport", "Report:%s", text.c_str());
}

int ReportKeyValueData(const std::string& event, const std::map<std::string, std::string>& pairs) {
  VqnGlobal::GetInstance().key_value_report.Report(event, pairs);
  return 0;
}

}  // namespace vqn
