#include "compute/vqn/engine/net_pool.h"

#include "compute/vqn/base/log.h"
#include "compute/vqn/engine/model_desc.h"
#include "compute/vqn/engine/model_engine.h"
#include "compute/vqn/net/vqn_net.h"
#include "compute/vqn/runtime/context.h"

namespace vqn {
namespace {

constexpr const char* kTag = "vqn.VqnNetPool";

unsigned Low32(const void* pointer) { return static_cast<unsigned>(reinterpret_cast<uintptr_t>(pointer)); }

// Each part is length-prefixed, so no two different lists of texts give one tag.
void Add(std::string& tag, const std::string& text) { tag += "@" + std::to_string(text.size()) + ":" + text; }

}  // namespace

std::string VqnNetPool::GetNetTag(const VqnModelEngineParamInner& params, bool& poolable) {
  std::string tag = params.model_file;
  Add(tag, params.weights_file);
  Add(tag, params.table_file);
  Add(tag, params.hyper_param_file);
  Add(tag, params.enable_inplace ? "1" : "0");
  Add(tag, std::to_string(params.running_mode));
  Add(tag, params.is_int8_weights ? "1" : "0");
  Add(tag, std::to_string(params.training_tool));
  Add(tag, std::to_string(params.input_data_type) + "/" + std::to_string(params.output_data_type));
  for (size_t i = 0; i < params.input_names.size(); ++i) {
    const auto& d = params.input_dims[i];
    Add(tag, "in:" + params.input_names[i] + "=" + std::to_string(d.n) + "x" + std::to_string(d.c) + "x" +
                 std::to_string(d.h) + "x" + std::to_string(d.w));
  }
  for (const auto& name : params.output_names) Add(tag, "out:" + name);
  poolable = true;
  if (params.model_desc) {
    tag += "{";
    for (const auto& layer : params.model_desc->layers) {
      tag += "[" + layer->name + "]";
      Add(tag, layer->type);
      for (const auto& p : layer->parameters) Add(tag, "p:" + p);
      for (const auto& b : layer->bottom_names) Add(tag, "b:" + b);
      for (const auto& c : layer->consumer_names) Add(tag, "c:" + c);
      if (!layer->binary.empty()) poolable = false;
    }
    for (const auto& file : params.model_desc->files)
      tag += "[" + file->reserved + "-" + file->first + "-" + file->second + "]";
    tag += "}";
  }
  return tag;
}

int VqnNetPool::GetNet(VqnModelEngineImpl* engine, const VqnLayerCreatorMap& creators, std::shared_ptr<VqnNet>& net) {
  std::lock_guard lock(mutex_);
  const auto& params = engine->params();
  bool poolable = true;
  std::string tag = GetNetTag(params, poolable);
  if (poolable) {
    auto& list = free_nets_[tag];
    if (!list.empty()) {
      net = list.front();
      list.erase(list.begin());
      net->engine = engine;
      VQN_LOGI(kTag, "rNet:0x%0x", Low32(net.get()));
      return VQN_OK;
    }
  }
  auto fresh = std::make_shared<VqnNet>();
  VQN_LOGI(kTag, "lNet:%s, 0x%0x", tag.c_str(), Low32(fresh.get()));
  fresh->engine = engine;
  fresh->netTag = tag;
  fresh->pooled = poolable;
  fresh->context = engine->context();
  if (creators.empty()) return VQN_ERR_NOT_SUPPORTED;
  VqnNetFiles files;
  files.table_file = params.table_file;
  files.hyper_param_file = params.hyper_param_file;
  files.running_mode = static_cast<VqnRunningMode_>(params.running_mode);
  files.is_int8_weights = params.is_int8_weights;
  files.input_data_type = params.input_data_type;
  files.output_data_type = params.output_data_type;
  int ret = fresh->Initialize(params.model_file, params.weights_file, params.enable_inplace, params.input_names,
                              params.output_names, params.model_desc, creators, files);
  if (ret != VQN_OK) {
    // The engine keeps no half-loaded net, so nothing of it can come back through the pool.
    VQN_LOGE(kTag, "lNet %s failed", tag.c_str());
    fresh->Clear();
    if (auto manager = engine->context()->resource_mgr())
      for (auto& [key, resource] : manager->resources) resource->RemoveTensorMap4Net(fresh.get());
    return ret;
  }
  net = std::move(fresh);
  return VQN_OK;
}

int VqnNetPool::FreeNet(const std::shared_ptr<VqnNet>& net) {
  std::lock_guard lock(mutex_);
  VQN_LOGI(kTag, "fNet:0x%0x", Low32(net.get()));
  if (!net->pooled) {
    net->Clear();
    net->engine = nullptr;
    VQN_LOGI(kTag, "free net not cache:%llu", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(net.get())));
    return VQN_OK;
  }
  net->ClearCalcCache();
  net->engine = nullptr;
  free_nets_[net->netTag].push_back(net);
  return VQN_OK;
}

int VqnNetPool::ClearAll() {
  std::lock_guard lock(mutex_);
  for (auto& [tag, nets] : free_nets_)
    for (auto& net : nets) net->Clear();
  free_nets_.clear();
  return VQN_OK;
}

size_t VqnNetPool::pooled_count() {
  std::lock_guard lock(mutex_);
  size_t count = 0;
  for (auto& [tag, nets] : free_nets_) count += nets.size();
  return count;
}

}  // namespace vqn
