#pragma once

#include <json/value.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The document a performance dump writes: the settings of the runs, the analysis of each run and of the averages.
namespace vqn {

class VqnPerfCounter;

using VqnTagTimes = std::map<std::string, uint64_t>;
using VqnLayerInfo = std::map<std::string, std::map<std::string, std::string>>;

class VqnPerfAnalyze {
 public:
  VqnPerfAnalyze(std::map<std::string, uint64_t> layer_costs, std::map<std::string, uint64_t> device_costs,
                 uint64_t net_time, VqnLayerInfo layers);
  int DoAnyalyze(Json::Value& out);

 private:
  int AnalyzeByKey(Json::Value& out, const char* key, const char* member, bool skip_without_key);

  std::map<std::string, uint64_t> layer_costs_;
  std::map<std::string, uint64_t> device_costs_;
  uint64_t net_time_;
  VqnLayerInfo layers_;
};

class VqnPerfDumper {
 public:
  // Takes the counter's records over.
  explicit VqnPerfDumper(VqnPerfCounter& counter);
  int DumpToJsonObj(Json::Value& out);
  uint64_t GetAvgNetTimeUs() const;
  static uint64_t GetAvgLayerTimeUs(const std::string& layer, const std::vector<VqnTagTimes>& records);

 private:
  std::vector<std::pair<uint64_t, uint64_t>> net_times_;
  std::vector<VqnTagTimes> tag_times_;
  std::vector<VqnTagTimes> device_tag_times_;
  VqnLayerInfo layers_;
  int running_mode_;
  int acc_threads_;
};

void DumpMapToJson(const std::map<std::string, uint64_t>& map, Json::Value& out);

}  // namespace vqn
