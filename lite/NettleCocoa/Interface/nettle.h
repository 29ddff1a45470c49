#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "lite/NettleCocoa/Interface/nettle_exception.h"

// The crash-report SDK as the application sees it. Any thread.
namespace nettle {

struct BghExceptionUpload;

class NettleDelegate {
 public:
  // While a crash record is made; a non-empty answer travels with it as "attachDatas".
  virtual std::optional<std::string> attachmentForException(const NettleException& exception) = 0;
  // Offered to the application; the SDK has no use for it yet and never asks.
  virtual std::string attachmentForSigkill() { return {}; }

 protected:
  ~NettleDelegate() = default;
};

struct NettleConfig {
  bool debugMode = false;
  std::string channel;
  std::string version;
  std::string deviceIdentifier;
  bool blockMonitorEnable = false;
  double blockMonitorTimeout = 3.0;  // Seconds.
  std::string applicationGroupIdentifier;
  bool symbolicateInProcessEnable = true;
  bool unexpectedTerminatingDetectionEnable = false;
  bool viewControllerTrackingEnable = true;
  NettleDelegate* delegate = nullptr;  // Not owned; it must outlive the process's reporting.
  unsigned reportLogLevel = 0;         // 0 to 5.
  std::vector<std::string> excludeModuleFilter;
  bool consolelogEnable = true;
  unsigned crashAbortTimeout = 5;
  std::string crashServerUrl;
};

class Nettle {
 public:
  // Once per process, before the application's event loop. The information dictionary fills in what the
  // configuration leaves out.
  static void startWithAppId(const std::string& appId, const NettleConfig* config = nullptr);
  static void startWithConfig(const NettleConfig& config) { startWithAppId({}, &config); }
  static void startWithAppIdDevelopmentDevice(const std::string& appId, bool developmentDevice,
                                              const NettleConfig* config);

  static void setUserIdentifier(const std::string& user);
  static std::string nettleUserIdentifier();
  static void updateAppVersion(const std::string& version);
  static void setTag(unsigned tag);
  static unsigned currentTag();
  static void setUserValue(const std::string& value, const std::string& key);
  static std::map<std::string, std::string> allUserValues();
  static void reportExceptionWithCategory(unsigned category, const std::string& name, const std::string& reason,
                                          const std::optional<std::vector<std::string>>& callStack,
                                          const std::map<std::string, std::string>& extraInfo, bool terminateApp);
  static void reportException(const NettleException& exception);
  static void reportError(const NettleError& error);
  static std::string sdkVersion();
  static std::string appVersion();
  static std::string nettleDeviceId();
  static bool isAppCrashedOnStartUpExceedTheLimit();
  static void setComponentIdentifier(const std::string& identifier, const std::string& version);
  static void closeCrashReport();
  // Converts the public report level 0..5 to the logger's mask.
  static unsigned convert(unsigned reportLogLevel);

  // What the host's toolkit tells the SDK. Life-cycle: 1 resigned active, 2 will become active, 3 finished
  // launching, 4 became active, 5 will resign active, 6 will terminate.
  static void applicationLifecycleEvent(int64_t event);
  // Main loop: 4 busy, 32 about to wait; and the dispatch of one event. From the main thread.
  static void mainLoopActivity(uint64_t activity);
  static void eventDispatchBegan();
  static void eventDispatchEnded();
  // A top-level page (window) has appeared.
  static void pageAppeared(const std::string& name);

  // The delegate's attachment for a crash record; nothing when there is no delegate or no text.
  static std::optional<std::string> delegateAttachment(const BghExceptionUpload& record);
  // Whether a start call has been made in this process.
  static bool started();
};

}  // namespace nettle
