/*
 * Builds the init records for the different devices and uses them to start and stop contexts. A
 * record and its device block are separate heap allocations that pass from the caller to
 * MISTRA_VqnInitialize. A context made there is checked against the handle monitor before it is
 * torn down. Calls that may throw run inside Guard, which turns an exception into an error code.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "compute/vqn/api/vqn_api.h"
#include "compute/vqn/base/core_config.h"
#include "compute/vqn/base/log.h"
#include "compute/vqn/layer/layer_registry.h"
#include "compute/vqn/runtime/context.h"
#include "compute/vqn/runtime/handle_monitor.h"
#include "compute/vqn/runtime/task_queue.h"

namespace {

constexpr const char* kTag = "vqncommon";

// Copies `device` as it is, so an array it points to then belongs to the new block. On failure
// nothing is written to `param`, and the caller still owns that array and has to free it.
template <typename Device>
int FillInitParam(int32_t type, VqnInitParam_** param, Device device) {
  if (!param) return VQN_ERR_INVALID_PARAM;
  auto* record = static_cast<VqnInitParam_*>(std::calloc(1, sizeof(VqnInitParam_)));
  auto* block = static_cast<Device*>(std::calloc(1, sizeof(Device)));
  if (!record || !block) {
    // Either allocation may have succeeded alone; freeing null does nothing.
    std::free(record);
    std::free(block);
    return VQN_ERR_FAILED;
  }
  *block = device;
  record->type = type;
  record->parallel_task_count = 1;
  record->device_param = block;
  *param = record;
  return VQN_OK;
}

// Runs a C API body; an exception never crosses the API.
template <typename Body>
int Guard(const char* function, Body body) {
  try {
    return body();
  } catch (const std::exception& e) {
    VQN_LOGE(kTag, "%s failed: %s", function, e.what());
  } catch (...) {
    VQN_LOGE(kTag, "%s failed", function);
  }
  return VQN_ERR_INTERNAL;
}

}  // namespace

extern "C" {

int MISTRA_VqnGetInitParam4CPU(int32_t thread_count, VqnInitParam_** param) {
  return FillInitParam(VQN_INIT_CPU, param, VqnCpuDeviceParam_{thread_count});
}

// Shares the one-number block of the CPU variant; only the type in the record tells them apart.
int MISTRA_VqnGetInitParam4OpenCL(int32_t value, VqnInitParam_** param) {
  return FillInitParam(VQN_INIT_OPENCL, param, VqnCpuDeviceParam_{value});
}

int MISTRA_VqnGetInitParam4OpenGL(int32_t value, VqnInitParam_** param) {
  return FillInitParam(VQN_INIT_OPENGL, param, VqnCpuDeviceParam_{value});
}

int MISTRA_VqnGetInitParam4Cuda(int32_t device, const int32_t* values, int32_t count, int64_t first, int64_t second,
                                VqnInitParam_** param) {
  VqnCudaDeviceParam_ block{device, count, nullptr, first, second};
  if (count > 0 && values) {
    // The record gets its own copy, so the caller may release `values` right after this call.
    block.values = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * static_cast<size_t>(count)));
    if (!block.values) return VQN_ERR_FAILED;
    std::memcpy(block.values, values, sizeof(int32_t) * static_cast<size_t>(count));
  }
  int ret = FillInitParam(VQN_INIT_CUDA, param, block);
  // The record was not made, so nothing else holds the copy.
  if (ret != VQN_OK) std::free(block.values);
  return ret;
}

int MISTRA_VqnGetInitParam4Metal(int32_t device, const char* text, VqnInitParam_** param) {
  VqnMetalDeviceParam_ block{};
  block.device = device;
  // The block starts zeroed, so a text shorter than the array is followed by zeros.
  if (text) std::memcpy(block.text, text, std::min(std::strlen(text), sizeof block.text));
  return FillInitParam(VQN_INIT_METAL, param, block);
}

int MISTRA_VqnGetInitParam4D3D(int32_t device, const uint64_t* entries, int32_t count, VqnInitParam_** param) {
  VqnD3DDeviceParam_ block{device, count, nullptr};
  if (count > 0 && entries) {
    block.entries = static_cast<uint64_t*>(std::malloc(sizeof(uint64_t) * static_cast<size_t>(count)));
    if (!block.entries) return VQN_ERR_FAILED;
    std::memcpy(block.entries, entries, sizeof(uint64_t) * static_cast<size_t>(count));
  }
  int ret = FillInitParam(VQN_INIT_D3D, param, block);
  // As for Cuda, the copy still belongs to this function when no record was made.
  if (ret != VQN_OK) std::free(block.entries);
  return ret;
}

int MISTRA_VqnInitialize(VqnInitParam_* param, VqnContextHandle* context) {
  return Guard(__func__, [&]() -> int {
    // Only the text "0" switches the library off; with other values it stays on. This is looked up
    // before the arguments are checked, so a disabled library reports that first.
    std::string enabled = "1";
    vqn::CoreConfig().GetKVConfig("enable_vqn", enabled);
    if (enabled == "0") {
      VQN_LOGI(kTag, "vqn is force disabled by config file");
      // The caller handed the record over and never frees it.
      vqn::VqnContext::DestroyInitParam(param);
      return static_cast<int>(VQN_ERR_DISABLED);
    }
    if (!param || !context) return static_cast<int>(VQN_ERR_INVALID_PARAM);
    // Comes before the context is initialized, so that the layer map is there by then.
    vqn::VqnLayerMapInit();
    auto* created = new vqn::VqnContext();
    int ret = created->Initialize(param);
    if (ret != VQN_OK) {
      VQN_LOGE(kTag, "initialize vqn failed, ret code:%d", ret);
      // The record is released with the context when it took it, here otherwise.
      bool taken = created->init_param() == param;
      delete created;
      if (!taken) vqn::VqnContext::DestroyInitParam(param);
      *context = nullptr;
      return ret;
    }
    *context = created;
    return ret;
  });
}

int MISTRA_VqnUninitialize(VqnContextHandle context) {
  return Guard(__func__, [&]() -> int {
    // Looks the handle up before the cast, so a null or already destroyed context gives an error
    // instead of being dereferenced.
    if (!vqn::IsLegalHandle(VQN_HANDLE_CONTEXT, context)) {
      VQN_LOGE(kTag, "the vqn_ctx is not legal, %llu", reinterpret_cast<unsigned long long>(context));
      return static_cast<int>(VQN_ERR_ILLEGAL_HANDLE);
    }
    auto* ctx = static_cast<vqn::VqnContext*>(context);
    int ret = ctx->Uninitialize();
    if (ret != VQN_OK) {
      VQN_LOGE(kTag, "Uninitialize vqn failed, ret code:%d", ret);
      // The context is not deleted here, so its handle stays with the caller after a failed
      // attempt.
      return ret;
    }
    delete ctx;
    VQN_LOGI(kTag, "Uninitialize vqn finish");
    return static_cast<int>(VQN_OK);
  });
}

int MISTRA_VqnSetParallelTaskCount(VqnContextHandle context, int32_t count) {
  // Only null is refused; any other handle is used as a context at once and must be a live one.
  if (!context) return VQN_ERR_INVALID_PARAM;
  return Guard(__func__, [&]() -> int { return static_cast<vqn::VqnContext*>(context)->SetParalleTaskCount(count); });
}

int MISTRA_VqnGetParallelTaskCount(VqnContextHandle context, int32_t* count) {
  if (!context || !count) return VQN_ERR_INVALID_PARAM;
  auto* ctx = static_cast<vqn::VqnContext*>(context);
  // Without a task queue there is no count to read, so the caller gets 0 together with the error.
  if (!ctx->task_queue()) {
    *count = 0;
    return VQN_ERR_NOT_INITED;
  }
  *count = ctx->task_queue()->thread_cnt();
  return VQN_OK;
}
}
