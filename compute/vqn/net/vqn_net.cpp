#include "compute/vqn/net/vqn_net.h"

#include <json/reader.h>

#include <algorithm>
#include <sstream>

#include "compute/vqn/base/log.h"
#include "compute/vqn/base/mode_support.h"
#include "compute/vqn/base/running_mode.h"
#include "compute/vqn/base/tea.h"
#include "compute/vqn/base/utils.h"
#include "compute/vqn/data/tensor.h"
#include "compute/vqn/net/calc_trace.h"
#include "compute/vqn/net/net_parse.h"
#include "compute/vqn/runtime/context.h"
#include "compute/vqn/runtime/perf_counter.h"

namespace vqn {
namespace {

constexpr const char* kTag = "vqn.VqnNet";

// Reading a table's three settings: a missing "reduce_range" reads as true.
struct TableSettings {
  bool dynamic = false;
  bool reduce_range = true;
  std::string method;
};

int ReadTableSettings(const std::string& path, TableSettings& settings) {
  std::stringstream stream;
  if (!decryptFileByExeNameToStream(path.c_str(), stream)) {
    VQN_LOGI(kTag, "decrypt file(%s) failed", path.c_str());
    return VQN_ERR_QUANT_TABLE;
  }
  Json::Value table;
  std::string errors;
  Json::CharReaderBuilder builder;
  builder["collectComments"] = false;
  if (!Json::parseFromStream(builder, stream, &table, &errors) || !table.isObject()) {
    VQN_LOGE(kTag, "parse json_file:%s failed", path.c_str());
    return VQN_ERR_QUANT_TABLE;
  }
  settings.dynamic = table["dynamic_quantization"].isBool() && table["dynamic_quantization"].asBool();
  settings.reduce_range = !table["reduce_range"].isBool() || table["reduce_range"].asBool();
  settings.method = table["weight_qat_method"].isString() ? table["weight_qat_method"].asString() : std::string();
  return VQN_OK;
}

}  // namespace

int VqnNet::Initialize(const std::string& net_file, const std::string& weight_file, bool inplace_enabled,
                       std::vector<std::string> input_names, std::vector<std::string> output_names,
                       std::shared_ptr<VqnModelDesc> desc, const VqnLayerCreatorMap& creators,
                       const VqnNetFiles& files) {
  inplaceEnabled = inplace_enabled;
  std::string extension = GetFileExtName(net_file);
  std::stringstream net_stream;
  if (net_file.empty()) {
    VQN_LOGI(kTag, "create custom net without net file");
  } else {
    if (!decryptFileByExeNameToStream(net_file.c_str(), net_stream)) {
      VQN_LOGI(kTag, "decrypt file(%s) failed", net_file.c_str());
      return VQN_ERR_MODEL_FILE;
    }
    if (extension == "en")
      extension = GetFileExtName(net_file.substr(0, net_file.size() - 3));
    else if (extension == "en2")
      extension = GetFileExtName(net_file.substr(0, net_file.size() - 4));
  }
  if (extension != "param" && extension != "json" && !extension.empty()) return VQN_ERR_NOT_SUPPORTED;
  int ret = ParseModel(net_stream, extension, weight_file, input_names, output_names, desc, creators, files);
  if (ret != VQN_OK) return ret;

  std::set<std::string> names;
  for (const auto& layer : layers) {
    names.insert(layer->input_blob_names.begin(), layer->input_blob_names.end());
    names.insert(layer->output_blob_names.begin(), layer->output_blob_names.end());
  }
  if (context && context->resource_mgr()) {
    for (auto& [key, resource] : context->resource_mgr()->resources) {
      VqnTensorMap* map = nullptr;
      ret = resource->GetTensorMap4Net(this, &map);
      if (ret != VQN_OK) {
        VQN_LOGE(kTag, "get tensor map 4 net failed, ret:%d", ret);
        return ret;
      }
      if (map->size() != names.size()) map->assign(names.size(), nullptr);
    }
  }
  int32_t index = 0;
  for (const auto& name : names) blobIndex[name] = index++;
  for (const auto& layer : layers) {
    layer->input_blob_ids.clear();
    layer->output_blob_ids.clear();
    for (const auto& name : layer->input_blob_names) layer->input_blob_ids.push_back(blobIndex[name]);
    for (const auto& name : layer->output_blob_names) layer->output_blob_ids.push_back(blobIndex[name]);
  }
  consumerCounts.clear();
  for (const auto& layer : layers)
    for (int32_t top : layer->output_blob_ids) GetConsumerCount(top);
  calcTrace = std::make_shared<VqnNetCalcTrace>(this);
  ret = calcTrace->Initialize(input_names, output_names);
  if (ret != VQN_OK) {
    VQN_LOGE(kTag, "trace calc graph failed, ret:%d", ret);
    return ret;
  }
  for (const auto& name : output_names) {
    auto found = blobIndex.find(name);
    if (found != blobIndex.end()) outputBlobIndices.insert(found->second);
  }
  for (const auto& layer : layers) layer->skip_consumer_types = false;
  return VQN_OK;
}

int VqnNet::ParseModel(std::istream& net_stream, const std::string& extension, const std::string& weight_file,
                       const std::vector<std::string>& input_names, const std::vector<std::string>& output_names,
                       const std::shared_ptr<VqnModelDesc>& desc, const VqnLayerCreatorMap& creators,
                       const VqnNetFiles& files) {
  std::unique_ptr<VqnNetParse> parser;
  if (extension == "param")
    parser = std::make_unique<VqnLirtNetParse>(creators, files.running_mode);
  else
    parser = std::make_unique<VqnJsonNetParse>(creators, files.running_mode);

  int32_t threads = 1;
  if (context && context->resource_mgr() && !context->resource_mgr()->resources.empty()) {
    auto& first = context->resource_mgr()->resources.begin()->second;
    threads = first->accelerator->thread_count() + 1;
  }
  auto adopt = [&](bool parse_scales) {
    for (const auto& layer : layers) {
      layer->owner_net = weak_from_this();
      layer->cpu_thread_size = threads;
      if (parse_scales) layer->ParseLayerScale();
    }
  };
  auto load_files = [&](bool hyper_first) -> int {
    int ret = VQN_OK;
    if (hyper_first && !files.hyper_param_file.empty()) {
      ret = parser->ParseHyperParam(files.hyper_param_file, layers);
      if (ret != VQN_OK) {
        VQN_LOGE(kTag, "ParseHyperParam failed:%d,%s", ret, files.hyper_param_file.c_str());
        return ret;
      }
    }
    if (!weight_file.empty()) {
      ret = parser->ParseBin(weight_file, layers);
      if (ret != VQN_OK) {
        VQN_LOGE(kTag, "ParseBin failed:%d,%s", ret, weight_file.c_str());
        return ret;
      }
    }
    if (!hyper_first) adopt(false);
    for (const auto& layer : layers) {
      ret = layer->SyncParamToDev();
      if (ret != VQN_OK) {
        VQN_LOGE(kTag, "SyncParamToDev failed:%d,%s", ret, layer->layer_name.c_str());
        return ret;
      }
    }
    if (!hyper_first && !files.hyper_param_file.empty()) {
      ret = parser->ParseHyperParam(files.hyper_param_file, layers);
      if (ret != VQN_OK) VQN_LOGE(kTag, "ParseHyperParam failed:%d,%s", ret, files.hyper_param_file.c_str());
    }
    return ret;
  };

  const bool table = !files.table_file.empty();
  const int32_t mode = files.running_mode;
  int ret = VQN_OK;
  if (table && IsInt8RunningMode(mode)) {
    TableSettings settings;
    ret = ReadTableSettings(files.table_file, settings);
    if (ret != VQN_OK) return ret;
    ret = parser->ParseWithTable(net_stream, files.table_file, files.is_int8_weights, settings.dynamic,
                                 settings.reduce_range, settings.method, input_names, output_names, desc, true, layers);
    if (ret != VQN_OK) {
      VQN_LOGE(kTag, "parse net failed, ret:%d", ret);
      return ret;
    }
    adopt(!settings.dynamic);
    return load_files(true);
  }
  if (table && IsWtInt8ActFp32RunningMode(mode)) {
    TableSettings settings;
    ret = ReadTableSettings(files.table_file, settings);
    if (ret != VQN_OK) return ret;
    ret = parser->ParseWithTable(net_stream, files.table_file, files.is_int8_weights, settings.method, input_names,
                                 output_names, desc, layers);
    if (ret != VQN_OK) {
      VQN_LOGE(kTag, "parse net failed, ret:%d", ret);
      return ret;
    }
    adopt(false);
    return load_files(true);
  }
  if (table && IsUint8RunningMode(mode)) {
    if (!files.is_int8_weights) {
      VQN_LOGE(kTag, "use fp32 bin file for u8 static qat runningmode is not supported");
      return VQN_ERR_NOT_SUPPORTED;
    }
    TableSettings settings;
    ret = ReadTableSettings(files.table_file, settings);
    if (ret != VQN_OK) return ret;
    ret = parser->ParseWithTable4StaticQat(net_stream, files.table_file, input_names, output_names, desc, layers,
                                           files.input_data_type, files.output_data_type);
    if (ret != VQN_OK) {
      VQN_LOGE(kTag, "parse model file failed");
      return ret;
    }
    adopt(false);
    return load_files(true);
  }
  ret = parser->Parse(net_stream, weight_file, desc, layers);
  if (ret != VQN_OK) {
    VQN_LOGE(kTag, "parse net failed, ret:%d", ret);
    return ret;
  }
  return load_files(false);
}

int VqnNet::CollectInputs(VqnLayer& layer, VqnTensorMap& tensors, VqnTensorList& inputs) {
  inputs.resize(layer.input_blob_ids.size());
  for (size_t i = 0; i < layer.input_blob_ids.size(); ++i) {
    int32_t id = layer.input_blob_ids[i];
    if (id < 0 || static_cast<size_t>(id) >= tensors.size() || !tensors[static_cast<size_t>(id)]) {
      VQN_LOGE(kTag, "no input blob:%s for layer:%s", layer.input_blob_names[i].c_str(), layer.layer_name.c_str());
      return VQN_ERR_INTERNAL;
    }
    inputs[i] = tensors[static_cast<size_t>(id)];
  }
  return VQN_OK;
}

// In place the top blob shares the bottom's tensor; otherwise each top has its own, made when missing, and a tensor
// that an earlier in-place run shared with a bottom is replaced.
void VqnNet::PrepareOutputs(VqnLayer& layer, bool in_place, VqnTensorList& inputs, VqnTensorMap& tensors,
                            VqnTensorList& outputs) {
  if (in_place) {
    outputs.assign(1, inputs[0]);
    tensors[static_cast<size_t>(layer.output_blob_ids[0])] = inputs[0];
    return;
  }
  outputs.resize(layer.output_blob_ids.size());
  for (size_t i = 0; i < layer.output_blob_ids.size(); ++i) {
    auto& slot = tensors[static_cast<size_t>(layer.output_blob_ids[i])];
    if (!slot || std::find(inputs.begin(), inputs.end(), slot) != inputs.end()) slot = std::make_shared<VqnTensor>();
    outputs[i] = slot;
  }
}

template <typename Visit>
int VqnNet::VisitGraph(const VqnCalcGraph& graph, VqnTensorMap& tensors, Visit visit) {
  VqnTensorList inputs, outputs;
  for (const auto& group : graph)
    for (const auto& sequence : group)
      for (const auto& layer : sequence) {
        int ret = CollectInputs(*layer, tensors, inputs);
        if (ret != VQN_OK) return ret;
        bool in_place = RunsInPlace(*layer, ret);
        if (ret != VQN_OK) return ret;
        PrepareOutputs(*layer, in_place, inputs, tensors, outputs);
        ret = visit(*layer, in_place, inputs, outputs);
        if (ret != VQN_OK) return ret;
      }
  return VQN_OK;
}

bool VqnNet::RunsInPlace(VqnLayer& layer, int& error) {
  error = VQN_OK;
  if (!layer.support_inplace() || !inplaceEnabled || layer.input_blob_ids.empty() || layer.output_blob_ids.empty())
    return false;
  if (outputBlobIndices.count(layer.output_blob_ids[0])) return false;
  int32_t bottom = layer.input_blob_ids[0];
  VqnLayerPtr producer;
  int ret = GetProdocor(bottom, producer);
  if (ret == VQN_ERR_NOT_INITED) {
    VQN_LOGE(kTag, "get the prodocor failed, consumer layer:%s, ret:%d", layer.layer_name.c_str(), ret);
    error = ret;
    return false;
  }
  if (producer && producer->forbid_being_inplaced()) return false;
  return GetConsumerCount(bottom) < 2 && !outputBlobIndices.count(bottom);
}

int VqnNet::Forward(const std::shared_ptr<VqnRTResource>& resource, bool dimension_only,
                    const std::vector<std::string>& input_names, const std::string& output, VqnTensorMap& tensors,
                    VqnPerfCounter& counter) {
  const VqnCalcGraph* graph = nullptr;
  int ret = calcTrace ? calcTrace->GetCalcGraph(input_names, output, &graph) : VQN_ERR_NOT_INITED;
  if (ret != VQN_OK) {
    VQN_LOGE(kTag, "get the order failed, the ret:%d", ret);
    return ret;
  }
  int run = counter.run_index;
  for (auto group = graph->rbegin(); group != graph->rend(); ++group)
    for (auto sequence = group->rbegin(); sequence != group->rend(); ++sequence)
      for (auto layer = sequence->rbegin(); layer != sequence->rend(); ++layer) {
        ret = (*layer)->AdjustTensorMemory(resource, tensors);
        if (ret != VQN_OK) {
          VQN_LOGE(kTag, "adjust tensor memory failed, layer:%s", (*layer)->layer_name.c_str());
          return ret;
        }
      }
  return VisitGraph(*graph, tensors,
                    [&](VqnLayer& layer, bool in_place, VqnTensorList& inputs, VqnTensorList& outputs) {
                      if (!dimension_only) counter.TagLayerStart(layer.layer_name, run);
                      if (in_place) {
                        ret = layer.ForwardInplace(resource, dimension_only, outputs);
                        if (ret != VQN_OK) {
                          VQN_LOGE(kTag, "layer:%s ForwardInplace failed, rets %d", layer.layer_name.c_str(), ret);
                          return ret;
                        }
                      } else {
                        ret = layer.Forward(resource, dimension_only, inputs, outputs);
                        if (ret != VQN_OK) {
                          VQN_LOGE(kTag, "layer:%s Forward failed, rets %d", layer.layer_name.c_str(), ret);
                          return ret;
                        }
                      }
                      if (!dimension_only) counter.TagLayerEnd(layer.layer_name, run);
                      return static_cast<int>(VQN_OK);
                    });
}

int VqnNet::GetCalcResourceRequirement(const std::shared_ptr<VqnRTResource>& resource,
                                       const std::vector<std::string>& input_names, const std::string& output,
                                       VqnTensorMap& tensors, VqnCalcResourceRequirement& requirement) {
  if (!IsEnableMemReuse()) return VQN_OK;
  const VqnCalcGraph* graph = nullptr;
  int ret = calcTrace ? calcTrace->GetCalcGraph(input_names, output, &graph) : VQN_ERR_NOT_INITED;
  if (ret != VQN_OK) {
    VQN_LOGE(kTag, "get the order failed, the ret:%d", ret);
    return ret;
  }
  ret = VisitGraph(*graph, tensors, [&](VqnLayer& layer, bool in_place, VqnTensorList& inputs, VqnTensorList& outputs) {
    for (size_t top = 0; top < layer.output_blob_names.size(); ++top) {
      VqnCalcResourceRequirement own;
      int code = in_place ? layer.GetCalcResourceRequirement(resource, outputs, outputs, true, own)
                          : layer.GetCalcResourceRequirement(resource, inputs, outputs, false, own);
      if (code != VQN_OK) {
        VQN_LOGE(kTag, "layer:%s GetOutputblobDimension failed, ret:%d", layer.layer_name.c_str(), code);
        VQN_LOGE(kTag, in_place ? "layer:%s ForwardInplace failed, rets %d" : "layer:%s Forward failed, rets %d",
                 layer.layer_name.c_str(), code);
        return code;
      }
      requirement.tensorBytes += own.tensorBytes;
    }
    return static_cast<int>(VQN_OK);
  });
  if (ret != VQN_OK) return ret;
  requirement.computed = 1;
  return VQN_OK;
}

}  // namespace vqn
