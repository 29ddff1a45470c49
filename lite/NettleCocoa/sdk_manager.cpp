/*
 * Starts and stops the crash SDK's modules and keeps them in step with a strategy that can change
 * while the process runs. startWithAppId checks the start, stores the configuration, loads a
 * strategy, derives the module list from it and hands over to start, which enables them. A new
 * strategy arrives at dataManagerNotifyValue, is repaired there and reaches the modules through
 * updateModule. lock_ must be recursive, because startWithAppId still holds it when it calls
 * start. The report calls take the stack on the calling thread and pass the report on from a
 * detached one.
 */
#include "lite/NettleCocoa/sdk_manager.h"

#include <unistd.h>

#include <regex>
#include <thread>

#include "lite/NettleCocoa/LogicManager/abstract_logic.h"
#include "lite/NettleCocoa/Modules/CrashHandler/crash_manager.h"
#include "lite/NettleCocoa/Modules/CrashHandler/crash_reporter.h"
#include "lite/NettleCocoa/Modules/CrashHandler/stack_capture.h"
#include "lite/NettleCocoa/Modules/Logger/logger.h"
#include "lite/NettleCocoa/Utility/bundle.h"
#include "lite/NettleCocoa/Utility/device.h"
#include "lite/NettleCocoa/Utility/helper.h"
#include "lite/NettleCocoa/Utility/user_defaults.h"
#include "lite/NettleCocoa/constants.h"
#include "lite/NettleCocoa/sdk_version.h"

namespace nettle {
namespace {

constexpr char kInProgressKey[] = "com.quillon.nettle.sdk";
constexpr char kSdkVersionKey[] = "com.quillon.nettle.sdkVer";
// The holding-back time for both the SDK's own start mark and the marks of single modules.
constexpr double kOneDay = 86400;
constexpr double kReferenceDate = 978307200;  // 2001-01-01 in seconds since 1970.
// Both limits count bytes, not characters, and the key is measured without its prefix.
constexpr size_t kMostUserKey = 64, kMostUserValue = 512;
constexpr auto kTerminateDelay = std::chrono::seconds(3);

// Marks are written and compared on this scale: 978393600 seconds since 1970 becomes 86400. It
// follows the system clock, so setting the clock back makes a mark look younger.
double SecondsSinceReferenceDate() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count() - kReferenceDate;
}

}  // namespace

BghSDKManager& BghSDKManager::sharedManager() {
  // The instance is never deleted, so the this that loadStrategy's callback and the subscription
  // hold stays valid until the process ends.
  static BghSDKManager* manager = new BghSDKManager;
  return *manager;
}

// Null until a start has passed its checks. The pointer leads into config_ itself: stop leaves it
// valid, resetForTesting does not.
const BghSDKConfig* BghSDKManager::configuration() const {
  const std::lock_guard lock(lock_);
  return config_ ? &*config_ : nullptr;
}

// Hands out a share, so a caller's strategy lives on when dataManagerNotifyValue puts another in
// its place.
std::shared_ptr<BghQorraStrategy> BghSDKManager::strategy() const {
  const std::lock_guard lock(lock_);
  return strategy_;
}

std::vector<std::string> BghSDKManager::enabledModuleNames() const {
  const std::lock_guard lock(lock_);
  std::vector<std::string> names;
  for (const BghModule& module : enabled_modules_) names.push_back(module.moduleName);
  return names;
}

std::shared_ptr<BghQorraStrategy> BghSDKManager::defaultStrategy() {
  auto strategy = std::make_shared<BghQorraStrategy>();
  strategy->url = strategy->expUrl = QorraHttpRequestUrl();
  strategy->httpsUrl = strategy->httpsExpUrl = QorraTLSRequestUrl();
  // B1 is the switch that constructModules and updateModule read for the runloop monitor, so the
  // default strategy allows it.
  strategy->valueMap = StringMap{{"B1", "1"}, {"B2", "1"}};
  strategy->security = std::make_shared<BghQorraSecurity>();
  strategy->security->encPubKey = StrategyKey();
  strategy->security->encKey = StrategyEncKey();
  strategy->eventRecordCount = 0;
  strategy->eventTimeInterval = 60;
  return strategy;
}

