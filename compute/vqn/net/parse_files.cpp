/*
 * Fills layers that already exist. ParseBin passes one open stream through the list, while
 * ParseHyperParam walks the sets of a JSON file in order and applies the first whose filter holds,
 * asking KeyMatches to test the keys against the running mode and the device. Finding no set that
 * fits counts as success, and the layers keep the values they had.
 */
#include <json/reader.h>

#include <fstream>

#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/base/log.h"
#include "compute/vqn/base/running_mode.h"
#include "compute/vqn/net/net_parse.h"

// The weights file (each layer's record in layer order) and the hyper-parameter file (per-machine layer settings).
namespace vqn {
namespace {

constexpr const char* kTag = "VqnNetParse";
constexpr const char* kDefaultLine = "can't pass all filter in hyperparam_set, use default param.";

// Whether one filter key holds this machine.
bool KeyMatches(const std::string& key, const Json::Value& values, VqnRunningMode_ mode) {
  struct Key {
    const char* name;
    const char* error;
  };
  static const Key kKeys[] = {{"mode", "hyper_param filter get mode_list error."},
                              {"cpu_type", "hyper_param filter get cpu_type_list error."},
                              {"gpu_type", "hyper_param filter get gpu_type_list error."},
                              {"model_name", "hyper_param filter get model_name_list error."},
                              {"cpu_count", "hyper_param filter get cpu_count_list error."}};
  const Key* known = nullptr;
  for (const auto& k : kKeys)
    if (key == k.name) known = &k;
  // An unknown key counts as a mismatch and is not ignored, so a set that uses one is never
  // applied.
  if (!known) {
    VQN_LOGI(kTag, "not ready to match this type in hyper_param filter.");
    return false;
  }
  if (!values.isArray()) {
    VQN_LOGE(kTag, "%s", known->error);
    return false;
  }
  // One fitting value is enough: a cpu_count of [4, 8] holds on a machine with 8 physical cores,
  // while an empty array holds on none.
  for (const auto& value : values) {
    if (key == "cpu_count") {
      if (value.isIntegral() && value.asInt64() == VqnDevInfo::GetPhysicalCpuCount()) return true;
      continue;
    }
    if (!value.isString()) continue;
    std::string text = value.asString();
    if (key == "mode" && String2RunningMode(text) == mode) return true;
    if (key == "cpu_type" && text == VqnDevInfo::GetCpuInfoString()) return true;
    if (key == "gpu_type" && text == VqnDevInfo::GetGpuInfoString(0)) return true;
    if (key == "model_name" && text == VqnDevInfo::GetModelName()) return true;
  }
  return false;
}

}  // namespace

int VqnNetParse::ParseBin(const std::string& path, VqnLayerList& layers) {
  std::ifstream weights(path, std::ios::binary);
  if (!weights) {
    VQN_LOGE(kTag, "open the bin file failed");
    return VQN_ERR_MODEL_FILE;
  }
  // Each layer reads on from where the one before it stopped, so the list must be in the order in
  // which the records were written.
  for (const auto& layer : layers) {
    int ret = layer->LoadBin(weights);
    if (ret != VQN_OK) {
      VQN_LOGE(kTag, "load bin:%s for layer:%s failed", path.c_str(), layer->layer_name.c_str());
      return ret;
    }
  }
  return VQN_OK;
}

int VqnNetParse::ParseHyperParam(const std::string& path, VqnLayerList& layers) {
  std::ifstream in(path);
  if (!in) {
    VQN_LOGE(kTag, "open the hyper_param file failed.");
    return VQN_ERR_MODEL_PARAM;
  }
  Json::Value root;
  std::string errors;
  // isObject is tested before the lookup, since jsoncpp rejects a string key on a value that is
  // neither object nor null.
  if (!Json::parseFromStream(Json::CharReaderBuilder(), in, &root, &errors) || !root.isObject() ||
      !root["hyperparam_set"].isArray()) {
    VQN_LOGE(kTag, "parse hyperparam_set error.");
    return VQN_ERR_MODEL_PARAM;
  }
  for (const auto& set : root["hyperparam_set"]) {
    const Json::Value& filter = set.isObject() ? set["filter"] : Json::Value::nullSingleton();
    if (!filter.isObject()) {
      VQN_LOGE(kTag, "parse hyper_param filter error.");
      VQN_LOGI(kTag, "%s", kDefaultLine);
      return VQN_OK;
    }
    // An empty filter object leaves this true, so such a set fits every machine and hides the sets
    // after it.
    bool matched = true;
    for (const auto& key : filter.getMemberNames()) {  // sorted
      if (!KeyMatches(key, filter[key], running_mode)) {
        matched = false;
        break;
      }
    }
    if (!matched) continue;
    const Json::Value& settings = set["layers"];
    if (!settings.isArray()) {
      VQN_LOGE(kTag, "hyper_param layers get error.");
      VQN_LOGI(kTag, "%s", kDefaultLine);
      return VQN_OK;
    }
    for (const auto& setting : settings) {
      if (!setting.isObject() || !setting["layer_name"].isString()) continue;
      std::string name = setting["layer_name"].asString();
      // Layers sharing a name all get the setting; a name that no layer has is passed over without
      // a message.
      for (const auto& layer : layers) {
        if (layer->layer_name != name) continue;
        int ret = layer->LoadHyperParamJson(setting);
        if (ret != VQN_OK) return ret;
      }
    }
    // The first fitting set ends the search, even if its settings matched no layer.
    return VQN_OK;
  }
  VQN_LOGI(kTag, "%s", kDefaultLine);
  return VQN_OK;
}

}  // namespace vqn
