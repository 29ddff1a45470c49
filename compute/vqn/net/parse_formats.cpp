/*
 * Turns a model description into layers from two syntaxes by the same course: check the layer
 * count, clear the list, then create each layer, let it read its own parameters and append it.
 * Order in the text becomes order in the list. An error after the clearing returns at once and
 * leaves the layers read so far in the list.
 */
#include <json/reader.h>

#include <cstdlib>
#include <limits>

#include "compute/vqn/base/log.h"
#include "compute/vqn/base/utils.h"
#include "compute/vqn/net/net_parse.h"

// The two forms of a model description: lines of tokens, and a JSON document.
namespace vqn {
namespace {

constexpr const char* kTag = "VqnNetParse";
// More layers than this is a malformed header, not a model.
constexpr long kMaxLayers = 1 << 20;

}  // namespace

int VqnLirtNetParse::ParseParam(std::istream& model, VqnLayerList& layers) {
  long layer_count = 0, blob_count = 0;
  std::string rest;
  // The getline takes the rest of the header line, or the first layer line would read as empty.
  // For `2 3` the count is 2 and two lines such as `type name token token` must follow; the 3 must
  // be present but is not used.
  if (!(model >> layer_count >> blob_count) || !std::getline(model, rest) || layer_count < 0 ||
      layer_count > kMaxLayers) {
    VQN_LOGE(kTag, "getline on %d failed", 0);
    return VQN_ERR_MODEL_PARAM;
  }
  layers.clear();
  for (long i = 1; i <= layer_count; ++i) {
    std::string line;
    if (!std::getline(model, line)) {
      VQN_LOGE(kTag, "getline on %d failed", static_cast<int>(i));
      return VQN_ERR_MODEL_PARAM;
    }
    std::vector<std::string> split;
    SplitString(line, " ", split);
    if (split.size() < 2) {
      VQN_LOGE(kTag, "the layer line %d has no type and name", static_cast<int>(i));
      return VQN_ERR_MODEL_PARAM;
    }
    VqnLayerPtr layer;
    int ret = CreateLayer(split[0], split[1], "the layer_type:%s is not supported yet", layer);
    if (ret != VQN_OK) {
      // A set pointer means the type exists but was refused; an unknown type has already been
      // logged by CreateLayer.
      if (layer) VQN_LOGE(kTag, "filter layer failed, ret:%d", ret);
      return ret;
    }
    VqnTokenList tokens(split.begin() + 2, split.end());
    if (layer->LoadParam(tokens, false) != VQN_OK) {
      VQN_LOGE(kTag, "the layer %s load param failed", split[1].c_str());
      return VQN_ERR_MODEL_PARAM;
    }
    layers.push_back(layer);
  }
  return VQN_OK;
}

int VqnJsonNetParse::ParseParam(std::istream& model, VqnLayerList& layers) {
  Json::Value root;
  std::string errors;
  Json::CharReaderBuilder builder;
  builder["collectComments"] = false;
  if (!Json::parseFromStream(builder, model, &root, &errors) || !root.isObject()) {
    VQN_LOGE(kTag, "parse json model failed: %s", errors.c_str());
    return VQN_ERR_MODEL_PARAM;
  }
  const Json::Value& count_value = root["layer_cnt"];
  const Json::Value& info = root["layer_info"];
  // A missing count is taken as 0 and gives no layers, even when layer_info has elements.
  if (!count_value.isNull() && !count_value.isIntegral()) return VQN_ERR_MODEL_PARAM;
  int64_t count = count_value.isNull() ? 0 : count_value.asInt64();
  if (count < 0 || count > kMaxLayers || (count > 0 && !info.isArray())) {
    VQN_LOGE(kTag, "invalid layer_cnt:%lld", static_cast<long long>(count));
    return VQN_ERR_MODEL_PARAM;
  }
  layers.clear();
  // Past the end of the array jsoncpp yields null, so with a count of 3 and two elements the third
  // is looked up under an empty type. Elements beyond the count are ignored.
  for (Json::ArrayIndex i = 0; i < static_cast<Json::ArrayIndex>(count); ++i) {
    const Json::Value& element = info[i];
    if (!element.isNull() && !element.isObject()) return VQN_ERR_MODEL_PARAM;
    auto text = [&](const char* key) {
      const Json::Value& value = element.isObject() ? element[key] : Json::Value::nullSingleton();
      return value.isString() ? value.asString() : std::string();
    };
    std::string type = text("layer_type"), name = text("layer_name");
    VqnLayerPtr layer;
    int ret = CreateLayer(type, name, "the layer_type:%s is not supported", layer);
    if (ret != VQN_OK) {
      if (layer) VQN_LOGE(kTag, "filter layer:%s failed, ret:%d", name.c_str(), ret);
      return ret;
    }
    if (layer->LoadParamJson(element, false) != VQN_OK) {
      VQN_LOGE(kTag, "the layer %s load param failed", name.c_str());
      return VQN_ERR_MODEL_PARAM;
    }
    layers.push_back(layer);
  }
  return VQN_OK;
}

}  // namespace vqn