// The mark is the time at which the start began. If the process dies before the call with false,
// the mark stays in the defaults, and shouldEnableSDK finds it at the next launch.
void BghSDKManager::setInProgress(bool on) {
  in_progress_ = on;
  const platform::system::Store defaults = UserDefaults();
  if (on) {
    (void)defaults.Set(kInProgressKey, SecondsSinceReferenceDate());
  } else {
    (void)defaults.Remove(kInProgressKey);
  }
}

// Decides whether an earlier start that never finished should hold this one back. A changed SDK
// version wins over the mark, since the new version may not fail as the old one did.
bool BghSDKManager::shouldEnableSDK() {
  const platform::system::Store defaults = UserDefaults();
  const auto version = defaults.Get<std::string>(kSdkVersionKey);
  if (version && *version != kSdkVersion) {
    (void)defaults.Set(kSdkVersionKey, kSdkVersion);
    NettleLog(LogLevel::kDebug, "SDK ver changed");
    return true;
  }
  if (const auto mark = defaults.Get<double>(kInProgressKey)) {
    const double now = SecondsSinceReferenceDate();
    // With a mark of 1000, a start at 87400 is still refused, as the gap is exactly 86400, and one
    // at 87401 goes ahead. A refusal leaves the mark at its old time, so further tries do not
    // lengthen the wait.
    if (now - *mark > kOneDay) {
      NettleLog(LogLevel::kDebug, "enable sdk last exception time : %f now: %f Interval : %f", *mark, now, now - *mark);
      return true;
    }
    NettleLog(LogLevel::kDebug, "SDK self protection ! ! ! will not start this time");
    return false;
  }
  return true;
}

void BghSDKManager::startWithAppId(const std::string& appId, bool developmentDevice, const BghSDKConfig& config) {
  const std::lock_guard lock(lock_);
  if (started_) {
    NettleLog(LogLevel::kInfo, "has started!");
    return;
  }
  if (appId.size() < 2) {
    NettleLog(LogLevel::kInfo, "inavlid params!");
    return;
  }
  const platform::system::Store defaults = UserDefaults();
  // The count goes up at each start that gets this far, even one that shouldEnableSDK then
  // refuses, and returns to 0 once the process has lived through kStartUpWindow. It therefore
  // grows only over starts that follow one another without a full window, whatever ended the
  // process.
  const int64_t starts = defaults.Get<int64_t>(BghPersistentExitedOnStartUpLimitKey).value_or(0);
  NettleLog(LogLevel::kInfo, "crashCount = %ld", static_cast<long>(starts));
  if (starts >= kCrashedOnStartUpLimit) crashed_over_flow_ = true;
  (void)defaults.Set(BghPersistentExitedOnStartUpLimitKey, static_cast<Json::Int64>(starts + 1));
  // Detached and without a reference to the manager: it only writes the defaults, and if the
  // process ends first the raised count simply stays.
  std::thread([] {
    std::this_thread::sleep_for(kStartUpWindow);
    (void)UserDefaults().Set(BghPersistentExitedOnStartUpLimitKey, 0);
  }).detach();
  if (!shouldEnableSDK()) {
    NettleLog(LogLevel::kError, "will not start sdk this time!");
    return;
  }
  // Set only after shouldEnableSDK, which would otherwise read this start's own mark and refuse.
  // From here until start clears it, a crash leaves the mark behind.
  setInProgress(true);
  started_ = true;
  config_ = config;

  // Until this line the switch keeps its earlier value, off by default, so the Info and Debug
  // lines above appear only if it was turned on before.
  BghConstants::enableDebugLog(config.debugMode);
  BghLogger::initLogger(config.customizedLogLevelReport, config.debugMode);
  BghDataManager& store = BghDataManager::sharedManager();
  store.saveValue(BghTemporaryValueAppId, appId);
  store.saveValue(BghTemporaryValueSDKStartTime, std::to_string(BghHelper::currentTimeStamp()));
  BghBundle& bundle = BghBundle::currentBundle();
  if (!config.channel.empty()) bundle.setCustomizedChannel(config.channel);
  if (!config.version.empty()) bundle.setCustomizedVersion(config.version);
  if (!config.deviceIdentifier.empty()) store.saveValue(BghPersistentDeviceId, config.deviceIdentifier);
  if (!config.applicationGroupIdentifier.empty()) {
    store.saveValue(BghTemporaryValueApplicationGroupIdentifier, config.applicationGroupIdentifier);
  }
  setCrashRequestURL(config.crashServerUrl);
  if (developmentDevice) BghDevice::currentDevice().setDevelopmentDevice(true);
  BghCrashManager::sharedManager().setExcludeModuleFilter(config.excludeModuleFilter);
  // Has to come before constructModules, which reads the strategy's enable and B1. Both of its
  // paths set strategy_, so the next line may dereference it.
  loadStrategy();
  NettleLog(LogLevel::kDebug, "self.stratety: %s", strategy_->description().c_str());
  const std::vector<std::string> names = constructModules();
  modules_.clear();
  for (const std::string& name : names) modules_.push_back(moduleWithClassName(name));
  start();
}

