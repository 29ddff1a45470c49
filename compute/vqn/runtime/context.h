#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "compute/vqn/api/vqn_types.h"

namespace tallyx {
class TallyxContext;
}

// One caller's instance of the runtime: its resource manager, its task queue, the init parameters it was made from
// and the settings of the usage reports its engines send. The caller owns it through its handle. Not locked: one
// context is initialised, configured and released from one thread.
namespace vqn {

class VqnRTResourceMgr;
class VqnTaskQueueWithResourceMgr;

extern "C" typedef void (*VqnCustomReportFunc)(const char* url, unsigned char* data, int32_t length);

// A context's usage-report settings.
struct VqnTallyx {
  std::string uin = "000000";
  std::string appid = "pelago";
  tallyx::TallyxContext* report_handle = nullptr;
  std::string reserver01;
};

class VqnContext {
 public:
  VqnContext();
  ~VqnContext();
  VqnContext(const VqnContext&) = delete;
  VqnContext& operator=(const VqnContext&) = delete;

  // Takes ownership of the record once it is accepted.
  int Initialize(VqnInitParam_* param);
  int Uninitialize();
  int SetParalleTaskCount(int32_t count);
  int32_t paralle_task_count() const;
  bool is_inited_for_running_mode(VqnRunningMode_ mode) const;
  int SetReportSvrInfo(std::string url, std::string table, std::string key, std::string appid, std::string uin);
  int SetCustomReport(VqnCustomReportFunc sender);
  int GetTensorMemCache(uint64_t& size);
  int ResizeTensorMemCache(uint64_t size);
  static void DestroyInitParam(VqnInitParam_*& param);
  void ReleaseReporter();

  const VqnInitParam_* init_param() const { return _init_param; }
  std::shared_ptr<VqnRTResourceMgr> resource_mgr() const { return _rt_resource_mgr; }
  std::shared_ptr<VqnTaskQueueWithResourceMgr> task_queue() const { return _task_queue; }
  VqnTallyx& report() { return _report; }

 private:
  std::shared_ptr<VqnTaskQueueWithResourceMgr> _task_queue;
  VqnInitParam_* _init_param = nullptr;
  std::shared_ptr<VqnRTResourceMgr> _rt_resource_mgr;
  VqnTallyx _report;
};

}  // namespace vqn
