#include "compute/vqn/runtime/task_queue.h"

#include "platform/task/thread_name.h"

#include <set>
#include <system_error>

#include "compute/vqn/base/log.h"
#include "compute/vqn/runtime/context.h"
#include "compute/vqn/runtime/rt_resource.h"

namespace vqn {

VqnTaskQueue::VqnTaskQueue() = default;

VqnTaskQueue::~VqnTaskQueue() {
  if (running) Stop();
  for (auto& thread : threads)
    if (thread.joinable()) thread.join();
}

std::vector<std::thread::id> VqnTaskQueue::thread_ids() const {
  std::vector<std::thread::id> ids;
  for (const auto& thread : threads) ids.push_back(thread.get_id());
  return ids;
}

int VqnTaskQueue::Start(int thread_count) {
  running = true;
  VqnSemaphore started(0);
  for (int i = 0; i < thread_count; ++i) threads.emplace_back([this, &started] { Loop(started); });
  // Each worker signals once it runs; the caller is released only after all have.
  for (int i = 0; i < thread_count; ++i) started.Wait();
  return VQN_OK;
}

void VqnTaskQueue::Loop(VqnSemaphore& started) {
  platform::task::SetCurrentThreadName("vqn_task_queue");
  auto self = std::this_thread::get_id();
  {
    std::lock_guard lock(queues_lock);
    queues[self];
  }
  started.Signal();
  while (running) {
    bool idle = false;
    {
      std::lock_guard lock(queues_lock);
      QueueInfo& own = queues[self];
      QueueInfo& shared = queues[std::thread::id()];
      std::scoped_lock lists(own.lock, shared.lock);
      idle = own.tasks.empty() && shared.tasks.empty();
    }
    if (idle) wakeup.Wait();
    std::shared_ptr<VqnTask> task;
    FetchTask(task);
    if (task) RunTaskImpl(task);
  }
}

int VqnTaskQueue::FetchTask(std::shared_ptr<VqnTask>& task) {
  QueueInfo* chosen = nullptr;
  {
    std::lock_guard lock(queues_lock);
    QueueInfo& own = queues[std::this_thread::get_id()];
    {
      std::lock_guard list(own.lock);
      chosen = own.tasks.empty() ? &queues[std::thread::id()] : &own;
    }
  }
  std::lock_guard list(chosen->lock);
  if (!chosen->tasks.empty()) {
    task = std::move(chosen->tasks.front());
    chosen->tasks.pop_front();
  }
  return VQN_OK;
}

int VqnTaskQueue::RunTaskImpl(const std::shared_ptr<VqnTask>& task) {
  ++active_tasks;
  task->Run(nullptr);
  --active_tasks;
  task->done.Signal();
  return task->result;
}

void* VqnTaskQueue::GetEnvTag() { return nullptr; }

int VqnTaskQueue::Queue(const std::shared_ptr<VqnTask>& task, bool front) {
  QueueInfo* info = nullptr;
  {
    std::lock_guard lock(queues_lock);
    info = &queues[task->target_thread];
  }
  {
    std::lock_guard list(info->lock);
    if (front)
      info->tasks.push_front(task);
    else
      info->tasks.push_back(task);
  }
  // A queue that stopped meanwhile will take nothing more: give the task back unrun.
  if (!running) {
    ReleaseLeftovers();
    return VQN_OK;
  }
  if (task->target_thread != std::thread::id()) {
    auto ids = thread_ids();
    wakeup.SetNotifiedThreadIds(std::set<std::thread::id>(ids.begin(), ids.end()));
    wakeup.SignalAll();
  } else {
    wakeup.Signal();
  }
  return VQN_OK;
}

int VqnTaskQueue::RunDirect(const std::shared_ptr<VqnTask>& task) {
  std::lock_guard lock(direct_mutex_);
  return RunTaskImpl(task);
}

int VqnTaskQueue::RunsTaskAsync(std::shared_ptr<VqnTask> task, bool front) {
  if (threads.empty()) return RunDirect(task);
  if (!running) return VQN_ERR_NOT_INITED;
  return Queue(task, front);
}

int VqnTaskQueue::RunTaskSync(std::shared_ptr<VqnTask> task, bool front) {
  if (threads.empty()) return RunDirect(task);
  if (!running) return VQN_ERR_INTERNAL;
  Queue(task, front);
  task->done.Wait();
  return task->result;
}

// Tasks still queued when the workers have gone are released unrun, with their 18.
void VqnTaskQueue::ReleaseLeftovers() {
  std::lock_guard lock(queues_lock);
  for (auto& [thread, info] : queues) {
    std::lock_guard list(info.lock);
    for (auto& task : info.tasks) task->done.Signal();
    info.tasks.clear();
  }
}

int VqnTaskQueue::Stop() {
  running = false;
  for (size_t i = 0; i < threads.size(); ++i) wakeup.Signal();
  wakeup.SignalAll();
  for (auto& thread : threads) {
    try {
      if (thread.joinable()) thread.join();
    } catch (const std::system_error&) {
      VQN_LOGE("vqn.VqnTaskQueue", "%s", "system error when join the thread");
    }
  }
  ReleaseLeftovers();
  return VQN_OK;
}

// The resource-bound queue.

VqnTaskQueueWithResourceMgr::VqnTaskQueueWithResourceMgr(VqnContext* owner) : context(owner) {}

VqnTaskQueueWithResourceMgr::~VqnTaskQueueWithResourceMgr() {
  if (running) Stop();
}

int VqnTaskQueueWithResourceMgr::Start(int thread_count) {
  auto manager = context->resource_mgr();
  if (!manager) return VQN_ERR_NOT_INITED;
  int ret = VqnTaskQueue::Start(thread_count);
  if (ret != VQN_OK) {
    VQN_LOGE("vqn.VqnNetTaskQueue", "Start the task queue failed, ret:%d", ret);
    return ret;
  }
  ret = manager->GenerateRTResource4ThreadList(thread_ids());
  std::set<std::string> descriptions;
  for (auto& [key, resource] : manager->resources) descriptions.insert(resource->GetDeviceDesc());
  std::string joined;
  for (const auto& description : descriptions) joined += description + "|";
  context->report().reserver01 = joined;
  return ret;
}

int VqnTaskQueueWithResourceMgr::RunTaskImpl(const std::shared_ptr<VqnTask>& task) {
  auto manager = context->resource_mgr();
  auto resource = manager ? manager->GetResource4CurThread() : nullptr;
  if (!resource) {
    VQN_LOGE("vqn.VqnNetTaskQueue", "get rt resource failed, ret code:%d", VQN_ERR_INTERNAL);
    task->done.Signal();
    return VQN_ERR_INTERNAL;
  }
  int ret = resource->ConfigRunningEnv();
  if (ret != VQN_OK) {
    VQN_LOGE("vqn.VqnNetTaskQueue", "adjust runningenv failed, ret:%d", ret);
    task->result = ret;
    task->done.Signal();
    return ret;
  }
  task->Run(resource);
  task->done.Signal();
  return task->result;
}

void* VqnTaskQueueWithResourceMgr::GetEnvTag() {
  auto manager = context->resource_mgr();
  auto resource = manager ? manager->GetResource4CurThread() : nullptr;
  if (!resource) {
    VQN_LOGE("vqn.VqnNetTaskQueue", "get resource for cur thread failed, ret:%d", VQN_ERR_INTERNAL);
    return nullptr;
  }
  return resource.get();
}

}  // namespace vqn
