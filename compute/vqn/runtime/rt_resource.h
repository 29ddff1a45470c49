#pragma once

#include <json/value.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "compute/vqn/data/mem.h"
#include "compute/vqn/runtime/accelerator.h"

// What one worker thread of a context owns: the tensors of each net as allocated there, a tensor memory cache, layer
// scratch bytes and its accelerator. Nothing in a resource is shared with another worker.
namespace vqn {

class VqnContext;
class VqnModelEngine;
class VqnNet;
class VqnNetPool;
class VqnPerfCounter;
class VqnRTResourceMgr;
class VqnTensor;

using VqnTensorMap = std::vector<std::shared_ptr<VqnTensor>>;

class VqnRTResource : public std::enable_shared_from_this<VqnRTResource> {
 public:
  explicit VqnRTResource(const std::shared_ptr<VqnRTResourceMgr>& manager);
  virtual ~VqnRTResource();

  virtual int Initialize();
  virtual int ConfigRunningEnv();
  virtual int FlushRunningEnv();
  // Drops the engine's tensors' recyclable buffers and hands the cache out from its start again.
  virtual int RecycleResource(VqnModelEngine* engine);
  virtual int Clear();
  virtual int RecordResourceExpend(Json::Value& record);
  virtual std::string GetDeviceDesc();
  virtual std::unique_ptr<VqnPerfCounter> CreateVqnPerfCounter(int run_count,
                                                               const std::shared_ptr<VqnRTResource>& self);

  int GetTensorMap4Net(const VqnNet* net, VqnTensorMap** map);
  int RemoveTensorMap4Net(const VqnNet* net);

  // Locked, since a net loading on the caller's thread sizes its maps while workers run other nets; the tensors in a
  // map are touched only by the worker.
  std::mutex tensors_mutex;
  std::map<const VqnNet*, VqnTensorMap> tensors_by_net;
  std::weak_ptr<VqnRTResourceMgr> manager;
  std::shared_ptr<VqnMultiThreadAcc> accelerator;
  VqnTensorMemCache tensor_mem_cache;
  // Layer scratch; layers enlarge it when they need more and never shrink it.
  std::vector<uint8_t> scratch;
  std::thread::id bound_thread;
  bool initialized = false;
  bool reuse_memory = true;
};

class VqnRTResourceMgr : public std::enable_shared_from_this<VqnRTResourceMgr> {
 public:
  static constexpr const char* kDirectModeKey = "resrouce for direct mode";

  explicit VqnRTResourceMgr(VqnContext* context);
  virtual ~VqnRTResourceMgr();

  virtual int Initialize(void* init_param);
  virtual int Uninitialize();
  // Makes one resource for each thread (or the direct-mode one when the list is empty), initialised on its thread by
  // the caller's queue.
  virtual int GenerateRTResource4ThreadList(const std::vector<std::thread::id>& threads);
  virtual bool check_resource_freed();
  virtual std::shared_ptr<VqnRTResource> CreateRTResource(unsigned index);

  int ClearAllResource();
  static std::string ConvertThreadID2String(std::thread::id id);
  std::string Key4CurThread();
  std::shared_ptr<VqnRTResource> GetResource4CurThread();

  std::map<std::string, std::shared_ptr<VqnRTResource>> resources;
  std::shared_ptr<VqnMem> memory;
  VqnContext* context = nullptr;
  std::shared_ptr<VqnNetPool> net_pool;
  std::thread::id last_user_thread;
  bool direct_mode = false;
};

std::shared_ptr<VqnRTResourceMgr> CreateVqnRTResourceMgr(VqnContext* context);
std::shared_ptr<VqnRTResourceMgr> CreateVqnRTResourceMgrCuda(VqnContext* context);
std::shared_ptr<VqnRTResourceMgr> CreateVqnRTResourceMgrOpenCL(VqnContext* context);
std::shared_ptr<VqnRTResourceMgr> CreateVqnRTResourceMgrMetal(VqnContext* context);
std::shared_ptr<VqnRTResourceMgr> CreateVqnRTResourceMgrD3D(VqnContext* context);
std::shared_ptr<VqnRTResourceMgr> CreateVqnRTResourceMgrOpenGL(VqnContext* context);

}  // namespace vqn
