#include "lite/NettleCocoa/Interface/nettle.h"

#include <atomic>

#include "lite/NettleCocoa/KyteProtocol/Models/records.h"
#include "lite/NettleCocoa/Modules/Analytics/environment_info.h"
#include "lite/NettleCocoa/Modules/BlockMonitor/runloop_monitor.h"
#include "lite/NettleCocoa/Modules/Logger/logger.h"
#include "lite/NettleCocoa/Modules/MethodTracing/zorbit_tracker.h"
#include "lite/NettleCocoa/Utility/bundle.h"
#include "lite/NettleCocoa/Utility/user_defaults.h"
#include "lite/NettleCocoa/constants.h"
#include "lite/NettleCocoa/sdk_manager.h"
#include "lite/NettleCocoa/sdk_version.h"

namespace nettle {
namespace {

std::atomic<bool> gSdkManagerInitilized = false;

std::string InfoText(const char* key) {
  const Json::Value value = BghBundle::currentBundle().objectValueFromInfoPlist(key);
  return value.isString() ? value.asString() : std::string();
}

}  // namespace

unsigned Nettle::convert(unsigned reportLogLevel) { return NettleLogApi::convert(reportLogLevel); }

void Nettle::startWithAppId(const std::string& appId, const NettleConfig* config) {
  startWithAppIdDevelopmentDevice(appId, false, config);
}

void Nettle::startWithAppIdDevelopmentDevice(const std::string& appId, bool developmentDevice,
                                             const NettleConfig* given) {
  NettleLog(LogLevel::kDebug, "appId = %s", appId.c_str());
  NettleConfig config = given ? *given : NettleConfig();
  const std::string info_app_id = InfoText("NettleAppIDString");
  const std::string info_channel = InfoText("NettleAppChannelString");
  const std::string info_version = InfoText("NettleAppVersionString");
  const Json::Value info_debug = BghBundle::currentBundle().objectValueFromInfoPlist("NettleDebugEnable");

  BghSDKConfig internal;
  if (info_debug.isBool() && info_debug.asBool() && !config.debugMode) {
    config.debugMode = true;
    NettleLog(LogLevel::kInfo, "Enable debug from Info.plist");
  }
  internal.debugMode = config.debugMode;
  if (config.channel.empty() && !info_channel.empty()) {
    config.channel = info_channel;
    NettleLog(LogLevel::kInfo, "Loading channel:%s from Info.plist", info_channel.c_str());
  }
  internal.channel = config.channel;
  if (config.version.empty() && !info_version.empty()) {
    config.version = info_version;
    NettleLog(LogLevel::kInfo, "Loading version:%s from Info.plist", info_version.c_str());
  }
  NettleLog(LogLevel::kInfo, "config.version:%s", config.version.c_str());
  internal.version = config.version;
  internal.deviceIdentifier = config.deviceIdentifier;
  internal.monitorEnabled = config.blockMonitorEnable;
  internal.monitorTimeout = config.blockMonitorTimeout;
  internal.delegate = config.delegate;
  internal.viewControllerTrackingEnable = config.viewControllerTrackingEnable;
  internal.unexpectedTerminatingDetectionEnable = config.unexpectedTerminatingDetectionEnable;
  internal.symbolicateInProcessEnable = config.symbolicateInProcessEnable;
  internal.applicationGroupIdentifier = config.applicationGroupIdentifier;
  internal.customizedLogLevelReport = convert(config.reportLogLevel);
  internal.excludeModuleFilter = config.excludeModuleFilter;
  internal.consolelogEnable = config.consolelogEnable;
  internal.crashServerUrl = config.crashServerUrl;
  std::string identifier = appId;
  if (identifier.empty() && !info_app_id.empty()) {
    identifier = info_app_id;
    NettleLog(LogLevel::kInfo, "Loading appid:%s from Info.plist", info_app_id.c_str());
  }
  internal.crashAbortTimeout = config.crashAbortTimeout;
  BghSDKManager::sharedManager().startWithAppId(identifier, developmentDevice, internal);
  gSdkManagerInitilized = true;
}

bool Nettle::started() { return gSdkManagerInitilized; }

void Nettle::setUserIdentifier(const std::string& user) { BghSDKManager::sharedManager().setUserInfo(user); }
std::string Nettle::nettleUserIdentifier() { return BghSDKManager::sharedManager().getUserInfo(); }

void Nettle::updateAppVersion(const std::string& version) {
  if (gSdkManagerInitilized) BghSDKManager::sharedManager().updateAppVersion(version);
}

void Nettle::setTag(unsigned tag) { BghSDKManager::sharedManager().setTag(tag); }
unsigned Nettle::currentTag() { return BghSDKManager::sharedManager().currentTag(); }
void Nettle::setUserValue(const std::string& value, const std::string& key) {
  BghSDKManager::sharedManager().setUserValue(value, key);
}
std::map<std::string, std::string> Nettle::allUserValues() { return BghSDKManager::sharedManager().allUserValues(); }

void Nettle::reportExceptionWithCategory(unsigned category, const std::string& name, const std::string& reason,
                                         const std::optional<std::vector<std::string>>& callStack,
                                         const std::map<std::string, std::string>& extraInfo, bool terminateApp) {
  if (!gSdkManagerInitilized) return;
  BghSDKManager::sharedManager().reportCustomizedException(category, name.empty() ? "CustomException" : name, reason,
                                                           callStack, extraInfo, terminateApp);
}

void Nettle::reportException(const NettleException& exception) {
  if (gSdkManagerInitilized) BghSDKManager::sharedManager().reportException(exception);
}

void Nettle::reportError(const NettleError& error) {
  if (gSdkManagerInitilized) BghSDKManager::sharedManager().reportError(error);
}

std::string Nettle::sdkVersion() { return kSdkFriendlyVersion; }
std::string Nettle::appVersion() { return BghBundle::currentBundle().fullBundleVersion(); }
std::string Nettle::nettleDeviceId() { return BghSDKManager::sharedManager().deviceIdentify(); }
bool Nettle::isAppCrashedOnStartUpExceedTheLimit() {
  return BghSDKManager::sharedManager().isAppCrashedOnStartUpExceedTheLimit();
}

void Nettle::setComponentIdentifier(const std::string& /*identifier*/, const std::string& /*version*/) {
  static std::once_flag once;
  const platform::system::Store defaults = UserDefaults();
  std::call_once(once, [&] {
    (void)defaults.Update([](Json::Value& values) {
      Json::Value& components = values["NettleSDKInfos"];
      if (!components.isObject()) components = Json::objectValue;
      components[""] = "";
    });
  });
  NettleLog(LogLevel::kPlain, "NettleSDKInfos: %s", defaults.GetJson("NettleSDKInfos").toStyledString().c_str());
}

void Nettle::closeCrashReport() { BghSDKManager::sharedManager().closeCrashReport(); }

void Nettle::applicationLifecycleEvent(int64_t event) {
  BghEnvironmentInfo::sharedInfo().applicationLifecycleEvent(event);
}
void Nettle::mainLoopActivity(uint64_t activity) {
  BghMainRunloopMonitorManager::BghMainRunloopObserverCallback(activity);
}
void Nettle::eventDispatchBegan() { BghMainRunloopMonitorManager::eventBegan(); }
void Nettle::eventDispatchEnded() { BghMainRunloopMonitorManager::eventEnded(); }
void Nettle::pageAppeared(const std::string& name) { BghZorbitTracker::trackPageView(name); }

std::optional<std::string> Nettle::delegateAttachment(const BghExceptionUpload& record) {
  const BghSDKConfig* config = BghSDKManager::sharedManager().configuration();
  if (!config || !config->delegate) return std::nullopt;
  NettleException exception{record.expName, record.expMessage, {{"callStack", record.callStack}}, {}};
  std::string all;
  if (record.allStacks) {
    for (const auto& [key, stack] : *record.allStacks) all += key + " = " + stack + "\n";
  }
  exception.userInfo["allCallStack"] = all;
  std::optional<std::string> text = config->delegate->attachmentForException(exception);
  if (!text || text->empty()) return std::nullopt;
  return text;
}

}  // namespace nettle
