#pragma once

#include <atomic>

#include "lite/NettleCocoa/Modules/abstract_module.h"

namespace nettle {

// Finds at start whether the last run ended neither cleanly nor by a recorded crash, and reports it as "SIGKILL".
class BghUnexpectedExitManager : public BghAbstractModule {
 public:
  static constexpr auto kReportDelay = std::chrono::seconds(5);
  static BghUnexpectedExitManager& sharedManager();

  bool enableModule() override;
  bool disableModule() override;
  void checkUnexpectedExit();
  bool isCausedBySystemReboot();
  void leavingAppSafely();

 private:
  BghUnexpectedExitManager() : BghAbstractModule("BghUnexpectedExitManager") {}
  void receivedEventNotification();
  void didReceiveMemoryWarning();
  void reportUnexpectExit(bool lowMemory);

  std::atomic<bool> did_checked_ = false, did_recored_ = false, did_log_low_memory_ = false, did_report_ = false;
};

}  // namespace nettle