void BghSDKManager::start() {
  const std::lock_guard lock(lock_);
  NettleLog(LogLevel::kInfo, "start!");
  // The enabling pass runs once; only resetForTesting allows another. A module that fails is
  // logged and left out of enabled_modules_, and the pass goes on with the next.
  if (!enabling_pass_done_) {
    enabling_pass_done_ = true;
    for (const BghModule& module : modules_) {
      if (std::find(enabled_modules_.begin(), enabled_modules_.end(), module) != enabled_modules_.end()) continue;
      if (toggleModule(module, true)) {
        enabled_modules_.push_back(module);
      } else {
        NettleLog(LogLevel::kDebug, "enable module error [ %s ]", module.moduleName.c_str());
      }
    }
  }
  // Reached only when every module's enabling has returned, so a crash inside one of them leaves
  // the mark in place.
  setInProgress(false);
  NettleLog(LogLevel::kInfo, "Nettle [%s] started", kSdkFriendlyVersion);
}

void BghSDKManager::stop() {
  const std::lock_guard lock(lock_);
  NettleLog(LogLevel::kInfo, "stop!");
  if (!started_) return;
  // Works on a copy, because toggleModule erases each module from enabled_modules_ and would upset
  // a loop over the list itself.
  const std::vector<BghModule> enabled = enabled_modules_;
  for (const BghModule& module : enabled) toggleModule(module, false);
  // toggleModule returns before its erase when a module has no instance; this drops such entries
  // too.
  enabled_modules_.clear();
  started_ = false;
}

// Prefers the strategy kept in the store and falls back to the built-in one, which it also saves
// for later launches.
void BghSDKManager::loadStrategy() {
  BghDataManager& store = BghDataManager::sharedManager();
  if (auto stored = store.fetchValueForKey(BghPersistentStrategy).As<BghQorraStrategy>()) {
    NettleLog(LogLevel::kDebug, "load strategy from kv");
    strategy_ = std::move(stored);
    return;
  }
  NettleLog(LogLevel::kDebug, "load default strategy");
  strategy_ = defaultStrategy();
  // An empty error text means that the save succeeded, and only then does the manager subscribe to
  // the strategy's key.
  store.saveValue(BghPersistentStrategy, StoreValue(std::static_pointer_cast<BghKyteObject>(strategy_)), true,
                  [this](const std::string& error) {
                    if (!error.empty()) {
                      NettleLog(LogLevel::kError, "%s", error.c_str());
                      return;
                    }
                    BghDataManager::sharedManager().addSubscriber(this, BghPersistentStrategy);
                  });
}

// The same one-day rule as for the whole SDK, but on a mark stored under the module's name. No
// mark, or one that is not a number, lets the module in; a mark of 1000 at time 2000 keeps it out.
bool BghSDKManager::shouldEnableModule(const std::string& className) {
  const StoreValue mark = BghDataManager::sharedManager().fetchValueForKey(className);
  const std::optional<double> when = mark.Real();
  if (!when) {
    NettleLog(LogLevel::kDebug, "enable module : %s last exception time : (null)", className.c_str());
    return true;
  }
  const double now = SecondsSinceReferenceDate();
  if (now - *when > kOneDay) return true;
  NettleLog(LogLevel::kDebug, "disable module : %s last exception time : %f now: %f", className.c_str(), *when, now);
  return false;
}

