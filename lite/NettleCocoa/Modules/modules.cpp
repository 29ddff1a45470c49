/*
 * Maps a module's class name to a function that returns its shared instance, so that callers can
 * reach a module by name without including its header.
 */
#include "lite/NettleCocoa/Modules/Analytics/analytics_manager.h"
#include "lite/NettleCocoa/Modules/Analytics/environment_info.h"
#include "lite/NettleCocoa/Modules/Analytics/reachability.h"
#include "lite/NettleCocoa/Modules/BlockMonitor/runloop_monitor.h"
#include "lite/NettleCocoa/Modules/CrashHandler/crash_manager.h"
#include "lite/NettleCocoa/Modules/MemoryMonitor/memory_monitor.h"
#include "lite/NettleCocoa/Modules/MethodTracing/zorbit_tracker.h"
#include "lite/NettleCocoa/Modules/UnexpectedExit/unexpected_exit.h"
#include "lite/NettleCocoa/Modules/abstract_module.h"

namespace nettle {

BghModule moduleWithClassName(const std::string& className) {
  // Captureless lambdas convert to plain function pointers, so building the table creates no
  // module; the shared instance is first asked for when the caller invokes `instance`.
  static const std::pair<const char*, BghAbstractModule* (*)()> kModules[] = {
      {"BghReachability", []() -> BghAbstractModule* { return &BghReachability::sharedReachability(); }},
      {"BghEnvironmentInfo", []() -> BghAbstractModule* { return &BghEnvironmentInfo::sharedInfo(); }},
      {"BghAnalyticsManager", []() -> BghAbstractModule* { return &BghAnalyticsManager::sharedManager(); }},
      {"BghCrashManager", []() -> BghAbstractModule* { return &BghCrashManager::sharedManager(); }},
      {"BghMainRunloopMonitorManager",
       []() -> BghAbstractModule* { return &BghMainRunloopMonitorManager::sharedManager(); }},
      {"BghZorbitTracker", []() -> BghAbstractModule* { return &BghZorbitTracker::sharedTracker(); }},
      {"BghMemoryMonitorManager", []() -> BghAbstractModule* { return &BghMemoryMonitorManager::sharedManager(); }},
      {"BghUnexpectedExitManager", []() -> BghAbstractModule* { return &BghUnexpectedExitManager::sharedManager(); }},
  };
  // Compares whole names, case included, from the top; a new module can be found here only once it
  // has a row in the table.
  for (const auto& [name, instance] : kModules) {
    if (className == name) return {className, instance};
  }
  // The name is kept and `instance` is empty. Calling an empty std::function throws, so callers
  // must test it first.
  return {className, nullptr};
}

}  // namespace nettle
