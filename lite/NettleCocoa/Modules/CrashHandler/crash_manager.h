#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "lite/NettleCocoa/KyteProtocol/Models/records.h"
#include "lite/NettleCocoa/Modules/CrashHandler/crash_reporter.h"
#include "lite/NettleCocoa/Modules/abstract_module.h"

namespace nettle {

// Switches crash capture on and off, turns the crash report into an exception record and sends it at once; sends
// what earlier runs left 3 seconds after it is installed.
class BghCrashManager : public BghAbstractModule, public BghCrashReporterDelegate {
 public:
  static constexpr auto kPendingSendDelay = std::chrono::seconds(3);
  static BghCrashManager& sharedManager();

  bool enableModule() override;
  bool disableModule() override;
  void startManager();
  void stopManager();
  void setExcludeModuleFilter(std::vector<std::string> filter);

  void didCrashAccidentHappened() override;
  void willSendCrashReport() override;

  void sendPendingCrashReport();
  void sendCrashReport(std::shared_ptr<BghExceptionUpload> record);
  void sendLiveCrashReport();
  std::shared_ptr<BghExceptionUpload> generateExceptionUploadPackage();
  bool isSymbolicationOnDeviceEnabled() const;
  void receivedEventNotification();
  void protectHandler();

 private:
  BghCrashManager() : BghAbstractModule("BghCrashManager") {}

  std::recursive_mutex lock_;
  bool installed_ = false;
  bool observer_registered_ = false;
  std::atomic<bool> did_crashed_ = false;
};

}  // namespace nettle