std::vector<std::string> BghSDKManager::constructModules() {
  // These two are listed without a look at their marks. The order of the names is the order in
  // which start enables the modules.
  std::vector<std::string> names{"BghReachability", "BghEnvironmentInfo"};
  const auto add = [&](const char* name) {
    if (shouldEnableModule(name)) names.push_back(name);
  };
  add("BghAnalyticsManager");
  if (strategy_ && strategy_->enable) {
    NettleLog(LogLevel::kDebug, "add module crash");
    add("BghCrashManager");
    // The monitor needs three consents: the strategy's enable, its B1 and the app's
    // monitorEnabled. Its mark can still keep it out.
    if (strategy_->ValueIsTrue("B1") && config_ && config_->monitorEnabled) add("BghMainRunloopMonitorManager");
  }
  if (config_ && config_->viewControllerTrackingEnable) add("BghZorbitTracker");
  if (config_ && config_->unexpectedTerminatingDetectionEnable) {
    add("BghMemoryMonitorManager");
    add("BghUnexpectedExitManager");
  }
  return names;
}

// Returns false when the module has no instance, when its shouldEnable refuses, or when its own
// call fails. Enabling does not add the module to enabled_modules_; as in start, the caller does
// that after a true result.
bool BghSDKManager::toggleModule(const BghModule& module, bool enable) {
  BghAbstractModule* instance = module.instance ? module.instance() : nullptr;
  if (!instance) return false;
  if (enable && !instance->shouldEnable()) {
    NettleLog(LogLevel::kDebug, "Module Manager : cannot enable [ %s ] cause shouldEnable = NO",
              module.moduleName.c_str());
    return false;
  }
  const char* action = enable ? "enable" : "disable";
  NettleLog(LogLevel::kDebug, "Module Manager : start %s [ %s ]", action, module.moduleName.c_str());
  const bool done = enable ? instance->enableModule() : instance->disableModule();
  if (!enable) {
    const std::lock_guard lock(lock_);
    // Taken off the list even if disableModule reported a failure.
    std::erase(enabled_modules_, module);
  }
  if (done) {
    NettleLog(LogLevel::kDebug, "Module Manager : %s [ %s ] successed", action, module.moduleName.c_str());
  } else {
    NettleLog(LogLevel::kError, "Module Manager : %s [ %s ] failed", action, module.moduleName.c_str());
  }
  return done;
}

void BghSDKManager::updateModule(const BghQorraStrategy& strategy) {
  NettleLog(LogLevel::kDebug, "update module with strategy : %s", strategy.description().c_str());
  // Asks the module itself and not enabled_modules_, so a module that is already running is not
  // enabled a second time.
  const auto enabled = [&](const char* name) {
    const BghModule module = moduleWithClassName(name);
    const std::lock_guard lock(lock_);
    return module.instance && module.instance()->isEnabled();
  };
  const BghModule crash = moduleWithClassName("BghCrashManager");
  if (strategy.enable) {
    if (!enabled("BghCrashManager") && toggleModule(crash, true)) {
      const std::lock_guard lock(lock_);
      // Listed again, so that a later stop or strategy finds it.
      if (std::find(enabled_modules_.begin(), enabled_modules_.end(), crash) == enabled_modules_.end()) {
        enabled_modules_.push_back(crash);
      }
    }
  } else {
    toggleModule(crash, false);
  }
  const BghModule monitor = moduleWithClassName("BghMainRunloopMonitorManager");
  const bool b1 = strategy.ValueIsTrue("B1");
  const bool allowed = config_ && config_->monitorEnabled;
  // A false B1 turns the monitor off whatever the configuration says. A true B1 without
  // monitorEnabled changes nothing.
  if (allowed && b1) {
    if (!enabled("BghMainRunloopMonitorManager")) toggleModule(monitor, true);
  } else if (!b1) {
    toggleModule(monitor, false);
  }
}

void BghSDKManager::dataManagerNotifyValue(const StoreValue& value, const std::string& key) {
  NettleLog(LogLevel::kDebug, "KVO key: %s", key.c_str());
  if (key != BghPersistentStrategy) return;
  auto received = value.As<BghQorraStrategy>();
  if (!received) return;
  // The repairs go into a copy, because the received object is shared with the store.
  auto repaired = std::make_shared<BghQorraStrategy>(*received);
  std::shared_ptr<BghQorraStrategy> current = strategy();
  if (current) {
    if (!repaired->url.starts_with("http")) repaired->url = current->url;
    if (!repaired->expUrl.starts_with("http")) repaired->expUrl = current->expUrl;
    if (!repaired->httpsUrl.starts_with("https")) repaired->httpsUrl = current->httpsUrl;
    if (!repaired->httpsExpUrl.starts_with("https")) repaired->httpsExpUrl = current->httpsExpUrl;
    // Compared after the repair, so a strategy that differed only in its broken addresses counts
    // as unchanged and touches no module.
    if (repaired->Equals(*current)) return;
  }
  {
    // The lock is held for the swap alone and released before updateModule calls into the modules.
    const std::lock_guard lock(lock_);
    strategy_ = repaired;
  }
  updateModule(*repaired);
}

