#include "compute/vqn/base/log.h"
#include "compute/vqn/base/utils.h"
#include "compute/vqn/engine/net_pool.h"
#include "compute/vqn/runtime/perf_counter.h"
#include "compute/vqn/runtime/rt_resource.h"

// The manager's life: resources made for the queue's threads, and cleared again.
namespace vqn {

int VqnRTResourceMgr::Initialize(void*) {
  net_pool = std::make_shared<VqnNetPool>();
  return VQN_OK;
}

int VqnRTResourceMgr::Uninitialize() {
  ClearAllResource();
  return VQN_OK;
}

int VqnRTResourceMgr::GenerateRTResource4ThreadList(const std::vector<std::thread::id>& threads) {
  direct_mode = threads.empty();
  if (direct_mode) {
    auto& resource = resources[kDirectModeKey];
    if (!resource) resource = CreateRTResource(0);
    return resource->Initialize();
  }
  unsigned index = 0;
  for (auto id : threads) {
    auto resource = CreateRTResource(index++);
    resource->bound_thread = id;
    int ret = resource->Initialize();
    if (ret != VQN_OK) return ret;
    resources[ConvertThreadID2String(id)] = resource;
  }
  return VQN_OK;
}

// Called while no task of the context runs.
int VqnRTResourceMgr::ClearAllResource() {
  for (auto& [key, resource] : resources) resource->Clear();
  resources.clear();
  // Pooled nets sized their tensor maps for the resources that are gone.
  if (net_pool) net_pool->ClearAll();
  return VQN_OK;
}

std::unique_ptr<VqnPerfCounter> VqnRTResource::CreateVqnPerfCounter(int run_count,
                                                                    const std::shared_ptr<VqnRTResource>& self) {
  switch (IsEnablePerfDump()) {
    case 0:
      return std::make_unique<VqnPerfCounterEmpty>(self, run_count);
    case 1:
      return std::make_unique<VqnPerfCounterOnlyNet>(self, run_count);
    case 2:
      return std::make_unique<VqnPerfCounterCpu>(self, run_count);
    default:
      return nullptr;
  }
}

}  // namespace vqn
