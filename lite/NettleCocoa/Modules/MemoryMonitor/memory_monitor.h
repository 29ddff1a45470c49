#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "lite/NettleCocoa/Modules/abstract_module.h"

namespace nettle {

// Keeps the process's latest memory facts in the store every 400 ms, for the unexpected-exit record of the next run.
// Stops at the first crash, so that the stored sample is the last one before it.
class BghMemoryMonitorManager : public BghAbstractModule {
 public:
  static constexpr auto kDumpMemoryInterval = std::chrono::milliseconds(400);
  static BghMemoryMonitorManager& sharedManager();

  bool enableModule() override;
  bool disableModule() override;

 private:
  BghMemoryMonitorManager() : BghAbstractModule("BghMemoryMonitorManager") {}
  void start();
  void stop();

  std::mutex mutex_;
  std::condition_variable wake_;
  bool running_ = false;
  bool observing_ = false;
  std::thread timer_;
};

}  // namespace nettle