void BghSDKManager::setUserInfo(const std::string& user) {
  BghDataManager::sharedManager().saveValue(BghTemporaryValueUserId, user);
  NettleLog(LogLevel::kDebug, "Userid: %s has been set", user.c_str());
}

std::string BghSDKManager::getUserInfo() {
  return BghDataManager::sharedManager().fetchStringForKey(BghTemporaryValueUserId);
}

void BghSDKManager::setTag(unsigned tag) {
  // Stored as 64 bits with a sign, so the largest unsigned tag, 4294967295, keeps its value.
  BghDataManager::sharedManager().saveValue(BghTemporaryValueTag, StoreValue(int64_t{tag}));
  NettleLog(LogLevel::kInfo, "Tag: %u has been set", tag);
}

// A tag that was never set reads as 0, the same as a tag set to 0.
unsigned BghSDKManager::currentTag() {
  return static_cast<unsigned>(
      BghDataManager::sharedManager().fetchValueForKey(BghTemporaryValueTag).Integer().value_or(0));
}

void BghSDKManager::setUserValue(const std::string& value, const std::string& key) {
  // Held over the whole read, change and save; otherwise two calls at once could start from the
  // same dictionary and one pair would be lost.
  const std::lock_guard lock(lock_);
  if (value.empty() || key.empty()) return;
  if (key.size() > kMostUserKey || value.size() > kMostUserValue) {
    NettleLog(LogLevel::kError, "Invalide string out of limit length[64, 512] for [%s : %s]", key.c_str(),
              value.c_str());
    return;
  }
  BghDataManager& store = BghDataManager::sharedManager();
  const StoreValue stored = store.fetchValueForKey(BghTemporaryValueUserKeyValue);
  StoreDictionary pairs = stored.Dictionary() ? *stored.Dictionary() : StoreDictionary();
  // Key "level" is stored as "C03_level", and setting it again replaces the value. allUserValues
  // returns the keys with this prefix still on.
  pairs[BghUserKeyValuePrefix + key] = value;
  store.saveValue(BghTemporaryValueUserKeyValue, StoreValue(std::move(pairs)));
  NettleLog(LogLevel::kInfo, "[%s:%s] has been set", key.c_str(), value.c_str());
}

std::map<std::string, std::string> BghSDKManager::allUserValues() {
  std::map<std::string, std::string> values;
  const StoreValue stored = BghDataManager::sharedManager().fetchValueForKey(BghTemporaryValueUserKeyValue);
  if (const StoreDictionary* pairs = stored.Dictionary()) {
    for (const auto& [key, value] : *pairs) values[key] = value.Description();
  }
  return values;
}

void BghSDKManager::updateAppVersion(const std::string& version) {
  if (version.empty()) return;
  BghBundle::currentBundle().setCustomizedVersion(version);
  // The bundle serves the running process; the persisted copy is for later ones.
  BghDataManager::sharedManager().persistValue(BghPersistentAppVersion, version);
}

std::string BghSDKManager::deviceIdentify() { return BghDevice::currentDevice().deviceIdentifier(); }

// Drops the first skip lines and numbers the rest from 0: with skip 2, "0 a", "1 b", "2 c", "3 d"
// become "0 c", "1 d". Returns nothing if there are no lines, if skip is 0 or if it would drop
// them all, so callers need a fallback.
std::optional<std::vector<std::string>> BghSDKManager::fixCallStackSymbols(const std::vector<std::string>& lines,
                                                                           size_t skip) {
  if (lines.empty() || skip == 0 || skip >= lines.size()) return std::nullopt;
  static const std::regex kNumbered("^[0-9]+\\s");
  std::vector<std::string> fixed;
  for (size_t i = skip; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // An empty line is left out but still uses up its number, as the number comes from i, so a gap
    // shows where it was.
    if (line.empty()) continue;
    std::smatch match;
    if (std::regex_search(line, match, kNumbered)) {
      // The match covers the number and one whitespace character; further spaces stay, which keeps
      // the columns apart.
      fixed.push_back(std::to_string(i - skip) + " " + line.substr(match.length()));
    } else {
      fixed.push_back(line);
    }
  }
  return fixed;
}

