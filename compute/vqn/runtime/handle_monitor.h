#pragma once

#include <cstdint>
#include <mutex>
#include <set>

#include "compute/vqn/api/vqn_types.h"

// The registry of live contexts and engines, so that the C API can refuse a handle that is not (or no longer) one.
namespace vqn {

class VqnHandleMonitor {
 public:
  static VqnHandleMonitor& Instance();
  void Regist(int32_t kind, const void* handle);
  void UnRegist(int32_t kind, const void* handle);
  bool IsLegal(int32_t kind, const void* handle);

 private:
  std::mutex mutex_;
  std::set<const void*> handles_[2];
};

void RegistHandle(int32_t kind, const void* handle);
void UnRegistHandle(int32_t kind, const void* handle);
bool IsLegalHandle(int32_t kind, const void* handle);

}  // namespace vqn
