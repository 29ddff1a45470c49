#include "compute/vqn/runtime/handle_monitor.h"

#include "compute/vqn/base/log.h"

namespace vqn {
namespace {

constexpr const char* kTag = "vqn.VqnHandleMonitor";

bool KnownKind(int32_t kind) { return kind == VQN_HANDLE_CONTEXT || kind == VQN_HANDLE_ENGINE; }

unsigned long long Number(const void* handle) { return reinterpret_cast<unsigned long long>(handle); }

}  // namespace

VqnHandleMonitor& VqnHandleMonitor::Instance() {
  static VqnHandleMonitor monitor;
  return monitor;
}

void VqnHandleMonitor::Regist(int32_t kind, const void* handle) {
  std::lock_guard lock(mutex_);
  if (!KnownKind(kind)) {
    VQN_LOGE(kTag, "the handle type is not legal, type:%d, handle:%llu", kind, Number(handle));
    return;
  }
  VQN_LOGI(kTag, "regist handle,type:%d handle:%llu", kind, Number(handle));
  handles_[kind].insert(handle);
}

void VqnHandleMonitor::UnRegist(int32_t kind, const void* handle) {
  std::lock_guard lock(mutex_);
  if (!KnownKind(kind)) {
    VQN_LOGE(kTag, "the handle type is not legal, type:%d, handle:%llu", kind, Number(handle));
    return;
  }
  handles_[kind].erase(handle);
  VQN_LOGI(kTag, "unregist handle, type:%d handle:%llu", kind, Number(handle));
}

bool VqnHandleMonitor::IsLegal(int32_t kind, const void* handle) {
  std::lock_guard lock(mutex_);
  if (!KnownKind(kind)) {
    VQN_LOGE(kTag, "the handle type is not legal, type:%d, handle:%llu", kind, Number(handle));
    return false;
  }
  if (!handles_[kind].count(handle)) {
    VQN_LOGE(kTag, "the handle_type:%d, handle:%llu is not legal", kind, Number(handle));
    return false;
  }
  return true;
}

void RegistHandle(int32_t kind, const void* handle) { VqnHandleMonitor::Instance().Regist(kind, handle); }
void UnRegistHandle(int32_t kind, const void* handle) { VqnHandleMonitor::Instance().UnRegist(kind, handle); }
bool IsLegalHandle(int32_t kind, const void* handle) { return VqnHandleMonitor::Instance().IsLegal(kind, handle); }

}  // namespace vqn
