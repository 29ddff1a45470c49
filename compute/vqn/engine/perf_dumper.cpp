/*
 * Turns the timing records of a performance counter into one JSON document. VqnPerfDumper takes
 * the records, forms end-minus-start durations for each run and layer, and hands them to a
 * VqnPerfAnalyze, which writes the net time, the cost per layer and the cost per group of layers.
 * The same analysis then runs once more on averages. Device times sit beside the host times under
 * names ending in _devtime.
 */
#include "compute/vqn/engine/perf_dumper.h"

#include <algorithm>

#include "compute/vqn/api/vqn_api.h"
#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/runtime/perf_counter.h"

namespace vqn {
namespace {

// The duration between a layer's start and end tags in one record.
bool LayerDuration(const VqnTagTimes& record, const std::string& layer, uint64_t& duration) {
  auto start = record.find(layer + "@@start");
  auto end = record.find(layer + "@@end");
  // A missing tag leaves the duration untouched; the caller decides whether the layer is left out
  // or counted as zero.
  if (start == record.end() || end == record.end()) return false;
  duration = end->second - start->second;
  return true;
}

}  // namespace

void DumpMapToJson(const std::map<std::string, uint64_t>& map, Json::Value& out) {
  for (const auto& [key, value] : map) out[key] = Json::UInt64(value);
}

VqnPerfAnalyze::VqnPerfAnalyze(std::map<std::string, uint64_t> layer_costs,
                               std::map<std::string, uint64_t> device_costs, uint64_t net_time, VqnLayerInfo layers)
    : layer_costs_(std::move(layer_costs)),
      device_costs_(std::move(device_costs)),
      net_time_(net_time),
      layers_(std::move(layers)) {}

// Sums costs by the value each layer's info holds under the key. Two layers of type T with host
// costs 30 and 50, only the first with a device cost, 10, give T = 80 and T_devtime = 10.
int VqnPerfAnalyze::AnalyzeByKey(Json::Value& out, const char* key, const char* member, bool skip_without_key) {
  std::map<std::string, uint64_t> totals;
  for (const auto& [layer, cost] : layer_costs_) {
    auto info = layers_.find(layer);
    if (info == layers_.end()) continue;
    auto value = info->second.find(key);
    if (value == info->second.end() && skip_without_key) continue;
    // Layers without the key are pooled in one unnamed group, so cost_by_type still accounts for
    // them.
    std::string group = value == info->second.end() ? std::string() : value->second;
    totals[group] += cost;
    auto& device = totals[group + "_devtime"];
    if (auto found = device_costs_.find(layer); found != device_costs_.end()) device += found->second;
  }
  Json::Value object(Json::objectValue);
  DumpMapToJson(totals, object);
  out[member] = object;
  return 0;
}

int VqnPerfAnalyze::DoAnyalyze(Json::Value& out) {
  out["net_all_time"] = Json::UInt64(net_time_);
  Json::Value by_layer(Json::objectValue);
  DumpMapToJson(layer_costs_, by_layer);
  for (const auto& [layer, cost] : device_costs_) by_layer[layer + "_devtime"] = Json::UInt64(cost);
  out["cost_by_layer"] = by_layer;
  AnalyzeByKey(out, "kPerfCounterLayerType", "cost_by_type", false);
  AnalyzeByKey(out, "kPerfCounterLayerDesc", "cost_by_datacase", true);
  return 0;
}

VqnPerfDumper::VqnPerfDumper(VqnPerfCounter& counter)
    : net_times_(std::move(counter.net_times)),
      tag_times_(std::move(counter.tag_times)),
      device_tag_times_(std::move(counter.second_tag_times)),
      layers_(std::move(counter.layers_info)),
      running_mode_(counter.running_mode),
      acc_threads_(counter.acc_thread_count) {
  // A moved-from container is valid but unspecified; clearing makes it certainly empty, so new
  // records cannot mix with old ones.
  counter.net_times.clear();
  counter.tag_times.clear();
  counter.second_tag_times.clear();
  counter.layers_info.clear();
}

uint64_t VqnPerfDumper::GetAvgNetTimeUs() const {
  if (net_times_.empty()) return 0;
  std::vector<uint64_t> durations;
  for (const auto& [start, end] : net_times_) durations.push_back(end - start);
  uint64_t sum = 0;
  for (uint64_t d : durations) sum += d;
  // From three runs on, the fastest and slowest are dropped: 10, 20, 30 and 60 give (120 − 10 −
  // 60) / 2 = 25. With two runs that would leave nothing to divide by.
  if (durations.size() >= 3) {
    sum -= *std::min_element(durations.begin(), durations.end());
    sum -= *std::max_element(durations.begin(), durations.end());
    return sum / (durations.size() - 2);
  }
  return sum / durations.size();
}

uint64_t VqnPerfDumper::GetAvgLayerTimeUs(const std::string& layer, const std::vector<VqnTagTimes>& records) {
  if (records.empty()) return 0;
  uint64_t sum = 0;
  for (const auto& record : records) {
    uint64_t duration = 0;
    if (LayerDuration(record, layer, duration)) sum += duration;
  }
  // Divides by all records, also those lacking the layer: 30 in one of two records gives 15.
  return sum / records.size();
}

int VqnPerfDumper::DumpToJsonObj(Json::Value& out) {
  out["running_mode"] = running_mode_;
  out["platform"] = MISTRA_VqnGetRunningPlatform();
  out["vqn_version"] = MISTRA_VqnGetVersion();
  out["acc_threads_cnt"] = acc_threads_;
  out["device_info"] = VqnDevInfo::GetModelName();
  Json::Value origin(Json::objectValue);
  for (size_t i = 0; i < net_times_.size(); ++i) {
    std::map<std::string, uint64_t> host, device;
    for (const auto& [layer, info] : layers_) {
      uint64_t duration = 0;
      // Run i pairs with tag record i, and the index checks allow fewer tag records than runs. An
      // untimed layer is left out here, whereas the average lists it with 0.
      if (i < tag_times_.size() && LayerDuration(tag_times_[i], layer, duration)) host[layer] = duration;
      if (i < device_tag_times_.size() && LayerDuration(device_tag_times_[i], layer, duration))
        device[layer] = duration;
    }
    Json::Value run(Json::objectValue);
    VqnPerfAnalyze(host, device, net_times_[i].second - net_times_[i].first, layers_).DoAnyalyze(run);
    origin[std::to_string(i)] = run;
  }
  out["origin_record"] = origin;
  std::map<std::string, uint64_t> host, device;
  for (const auto& [layer, info] : layers_) {
    host[layer] = GetAvgLayerTimeUs(layer, tag_times_);
    device[layer] = GetAvgLayerTimeUs(layer, device_tag_times_);
  }
  Json::Value average(Json::objectValue);
  VqnPerfAnalyze(host, device, GetAvgNetTimeUs(), layers_).DoAnyalyze(average);
  out["avg_record"] = average;
  return 0;
}

}  // namespace vqn