void BghSDKManager::reportCustomizedException(unsigned category, const std::string& name, const std::string& reason,
                                              const std::optional<std::vector<std::string>>& callStack,
                                              const std::map<std::string, std::string>& extraInfo, bool terminateApp) {
  if (!BghCrashUserException::isSupportedCategory(category)) {
    NettleLog(LogLevel::kWarning,
              "Unsupported exception category %u, please set the valide category(Cocoa=3,CSharp=4,JS=5,Lua=6) to "
              "report exception",
              category);
    return;
  }
  // The exception is made only for its stack, and here rather than in the thread below, whose own
  // stack would not show the caller.
  const std::vector<std::string> current = NettleException::exceptionWithName({}, {}).callStackSymbols();
  const std::optional<std::vector<std::string>> renumbered = fixCallStackSymbols(current, 2);
  BghCrashUserException exception = BghCrashUserException::exceptionWithCategory(category, name);
  // A stack given by the caller wins. If the captured one has two lines or fewer, renumbered is
  // empty and the whole capture is used.
  exception.userCallStack = callStack && !callStack->empty() ? *callStack : renumbered.value_or(current);
  exception.reason = reason;
  exception.extraInfo = extraInfo;
  // Captures by value, since the arguments may be gone before the thread runs.
  std::thread([exception, terminateApp] {
    BghCrashUserExceptionHandler::reportUserException(exception);
    if (terminateApp) {
      std::this_thread::sleep_for(kTerminateDelay);
      BghLogicManager::sharedManager().waitUntilIdle();
      // Ends the process without running exit handlers or static destructors. The caller meanwhile
      // carries on for at least kTerminateDelay.
      _exit(0);
    }
  }).detach();
}

namespace {

// The stack from the public call on, as a reported exception or error carries it when it has none of its own: the
// frames of the making, of this function and of the manager's report are left out.
__attribute__((noinline)) std::vector<std::string> ReportingStack() {
  // The skip of 3 counts this function's own frame, so it must not be inlined and must be called
  // straight from the report method. A capture of three lines or fewer gives an empty stack.
  return BghSDKManager::fixCallStackSymbols(NettleException::exceptionWithName({}, {}).callStackSymbols(), 3)
      .value_or(std::vector<std::string>());
}

}  // namespace

void BghSDKManager::reportException(const NettleException& exception) {
  BghCrashUserException report = BghCrashUserException::exceptionWithException(exception);
  // Only an exception without a stack gets the present one, which has to be taken before the
  // thread starts.
  if (report.userCallStack.empty()) report.userCallStack = ReportingStack();
  std::thread([report] { BghCrashUserExceptionHandler::reportUserException(report); }).detach();
}

void BghSDKManager::reportError(const NettleError& error) {
  BghCrashUserException report = BghCrashUserException::exceptionWithError(error);
  report.userCallStack = ReportingStack();
  std::thread([report] { BghCrashUserExceptionHandler::reportUserException(report); }).detach();
}

void BghSDKManager::setCrashRequestURL(const std::string& url) {
  // An empty address leaves the stored one untouched; it does not clear it.
  if (url.empty()) {
    NettleLog(LogLevel::kDebug, "setCrashRequestURL use default url");
    return;
  }
  BghDataManager::sharedManager().saveValue(BghCrashRequestURL, url);
  NettleLog(LogLevel::kDebug, "setCrashRequestURL: %s has been set", url.c_str());
}

// Only the crash module goes off and the SDK stays started, so a later, different strategy with
// enable set can turn it on again.
void BghSDKManager::closeCrashReport() { toggleModule(moduleWithClassName("BghCrashManager"), false); }

// Forgets the state without calling disableModule, so running modules keep running unless stop
// came first. The marks and the start count in the user defaults stay as well.
void BghSDKManager::resetForTesting() {
  const std::lock_guard lock(lock_);
  started_ = false;
  crashed_over_flow_ = false;
  enabling_pass_done_ = false;
  config_.reset();
  strategy_.reset();
  modules_.clear();
  enabled_modules_.clear();
  BghDataManager::sharedManager().removeSubscriber(this, nullptr);
}

}  // namespace nettle
