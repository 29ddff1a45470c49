/*
 * Hands out serial queues on one shared pool, which is made at first use and never destroyed, so
 * static objects may still use it at exit.
 */
#include "rtc/mistra_base/thread_pool.h"

#include "platform/task/thread_pool.h"

namespace mistra {
namespace {

task::ThreadPool& Pool() {
  static auto* const pool = new task::ThreadPool("mistra");
  return *pool;
}

}  // namespace

task::RunnerPtr SdkThreadPool::CreateSequencedTaskRunner(std::string name) {
  return Pool().CreateSerialQueue(std::move(name));
}

void SdkThreadPool::Start() { Pool().Start(); }

void SdkThreadPool::Stop() { Pool().Stop(); }

}  // namespace mistra
