#include "compute/vqn/engine/net_tasks.h"

#include <json/writer.h>

#include <fstream>

#include "compute/vqn/base/debug_utils.h"
#include "compute/vqn/base/log.h"
#include "compute/vqn/base/mode_support.h"
#include "compute/vqn/base/running_mode.h"
#include "compute/vqn/base/utils.h"
#include "compute/vqn/data/tensor.h"
#include "compute/vqn/engine/model_engine.h"
#include "compute/vqn/engine/perf_dumper.h"
#include "compute/vqn/net/vqn_net.h"
#include "compute/vqn/runtime/context.h"
#include "compute/vqn/runtime/perf_counter.h"

namespace vqn {
namespace {

constexpr const char* kTag = "vqn.VqnNetTask";

std::shared_ptr<VqnRTResource> ResourceOf(const std::shared_ptr<void>& environment) {
  return std::static_pointer_cast<VqnRTResource>(environment);
}

// The net's tensor map on this resource, one entry a blob; a resource made after the net loaded starts it here.
int TensorMapOf(VqnRTResource& resource, VqnNet& net, VqnTensorMap*& map) {
  int ret = resource.GetTensorMap4Net(&net, &map);
  if (ret == VQN_OK && map->size() != net.blobIndex.size()) map->assign(net.blobIndex.size(), nullptr);
  return ret;
}

// Index of a name in a list; -1 when absent.
int IndexOf(const std::vector<std::string>& names, const std::string& name) {
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  return -1;
}

// The data type the first consumer of a blob wants; fp32 planar for a blob nobody reads.
int32_t PreferredType(VqnNet& net, const std::string& blob) {
  std::vector<VqnLayerPtr> consumers;
  net.GetConsumers(blob, 1, consumers);
  return !consumers.empty() && consumers[0] ? consumers[0]->perfer_input_data_type() : VQN_FP32_NCHW;
}

// The tensor of input `index`, made when missing and shaped as the engine's input; 2 for a name that is no blob.
int InputTensor(VqnNet& net, VqnTensorMap& map, const VqnModelEngineParamInner& params, size_t index,
                std::shared_ptr<VqnTensor>*& tensor) {
  const auto& name = params.input_names[index];
  auto found = net.blobIndex.find(name);
  if (found == net.blobIndex.end() || static_cast<size_t>(found->second) >= map.size()) {
    VQN_LOGE(kTag, "the input tensor %s is not exist", name.c_str());
    return VQN_ERR_INVALID_PARAM;
  }
  tensor = &map[static_cast<size_t>(found->second)];
  if (!*tensor) *tensor = std::make_shared<VqnTensor>();
  const auto& dim = params.input_dims[index];
  (*tensor)->SetDimension(dim.n, dim.w, dim.h, dim.c);
  return VQN_OK;
}

// The tensor slot of an output name; 2 for a name that is no blob.
int OutputSlot(VqnNet& net, VqnTensorMap& map, const std::string& name, std::shared_ptr<VqnTensor>*& slot) {
  auto found = net.blobIndex.find(name);
  if (found == net.blobIndex.end() || static_cast<size_t>(found->second) >= map.size()) {
    VQN_LOGE(kTag, "the output tensor %s is not exist", name.c_str());
    return VQN_ERR_INVALID_PARAM;
  }
  slot = &map[static_cast<size_t>(found->second)];
  return VQN_OK;
}

}  // namespace

void VqnNetForwardTask::Run(std::shared_ptr<void> environment) {
  result = VQN_OK;
  auto resource = ResourceOf(environment);
  auto net = engine->net();
  const auto& params = engine->params();
  if (!resource || !net) {
    result = VQN_ERR_INTERNAL;
    return;
  }
  resource->reuse_memory =
      IsEnableMemReuse() && !IsGpuRunningMode(params.running_mode) && !engine->memory_reuse_disabled();
  int runs = dimensionOnly ? 1 : std::max(GetPerfCount(), 1);
  auto counter = resource->CreateVqnPerfCounter(runs, resource);
  if (!counter) counter = std::make_unique<VqnPerfCounterEmpty>(resource, runs);
  counter->FetchLayersInfo(net.get(), params.input_names, params.output_names, params.running_mode);
  do {
    int run = counter->run_index;
    if (!dimensionOnly) counter->NetStart(run);
    VqnTensorMap* map = nullptr;
    result = TensorMapOf(*resource, *net, map);
    if (result != VQN_OK) {
      VQN_LOGE(kTag, "get tensor map for model:%s failed, ret:%d", params.model_file.c_str(), result);
      break;
    }
    for (auto& tensor : *map)
      if (tensor) tensor->Invalide();
    bool stop = false;
    for (size_t i = 0; i < params.input_names.size() && !stop; ++i) {
      const auto& name = params.input_names[i];
      std::shared_ptr<VqnTensor>* slot = nullptr;
      if ((result = InputTensor(*net, *map, params, i, slot)) != VQN_OK) {
        stop = true;
        break;
      }
      auto& tensor = *slot;
      if (dimensionOnly) continue;
      int32_t type = PreferredType(*net, name);
      counter->TagSyncFromCustomBuffStart(name, run);
      result = tensor->SyncFromCustomBuff(resource, type, params.input_data_type, inputBuffers[i]);
      counter->TagSyncFromCustomBuffEnd(name, run);
      if (result != VQN_OK) {
        VQN_LOGE(kTag, "sync from custom buff failed, ret:%d", result);
        stop = true;
      }
    }
    if (stop) break;
    outputDimensions.assign(params.output_names.size(), VqnBlobDimension_{});
    for (const auto& name : params.output_names) {
      std::shared_ptr<VqnTensor>* slot = nullptr;
      if ((result = OutputSlot(*net, *map, name, slot)) != VQN_OK) break;
      if (!*slot || (*slot)->valid_types.empty()) {
        result = net->Forward(resource, dimensionOnly, params.input_names, name, *map, *counter);
        if (result != VQN_OK) {
          VQN_LOGE(kTag, "forward the blob:%s failed, ret:%d", name.c_str(), result);
          break;
        }
      }
      auto& computed = *slot;
      if (!computed) {
        result = VQN_ERR_INTERNAL;
        break;
      }
      int at = IndexOf(params.output_names, name);
      if (!dimensionOnly) {
        counter->TagSyncToCustomBuffStart(name, run);
        result = computed->SyncToCustomBuff(resource, params.output_data_type, outputBuffers[static_cast<size_t>(at)]);
        counter->TagSyncToCustomBuffEnd(name, run);
        if (result == VQN_ERR_DATA_NOT_READY) {
          VQN_LOGE(kTag, "data unready:%s", name.c_str());
        } else if (result != VQN_OK) {
          VQN_LOGE(kTag, "SyncToCustomBuff:%s failed, ret:%d", name.c_str(), result);
          break;
        }
      }
      outputDimensions[static_cast<size_t>(at)] = {computed->n, computed->c, computed->h, computed->w};
    }
    if (result != VQN_OK && result != VQN_ERR_DATA_NOT_READY) {
      VQN_LOGW(kTag, "run model failed");
      break;
    }
    if (!dimensionOnly) counter->NetEnd(run);
    ++counter->run_index;
  } while (counter->run_index < counter->run_count);
  resource->RecordResourceExpend(resourceExpense);
  int recycled = resource->RecycleResource(engine);
  if (recycled != VQN_OK) VQN_LOGE(kTag, "recycle resource failed, ret:%d", recycled);
  if (!dimensionOnly && IsEnablePerfDump() != 0) WritePerfDump(*counter);
}

void VqnNetForwardTask::WritePerfDump(VqnPerfCounter& counter) {
  Json::Value document;
  VqnPerfDumper(counter).DumpToJsonObj(document);
  std::string text = document.toStyledString();
  std::string folder = GetPerfDumpDir();
  if (folder.empty()) {
    VQN_LOGI(kTag, "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~ perfdump ~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~");
    VQN_LOGI(kTag, "%s", text.c_str());
    return;
  }
  const auto& params = engine->params();
  std::string name = params.model_file.empty() ? std::string() : FileNameWithoutExt(GetFileName(params.model_file));
  if (name.empty()) name = params.model_name;
  if (name.empty()) name = "unknown.";
  const VqnInitParam_* init = engine->context()->init_param();
  int32_t threads = init && init->device_param ? *static_cast<const int32_t*>(init->device_param) : 0;
  std::string mode_folder = folder + "/" + GetRunningModeIdentifier(params.running_mode);
  ConfirmDir(mode_folder);
  const char* suffix = IsEnablePerfDump() == 1 ? "@simple.json" : IsEnablePerfDump() == 2 ? "@detail.json" : nullptr;
  if (!suffix) return;
  std::string path =
      mode_folder + "/" + name + "@" + std::to_string(threads) + "@" + std::to_string(GetTickCountUS()) + suffix;
  std::ofstream(path) << text;
}

void VqnNetCalcRequirementTask::Run(std::shared_ptr<void> environment) {
  result = VQN_OK;
  auto resource = ResourceOf(environment);
  auto net = engine->net();
  const auto& params = engine->params();
  if (!resource || !net) {
    result = VQN_ERR_INTERNAL;
    return;
  }
  VqnTensorMap* map = nullptr;
  result = TensorMapOf(*resource, *net, map);
  if (result != VQN_OK) {
    VQN_LOGE(kTag, "get tensor map for model:%s failed, ret:%d", params.model_file.c_str(), result);
    return;
  }
  for (size_t i = 0; i < params.input_names.size(); ++i) {
    const auto& name = params.input_names[i];
    std::shared_ptr<VqnTensor>* slot = nullptr;
    if ((result = InputTensor(*net, *map, params, i, slot)) != VQN_OK) return;
    auto& tensor = *slot;
    VqnCalcResourceRequirement own;
    result = tensor->CalcRequirement(PreferredType(*net, name), own);
    if (result != VQN_OK) {
      VQN_LOGE(kTag, "calc requirement of %s failed, ret:%d", name.c_str(), result);
      return;
    }
    requirement.tensorBytes += own.tensorBytes;
  }
  outputDimensions.assign(params.output_names.size(), VqnBlobDimension_{});
  for (const auto& name : params.output_names) {
    std::shared_ptr<VqnTensor>* slot = nullptr;
    if ((result = OutputSlot(*net, *map, name, slot)) != VQN_OK) break;
    if (!*slot || (*slot)->valid_types.empty()) {
      VqnCalcResourceRequirement own;
      result = net->GetCalcResourceRequirement(resource, params.input_names, name, *map, own);
      if (result != VQN_OK) {
        VQN_LOGE(kTag, "forward the blob:%s failed, ret:%d", name.c_str(), result);
        break;
      }
      requirement.tensorBytes += own.tensorBytes;
      if (own.computed) requirement.computed = 1;
    }
    auto& shaped = *slot;
    if (shaped) {
      outputDimensions[static_cast<size_t>(IndexOf(params.output_names, name))] = {shaped->n, shaped->c, shaped->h,
                                                                                   shaped->w};
    }
  }
  if (result != VQN_OK && result != VQN_ERR_DATA_NOT_READY) VQN_LOGW(kTag, "run model failed, _run_ret:%d", result);
}

void VqnNetClearTask::Run(std::shared_ptr<void>) {
  auto net = engine->net();
  result = net ? net->ClearCalcCache() : VQN_ERR_INTERNAL;
}

void VqnClearTensorMapTask::Run(std::shared_ptr<void> environment) {
  auto resource = ResourceOf(environment);
  auto net = engine->net();
  result = resource && net ? resource->RemoveTensorMap4Net(net.get()) : VQN_ERR_INTERNAL;
}

}  // namespace vqn
