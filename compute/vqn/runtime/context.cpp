#include "compute/vqn/runtime/context.h"

#include <cstdlib>

#include "compute/vqn/base/log.h"
#include "compute/vqn/runtime/handle_monitor.h"
#include "compute/vqn/runtime/rt_resource.h"
#include "compute/vqn/runtime/task_queue.h"

namespace vqn {
namespace {

constexpr const char* kTag = "vqn.VqnContext";

unsigned long long Number(const void* pointer) { return reinterpret_cast<unsigned long long>(pointer); }

}  // namespace

VqnContext::VqnContext() { RegistHandle(VQN_HANDLE_CONTEXT, this); }

VqnContext::~VqnContext() {
  ReleaseReporter();
  UnRegistHandle(VQN_HANDLE_CONTEXT, this);
  _rt_resource_mgr.reset();
  _task_queue.reset();
  // A record the caller handed over is ours even when initialisation failed halfway.
  DestroyInitParam(_init_param);
}

int VqnContext::Initialize(VqnInitParam_* param) {
  if (_rt_resource_mgr) return VQN_ERR_ALREADY_INITED;
  if (!param) return VQN_ERR_INVALID_PARAM;
  if (param->type == VQN_INIT_CUDA) {
    VQN_LOGE(kTag, "initialize with cuda params, but cuda is not supported");
    return VQN_ERR_NOT_SUPPORTED;
  }
  if (param->type == VQN_INIT_OPENCL) {
    VQN_LOGE(kTag, "initialize with opencl params, but opencl is not supported");
    return VQN_ERR_NOT_SUPPORTED;
  }
  using Factory = std::shared_ptr<VqnRTResourceMgr> (*)(VqnContext*);
  static constexpr Factory kFactories[] = {CreateVqnRTResourceMgr,       CreateVqnRTResourceMgrCuda,
                                           CreateVqnRTResourceMgrOpenCL, CreateVqnRTResourceMgrMetal,
                                           CreateVqnRTResourceMgrD3D,    CreateVqnRTResourceMgrOpenGL};
  if (param->type < 0 || param->type >= static_cast<int32_t>(std::size(kFactories))) {
    VQN_LOGE(kTag, "unknown init type:%d", param->type);
    return VQN_ERR_NOT_SUPPORTED;
  }
  _init_param = param;
  _rt_resource_mgr = kFactories[param->type](this);
  if (!_rt_resource_mgr) {
    VQN_LOGE(kTag, "fatal error, _rt_resource_mgr is NULL");
    return VQN_ERR_INTERNAL;
  }
  int ret = _rt_resource_mgr->Initialize(param);
  if (ret != VQN_OK) {
    VQN_LOGE(kTag, "init the vqn_rt_resource failed, ret:%d", ret);
    return ret;
  }
  VQN_LOGI(kTag, "init vqn context succ");
  int code = SetParalleTaskCount(param->parallel_task_count);
  if (code != VQN_OK) Uninitialize();
  SetReportSvrInfo({}, {}, {}, {}, {});
  return code;
}

int VqnContext::Uninitialize() {
  if (!_rt_resource_mgr) {
    VQN_LOGE(kTag, "the task queue is not initialized");
    return VQN_ERR_NOT_INITED;
  }
  VQN_LOGI(kTag, "uninitialize vqn resource_mgr begin");
  // The queue's workers stop before the resources they use go.
  if (_task_queue) {
    VQN_LOGI(kTag, "uninitialize vqn taksqueue begin, the remain taskcnt is:%d", _task_queue->active_tasks.load());
    int ret = _task_queue->Stop();
    if (ret != VQN_OK) {
      VQN_LOGE(kTag, "stop the task queue failed, ret:%d", ret);
      return ret;
    }
    _task_queue.reset();
  }
  int ret = _rt_resource_mgr->Uninitialize();
  if (ret != VQN_OK) {
    VQN_LOGE(kTag, "Uninitialize _rt_resource_mgr failed, ret:%d", ret);
    return ret;
  }
  if (_init_param) DestroyInitParam(_init_param);
  VQN_LOGI(kTag, "uninitialize vqn resource_mgr end");
  return VQN_OK;
}

int VqnContext::SetParalleTaskCount(int32_t count) {
  VQN_LOGI(kTag, "SetParalleTaskCount, cnt:%d", count);
  if (!_rt_resource_mgr) return VQN_ERR_NOT_INITED;
  if (count < 0) return VQN_ERR_INVALID_PARAM;
  if (!_task_queue) _task_queue = std::make_shared<VqnTaskQueueWithResourceMgr>(this);
  if (_task_queue->running) {
    if (_task_queue->thread_cnt() == count) return VQN_OK;
    if (_task_queue->thread_cnt() > 0 && _task_queue->Stop() != VQN_OK) {
      VQN_LOGE(kTag, "stop the current queue failed");
      return VQN_ERR_INTERNAL;
    }
    _rt_resource_mgr->ClearAllResource();
    if (!_rt_resource_mgr->check_resource_freed()) VQN_LOGE(kTag, "exist resource not freed");
    _task_queue = std::make_shared<VqnTaskQueueWithResourceMgr>(this);
  }
  return _task_queue->Start(count);
}

int32_t VqnContext::paralle_task_count() const { return _task_queue ? _task_queue->thread_cnt() : 0; }

bool VqnContext::is_inited_for_running_mode(VqnRunningMode_ mode) const {
  if (!_task_queue || !_init_param) return false;
  int32_t type = _init_param->type;
  switch (mode) {
    case VQNRUNNINGMODE_CUDA_FP32:
    case VQNRUNNINGMODE_CUDA_FP16:
      return type == VQN_INIT_CUDA;
    case VQNRUNNINGMODE_OPENCL_FP32:
    case VQNRUNNINGMODE_OPENCL_FP16:
      return type == VQN_INIT_OPENCL;
    case VQNRUNNINGMODE_METAL_FP32:
    case VQNRUNNINGMODE_METAL_FP16:
    case VQNRUNNINGMODE_METAL_NC4HWC4_FP32:
    case VQNRUNNINGMODE_METAL_NC4HWC4_FP16:
      return type == VQN_INIT_METAL;
    case VQNRUNNINGMODE_D3D_FP32:
    case VQNRUNNINGMODE_D3D_FP16:
      return type == VQN_INIT_D3D;
    default:
      return true;
  }
}

int VqnContext::GetTensorMemCache(uint64_t& size) {
  if (!_task_queue) return VQN_ERR_NOT_INITED;
  auto task = std::make_shared<VqnFunctionalTask>([&size](std::shared_ptr<void> environment) {
    auto* resource = static_cast<VqnRTResource*>(environment.get());
    if (!resource) {
      VQN_LOGE(kTag, "the rt_resousrce is null");
      return static_cast<int>(VQN_ERR_INTERNAL);
    }
    int ret = resource->tensor_mem_cache.GetSize(size);
    if (ret != VQN_OK) VQN_LOGE(kTag, "get size failed, vqn_ret:%d", ret);
    return ret;
  });
  return _task_queue->RunTaskSync(task, false);
}

int VqnContext::ResizeTensorMemCache(uint64_t size) {
  if (!_task_queue) {
    VQN_LOGE(kTag, "the context:%llu is not inited", Number(this));
    return VQN_ERR_NOT_INITED;
  }
  auto make_task = [size] {
    return std::make_shared<VqnFunctionalTask>([size](std::shared_ptr<void> environment) {
      auto* resource = static_cast<VqnRTResource*>(environment.get());
      if (!resource) {
        VQN_LOGE(kTag, "the rt_resousrce is null");
        return static_cast<int>(VQN_ERR_INTERNAL);
      }
      int ret = resource->tensor_mem_cache.Resize(size);
      if (ret != VQN_OK) VQN_LOGE(kTag, "resize failed, vqn_ret:%d", ret);
      return ret;
    });
  };
  if (_task_queue->thread_cnt() == 0) return _task_queue->RunTaskSync(make_task(), true);
  int ret = VQN_OK;
  for (auto id : _task_queue->thread_ids()) {
    auto task = make_task();
    task->target_thread = id;
    ret = _task_queue->RunTaskSync(task, true);
    if (ret != VQN_OK) {
      VQN_LOGE(kTag, "resize failed, vqn_ret:%d", ret);
      return ret;
    }
  }
  return ret;
}

void VqnContext::DestroyInitParam(VqnInitParam_*& param) {
  if (!param) return;
  switch (param->type) {
    case VQN_INIT_CUDA:
      if (param->device_param) std::free(static_cast<VqnCudaDeviceParam_*>(param->device_param)->values);
      std::free(param->device_param);
      break;
    case VQN_INIT_D3D:
      if (param->device_param) std::free(static_cast<VqnD3DDeviceParam_*>(param->device_param)->entries);
      std::free(param->device_param);
      break;
    default:
      // Every fill function allocates its device block with the system allocator, and so does a caller who changed
      // the type afterwards.
      std::free(param->device_param);
      break;
  }
  std::free(param);
  param = nullptr;
}

}  // namespace vqn
