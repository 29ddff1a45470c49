#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "lite/NettleCocoa/Interface/nettle_exception.h"
#include "lite/NettleCocoa/KyteProtocol/Models/records.h"
#include "lite/NettleCocoa/Modules/abstract_module.h"
#include "lite/NettleCocoa/Persistence/data_manager.h"

namespace nettle {

class NettleDelegate;

// The configuration of an accepted start, copied once from the public one.
struct BghSDKConfig {
  bool debugMode = false;
  std::string channel, version, deviceIdentifier;
  bool monitorEnabled = false;
  double monitorTimeout = 0;
  NettleDelegate* delegate = nullptr;
  bool symbolicateInProcessEnable = false;
  bool unexpectedTerminatingDetectionEnable = false;
  bool viewControllerTrackingEnable = false;
  std::string applicationGroupIdentifier;
  unsigned customizedLogLevelReport = 0;
  std::vector<std::string> excludeModuleFilter;
  bool consolelogEnable = false;
  unsigned crashAbortTimeout = 0;
  std::string crashServerUrl;
};

// The one holder of the SDK's state: the start with its self-protection and start-up counter, the strategy and the
// modules it switches, the user's identifier, tag and values, and reported exceptions.
class BghSDKManager : public BghDataManagerKVOProtocol {
 public:
  static constexpr int kCrashedOnStartUpLimit = 3;
  static constexpr auto kStartUpWindow = std::chrono::seconds(5);

  static BghSDKManager& sharedManager();

  void startWithAppId(const std::string& appId, bool developmentDevice, const BghSDKConfig& config);
  void start();
  void stop();
  bool isStarted() const { return started_; }
  bool isAppCrashedOnStartUpExceedTheLimit() const { return crashed_over_flow_; }
  // Null before an accepted start.
  const BghSDKConfig* configuration() const;
  std::shared_ptr<BghQorraStrategy> strategy() const;
  std::vector<std::string> enabledModuleNames() const;

  void setUserInfo(const std::string& user);
  std::string getUserInfo();
  void setTag(unsigned tag);
  unsigned currentTag();
  void setUserValue(const std::string& value, const std::string& key);
  std::map<std::string, std::string> allUserValues();
  void updateAppVersion(const std::string& version);
  std::string deviceIdentify();
  void reportCustomizedException(unsigned category, const std::string& name, const std::string& reason,
                                 const std::optional<std::vector<std::string>>& callStack,
                                 const std::map<std::string, std::string>& extraInfo, bool terminateApp);
  void reportException(const NettleException& exception);
  void reportError(const NettleError& error);
  static std::optional<std::vector<std::string>> fixCallStackSymbols(const std::vector<std::string>& lines,
                                                                     size_t skip);
  void setCrashRequestURL(const std::string& url);
  void closeCrashReport();

  void dataManagerNotifyValue(const StoreValue& value, const std::string& key) override;

  // The module choice (of the manager's strategy and configuration) and the switching for a new strategy.
  std::vector<std::string> constructModules();
  bool toggleModule(const BghModule& module, bool enable);
  void updateModule(const BghQorraStrategy& strategy);
  static bool shouldEnableModule(const std::string& className);
  static std::shared_ptr<BghQorraStrategy> defaultStrategy();

  // For tests: a process that has not started, with a fresh store.
  void resetForTesting();

 private:
  BghSDKManager() = default;
  bool shouldEnableSDK();
  void loadStrategy();
  void setInProgress(bool on);

  mutable std::recursive_mutex lock_;
  std::atomic<bool> started_ = false;
  std::atomic<bool> crashed_over_flow_ = false;
  bool in_progress_ = false;
  bool enabling_pass_done_ = false;
  std::optional<BghSDKConfig> config_;
  std::shared_ptr<BghQorraStrategy> strategy_;
  std::vector<BghModule> modules_;
  std::vector<BghModule> enabled_modules_;
};

}  // namespace nettle
