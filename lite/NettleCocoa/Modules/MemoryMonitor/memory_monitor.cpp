/*
 * Runs one thread that stores a memory sample, waits up to 400 ms and repeats until stop() ends
 * it. Enabling starts the thread and, once per process, subscribes stop() to the crash
 * notification; disabling stops the thread. `running_` and the thread handle are shared under
 * `mutex_`.
 */
#include "lite/NettleCocoa/Modules/MemoryMonitor/memory_monitor.h"

#include <utility>

#include "lite/NettleCocoa/Modules/notification_center.h"
#include "lite/NettleCocoa/Persistence/data_manager.h"
#include "lite/NettleCocoa/Utility/device.h"
#include "lite/NettleCocoa/constants.h"

namespace nettle {

BghMemoryMonitorManager& BghMemoryMonitorManager::sharedManager() {
  static BghMemoryMonitorManager* manager = new BghMemoryMonitorManager;
  return *manager;
}

bool BghMemoryMonitorManager::enableModule() {
  if (isEnabled()) return true;
  setJobFinished(false);
  bool observe = false;
  {
    const std::lock_guard lock(mutex_);
    // disableModule leaves the observer in place, so a second enabling must not add it again.
    observe = !std::exchange(observing_, true);
  }
  if (observe) NotificationCenter::defaultCenter().addObserver(this, NettleCrashedNotification, [this] { stop(); });
  start();
  setEnable(true);
  setJobFinished(true);
  return true;
}

bool BghMemoryMonitorManager::disableModule() {
  if (isEnabled()) {
    setJobFinished(false);
    stop();
    setEnable(false);
    setJobFinished(true);
  }
  return true;
}

void BghMemoryMonitorManager::start() {
  const std::lock_guard lock(mutex_);
  if (running_) return;
  running_ = true;
  timer_ = std::thread([this] {
    pthread_setname_np(pthread_self(), "nettle-memory");
    std::unique_lock lock(mutex_);
    while (running_) {
      // Sampling and storing run without the lock, so stop() can clear `running_` meanwhile.
      lock.unlock();
      if (const auto memory = BghDevice::getProcessMemoryInfo()) {
        BghDataManager::sharedManager().persistValue(BghPersistentAppMemoryInfo, *memory);
      }
      lock.lock();
      wake_.wait_for(lock, kDumpMemoryInterval, [this] { return !running_; });
    }
    NettleLog(LogLevel::kInfo, "MemoryMonitorThread is canceled");
  });
}

void BghMemoryMonitorManager::stop() {
  // Moved out under the lock so that only one caller joins it, and joined outside, because the
  // thread needs `mutex_` to see that `running_` is false.
  std::thread ending;
  {
    const std::lock_guard lock(mutex_);
    running_ = false;
    ending = std::move(timer_);
  }
  wake_.notify_all();
  // The crash notification comes on the reporter thread, never on the timer's own.
  if (ending.joinable()) ending.join();
}

}  // namespace nettle
