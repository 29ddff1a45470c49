/*
 * Builds a net's layer list in a fixed order: layers from the model stream, layers described in
 * memory, removal of Split layers, and for the table variants the quantisation data and conversion
 * layers. New layers come from CreateLayer, whose call to FilterLayer depends on running_mode and
 * dynamic_quantization, so both must be set before parsing starts. Tables are matched against the
 * list without Splits. A failing step ends the run with its code and may leave the list partly
 * filled.
 */
#include "compute/vqn/net/net_parse.h"

#include <sstream>

#include "compute/vqn/base/log.h"
#include "compute/vqn/base/running_mode.h"
#include "compute/vqn/engine/model_desc.h"

namespace vqn {
namespace {

constexpr const char* kTag = "VqnNetParse";

}  // namespace

VqnNetParse::VqnNetParse(VqnLayerCreatorMap creators, VqnRunningMode_ mode)
    : layer_creators(std::move(creators)), running_mode(mode) {}

VqnNetParse::~VqnNetParse() = default;

// A replacement is a fresh object from the registry, so anything set on the old layer is gone;
// CreateLayer therefore sets type and name afterwards. In int8 mode a layer is swapped only if
// quantisation is dynamic and the layer is quantised but lacks dynamic support.
int VqnNetParse::FilterLayer(VqnLayerPtr& layer, const std::string& type, const std::string& name) {
  bool replace = false;
  if (IsInt8RunningMode(running_mode))
    replace = layer->is_quantized && dynamic_quantization && !layer->is_support_dynamic_quantize();
  else if (IsWtInt8ActFp32RunningMode(running_mode))
    replace = !layer->is_support_wts_int8_act_fp32_quantize();
  if (replace) {
    VqnLayerCreator fp32 = VqnLayerRegistry::ShareRegistry().GetFp32LayerCreator(running_mode, type);
    if (!fp32) {
      VQN_LOGE(kTag, "no fp32 layer for layer_type:%s", type.c_str());
      return VQN_ERR_NOT_SUPPORTED;
    }
    layer = fp32();
    return VQN_OK;
  }
  if (IsUint8RunningMode(running_mode) && !layer->is_support_u8_static_quantize() && type != "Input") {
    VQN_LOGE(kTag, "layer %s is not support u8 qat runningmode", name.c_str());
    return VQN_ERR_NOT_SUPPORTED;
  }
  return VQN_OK;
}

// Callers tell two failures apart by the pointer: an unregistered type leaves `layer` as it was,
// while a refusal by FilterLayer returns its code with a layer already set and named.
// missing_message must be a format taking one string, the type.
int VqnNetParse::CreateLayer(const std::string& type, const std::string& name, const char* missing_message,
                             VqnLayerPtr& layer) {
  auto found = layer_creators.find(type);
  if (found == layer_creators.end() || !found->second) {
    VQN_LOGE(kTag, missing_message, type.c_str());
    return VQN_ERR_NOT_SUPPORTED;
  }
  layer = found->second();
  int ret = FilterLayer(layer, type, name);
  layer->layer_type = type;
  layer->layer_name = name;
  return ret;
}

int VqnNetParse::ParseModelDesc(const std::shared_ptr<VqnModelDesc>& desc, VqnLayerList& layers) {
  for (const auto& described : desc->layers) {
    VqnLayerPtr layer;
    int ret = CreateLayer(described->type, described->name, "the layer_type:%s is not supported yet", layer);
    if (ret != VQN_OK && !layer) return ret;
    // A uint8 refusal of a described layer is logged and the layer kept: the net then fails where it runs it.
    layer->input_blob_names = described->bottom_names;
    layer->output_blob_names = {described->top_name};
    VqnTokenList tokens(described->parameters.begin(), described->parameters.end());
    ret = layer->LoadParam(tokens, true);
    if (ret != VQN_OK) {
      VQN_LOGE(kTag, "the %s %s load param failed, ret:%d", described->type.c_str(), described->name.c_str(), ret);
      return ret;
    }
    // Weights of a described layer come from memory, wrapped in a stream so that the same LoadBin
    // serves them and the weights file.
    if (!described->binary.empty()) {
      std::string bytes(described->binary.begin(), described->binary.end());
      std::istringstream weights(bytes);
      ret = layer->LoadBin(weights);
      if (ret != VQN_OK) {
        VQN_LOGE(kTag, "the %s %s load bin failed, ret:%d", described->type.c_str(), described->name.c_str(), ret);
        return ret;
      }
    }
    layers.push_back(layer);
  }
  // Consumers are linked in a second pass because a layer may name one described after it. The
  // link replaces the whole input list: if A has top `a` and names B, B ends with just `a`,
  // whatever bottom names it was given.
  for (const auto& described : desc->layers) {
    for (const auto& consumer : described->consumer_names) {
      for (auto& layer : layers)
        if (layer->layer_name == consumer) layer->input_blob_names = {described->top_name};
    }
  }
  return VQN_OK;
}

// Readers of a Split's outputs are pointed at its first input. Chains resolve in either order, as
// other Splits are rewritten too: with S1 taking a to b and S2 taking b to c, S1 turns S2's input
// into a, then S2 turns readers of c into readers of a.
int VqnNetParse::RemoveSplit(VqnLayerList& layers) {
  for (const auto& split : layers) {
    if (split->layer_type != "Split" || split->input_blob_names.empty()) continue;
    const std::string& source = split->input_blob_names[0];
    for (const auto& output : split->output_blob_names) {
      for (auto& layer : layers) {
        // Skipping the Split itself keeps `source`, a reference into its own input list, unchanged
        // while names are rewritten.
        if (layer == split) continue;
        for (auto& name : layer->input_blob_names)
          if (name == output) name = source;
      }
    }
  }
  VqnLayerList kept;
  for (auto& layer : layers)
    if (layer->layer_type != "Split") kept.push_back(layer);
  layers = std::move(kept);
  return VQN_OK;
}

// Parses into a scratch list because the ParseParam overrides clear the list they are given, which
// would lose layers already in `layers`. A failed parse adds nothing, and an empty stream
// succeeds, so a net can consist of described layers alone.
int VqnNetParse::ParseModelFile(std::istream& model, VqnLayerList& layers) {
  if (model.peek() == std::char_traits<char>::eof()) return VQN_OK;
  VqnLayerList parsed;
  int ret = ParseParam(model, parsed);
  if (ret != VQN_OK) {
    VQN_LOGE(kTag, "ParseParam failed:%d", ret);
    return ret;
  }
  layers.insert(layers.end(), parsed.begin(), parsed.end());
  return VQN_OK;
}

int VqnNetParse::Parse(std::istream& model, const std::string&, const std::shared_ptr<VqnModelDesc>& desc,
                       VqnLayerList& layers) {
  int ret = ParseModelFile(model, layers);
  if (ret != VQN_OK) return ret;
  if (desc) {
    // The file's layers are already in this list, so a consumer name can also match one of them,
    // unlike in ParseBoth.
    ret = ParseModelDesc(desc, layers);
    if (ret != VQN_OK) {
      VQN_LOGE(kTag, "parse custom layer failed, ret:%d", ret);
      return ret;
    }
  }
  return RemoveSplit(layers);
}

namespace {

// The model file's layers, then the described layers (whose consumer names match only among themselves).
int ParseBoth(VqnNetParse& parser, std::istream& model, const std::shared_ptr<VqnModelDesc>& desc, VqnLayerList& layers,
              int (VqnNetParse::*file)(std::istream&, VqnLayerList&)) {
  int ret = (parser.*file)(model, layers);
  if (ret != VQN_OK) return ret;
  if (desc) {
    VqnLayerList described;
    ret = parser.ParseModelDesc(desc, described);
    if (ret != VQN_OK) {
      VQN_LOGE(kTag, "parse custom layer failed, ret:%d", ret);
      return ret;
    }
    layers.insert(layers.end(), described.begin(), described.end());
  }
  return parser.RemoveSplit(layers);
}

}  // namespace

int VqnNetParse::ParseWithTable(std::istream& model, const std::string& table, bool quantized_bin, bool dynamic,
                                bool reduce, const std::string& method, std::vector<std::string>,
                                std::vector<std::string> outputs, const std::shared_ptr<VqnModelDesc>& desc,
                                bool add_quant_nodes, VqnLayerList& layers) {
  // Stored before parsing because FilterLayer reads dynamic_quantization for each layer as it is
  // created.
  dynamic_quantization = dynamic;
  reduce_range = reduce;
  weight_qat_method = method;
  int ret = ParseBoth(*this, model, desc, layers, &VqnNetParse::ParseModelFile);
  if (ret != VQN_OK) return ret;
  // The table is matched by position, so it must be read after Splits are gone and before
  // AddQuantNode inserts layers that have no entry in it.
  ret = ParseTable(table, quantized_bin, dynamic, reduce, method, layers);
  if (ret != VQN_OK) {
    VQN_LOGE(kTag, "ParseTable failed:%d,%s", ret, table.c_str());
    return ret;
  }
  if (add_quant_nodes) return AddQuantNode(outputs, dynamic, layers);
  return VQN_OK;
}

int VqnNetParse::ParseWithTable(std::istream& model, const std::string& table, bool quantized_bin,
                                const std::string& method, std::vector<std::string>, std::vector<std::string>,
                                const std::shared_ptr<VqnModelDesc>& desc, VqnLayerList& layers) {
  weight_qat_method = method;
  int ret = ParseBoth(*this, model, desc, layers, &VqnNetParse::ParseModelFile);
  if (ret != VQN_OK) return ret;
  ret = ParseTable(table, quantized_bin, method, layers);
  if (ret != VQN_OK) VQN_LOGE(kTag, "ParseTable failed:%d,%s", ret, table.c_str());
  return ret;
}

int VqnNetParse::ParseWithTable4StaticQat(std::istream& model, const std::string& table,
                                          std::vector<std::string> inputs, std::vector<std::string> outputs,
                                          const std::shared_ptr<VqnModelDesc>& desc, VqnLayerList& layers,
                                          int32_t input_type, int32_t output_type) {
  int ret = ParseBoth(*this, model, desc, layers, &VqnNetParse::ParseModelFile);
  if (ret != VQN_OK) return ret;
  // Each layer in the list needs a table entry under its name, so the table comes before the
  // inserted layers.
  ret = ParseU8StaticQatTable(table, layers);
  if (ret != VQN_OK) {
    VQN_LOGE(kTag, "load table file failed, ret:%d", ret);
    return ret;
  }
  ret = AddQuantNode4U8(inputs, outputs, layers, input_type, output_type);
  if (ret != VQN_OK) VQN_LOGE(kTag, "add quant/dequant node failed, ret:%d", ret);
  return ret;
}

}  // namespace vqn
