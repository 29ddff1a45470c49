#include "compute/vqn/runtime/rt_resource.h"

#include <sstream>

#include "compute/vqn/base/log.h"
#include "compute/vqn/data/tensor.h"
#include "compute/vqn/runtime/context.h"

namespace vqn {
namespace {

constexpr const char* kTag = "vqn.VqnRTResource";

// The first int of the context's device record; 1 without one.
int AcceleratorThreads(const std::shared_ptr<VqnRTResourceMgr>& manager) {
  if (!manager || !manager->context) return 1;
  const VqnInitParam_* param = manager->context->init_param();
  if (!param || !param->device_param) return 1;
  return *static_cast<const int32_t*>(param->device_param);
}

}  // namespace

VqnRTResource::VqnRTResource(const std::shared_ptr<VqnRTResourceMgr>& owner) : manager(owner) {
  int threads = AcceleratorThreads(owner);
  VQN_LOGD(kTag, "the acc thread cnt is %d", threads);
  accelerator = CreateMultiThreadAcc(threads);
}

VqnRTResource::~VqnRTResource() {
  tensors_by_net.clear();
  if (accelerator) accelerator->Uninit();
}

int VqnRTResource::Initialize() {
  initialized = true;
  return VQN_OK;
}

int VqnRTResource::ConfigRunningEnv() { return initialized ? accelerator->ConfigEnv() : VQN_OK; }
int VqnRTResource::FlushRunningEnv() { return VQN_OK; }

int VqnRTResource::RecycleResource(VqnModelEngine*) {
  std::lock_guard lock(tensors_mutex);
  for (auto& [net, map] : tensors_by_net) {
    for (auto& tensor : map)
      if (tensor) tensor->RecycleBuff();
  }
  return tensor_mem_cache.Reset();
}

int VqnRTResource::Clear() {
  std::map<const VqnNet*, VqnTensorMap> dropped;
  std::lock_guard lock(tensors_mutex);
  dropped.swap(tensors_by_net);
  return VQN_OK;
}

int VqnRTResource::RecordResourceExpend(Json::Value&) { return VQN_OK; }
std::string VqnRTResource::GetDeviceDesc() { return {}; }

int VqnRTResource::GetTensorMap4Net(const VqnNet* net, VqnTensorMap** map) {
  std::lock_guard lock(tensors_mutex);
  *map = &tensors_by_net[net];
  return VQN_OK;
}

int VqnRTResource::RemoveTensorMap4Net(const VqnNet* net) {
  VqnTensorMap dropped;
  std::lock_guard lock(tensors_mutex);
  auto found = tensors_by_net.find(net);
  if (found != tensors_by_net.end()) {
    dropped.swap(found->second);
    tensors_by_net.erase(found);
  }
  return VQN_OK;
}

// The manager.

VqnRTResourceMgr::VqnRTResourceMgr(VqnContext* owner) : memory(std::make_shared<VqnMem>()), context(owner) {}

VqnRTResourceMgr::~VqnRTResourceMgr() = default;

bool VqnRTResourceMgr::check_resource_freed() { return true; }

std::shared_ptr<VqnRTResource> VqnRTResourceMgr::CreateRTResource(unsigned) {
  return std::make_shared<VqnRTResource>(shared_from_this());
}

std::string VqnRTResourceMgr::ConvertThreadID2String(std::thread::id id) {
  std::ostringstream text;
  text << id;
  return text.str();
}

std::string VqnRTResourceMgr::Key4CurThread() {
  if (direct_mode) return kDirectModeKey;
  return ConvertThreadID2String(std::this_thread::get_id());
}

std::shared_ptr<VqnRTResource> VqnRTResourceMgr::GetResource4CurThread() {
  auto found = resources.find(Key4CurThread());
  if (found == resources.end()) {
    VQN_LOGE("vqn.VqnRTResourceMgr", "the rt resource is not exist");
    return nullptr;
  }
  if (direct_mode) {
    auto self = std::this_thread::get_id();
    if (last_user_thread != std::thread::id() && last_user_thread != self)
      VQN_LOGW("vqn.VqnRTResourceMgr",
               "Warnning: this rt resource has been used by thread: %s last time, this thread is %s",
               ConvertThreadID2String(last_user_thread).c_str(), ConvertThreadID2String(self).c_str());
    last_user_thread = self;
  }
  return found->second;
}

std::shared_ptr<VqnRTResourceMgr> CreateVqnRTResourceMgr(VqnContext* context) {
  return std::make_shared<VqnRTResourceMgr>(context);
}

std::shared_ptr<VqnRTResourceMgr> CreateVqnRTResourceMgrCuda(VqnContext*) { return nullptr; }
std::shared_ptr<VqnRTResourceMgr> CreateVqnRTResourceMgrOpenCL(VqnContext*) { return nullptr; }
std::shared_ptr<VqnRTResourceMgr> CreateVqnRTResourceMgrMetal(VqnContext*) { return nullptr; }
std::shared_ptr<VqnRTResourceMgr> CreateVqnRTResourceMgrD3D(VqnContext*) { return nullptr; }
std::shared_ptr<VqnRTResourceMgr> CreateVqnRTResourceMgrOpenGL(VqnContext*) { return nullptr; }

}  // namespace vqn
