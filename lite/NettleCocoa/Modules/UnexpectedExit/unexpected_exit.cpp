/*
 * Decides from flags in the store how the last run ended, and reports a run that left neither the
 * safe-exit nor the crash flag. Enabling subscribes to life-cycle and memory-warning events, then
 * runs the check, which reads the old flags before it resets them for the current run. After that,
 * going to the background or terminating sets the safe flag, and a memory warning sets its own.
 * The atomic `did_` flags hold the full check, the report and the event-driven writes to once per
 * process.
 */
#include "lite/NettleCocoa/Modules/UnexpectedExit/unexpected_exit.h"

#include <thread>

#include "lite/NettleCocoa/Modules/Analytics/environment_info.h"
#include "lite/NettleCocoa/Modules/CrashHandler/crash_reporter.h"
#include "lite/NettleCocoa/Modules/MemoryMonitor/memory_monitor.h"
#include "lite/NettleCocoa/Modules/notification_center.h"
#include "lite/NettleCocoa/Persistence/data_manager.h"
#include "lite/NettleCocoa/Utility/bundle.h"
#include "lite/NettleCocoa/Utility/device.h"
#include "lite/NettleCocoa/constants.h"

namespace nettle {

BghUnexpectedExitManager& BghUnexpectedExitManager::sharedManager() {
  static BghUnexpectedExitManager* manager = new BghUnexpectedExitManager;
  return *manager;
}

bool BghUnexpectedExitManager::enableModule() {
  if (isEnabled()) return true;
  setJobFinished(false);
  NotificationCenter& center = NotificationCenter::defaultCenter();
  center.addObserver(this, NettleApplicationLifecycleChangedNotification, [this] { receivedEventNotification(); });
  center.addObserver(this, NettleApplicationDidReceivedMemoryWarningNotification,
                     [this] { didReceiveMemoryWarning(); });
  // Must precede the check, which neither reports nor resets the flags while the module is off.
  setEnable(true);
  checkUnexpectedExit();
  setJobFinished(true);
  return true;
}

bool BghUnexpectedExitManager::disableModule() {
  if (isEnabled()) {
    setJobFinished(false);
    // Removes both observers at once. The `did_` flags stay, so enabling again does not repeat a
    // finished check.
    NotificationCenter::defaultCenter().removeObserver(this);
    setEnable(false);
    setJobFinished(true);
  }
  return true;
}

void BghUnexpectedExitManager::receivedEventNotification() {
  const int64_t event = BghEnvironmentInfo::sharedInfo().lastEvent();
  if ((event == kDidEnterBackground || event == kWillTerminate) && !did_recored_) leavingAppSafely();
  // The check is still due here when the one at enabling returned early, as it does after a
  // reboot.
  if ((event == kWillEnterForeground || event == kDidFinishLaunching) && !did_checked_) checkUnexpectedExit();
}

void BghUnexpectedExitManager::leavingAppSafely() {
  if (!isEnabled()) return;
  BghDataManager::sharedManager().persistValue(BghPersistentApplicationExitedSafelyLastSession, StoreValue(true));
  did_recored_ = true;
}

void BghUnexpectedExitManager::didReceiveMemoryWarning() {
  if (did_log_low_memory_.exchange(true)) return;
  BghDataManager::sharedManager().persistValue(BghPersistentApplicationReceivedMemeoryWarningLastSession,
                                               StoreValue(true));
}

// Any difference from the stored boot time counts as a reboot. The new time is stored at once, so
// the next call in the same boot returns false. An unknown boot time counts as no reboot.
bool BghUnexpectedExitManager::isCausedBySystemReboot() {
  const std::optional<int64_t> boot = BghDevice::systemBootTime();
  if (!boot) return false;
  BghDataManager& store = BghDataManager::sharedManager();
  const StoreValue stored = store.fetchValueForKey(BghPersistentPreviousSystemBootTime);
  NettleLog(LogLevel::kDebug, "current boot time :%lld last recored boot time :%s", static_cast<long long>(*boot),
            stored.Description().c_str());
  if (stored.Integer() == boot) return false;
  store.persistValue(BghPersistentPreviousSystemBootTime, StoreValue(*boot));
  return true;
}

void BghUnexpectedExitManager::checkUnexpectedExit() {
  NettleLog(LogLevel::kDebug, "start check Unexpected exit");
  BghDataManager& store = BghDataManager::sharedManager();
  // A reboot or a new version explains the end of the last run, so the flags are set as after a
  // clean exit. `did_checked_` stays false: after a reboot alone, the next launch or foreground
  // event comes here again, finds the boot time stored, sees the safe flag and goes on to reset it
  // for this run. The reboot test stands first, so the new boot time is stored even when the
  // version changed too.
  if (isCausedBySystemReboot() || BghBundle::currentBundle().isVersionChanged()) {
    store.batchSave({{BghPersistentApplicationExitedSafelyLastSession, StoreValue(true)},
                     {BghPersistentApplicationReceivedMemeoryWarningLastSession, StoreValue(false)},
                     {BghPersistentApplicationCrashedLastSession, StoreValue(false)}},
                    true);
    store.flush();
    return;
  }
  if (did_checked_.exchange(true)) return;
  const bool crashed = store.fetchValueForKey(BghPersistentApplicationCrashedLastSession).Flag();
  // Cleared once read, so that one crash does not also excuse the end of the next run.
  store.persistValue(BghPersistentApplicationCrashedLastSession, StoreValue(false));
  if (!crashed && isEnabled()) {
    const bool low_memory = store.fetchValueForKey(BghPersistentApplicationReceivedMemeoryWarningLastSession).Flag();
    const bool safely = store.fetchValueForKey(BghPersistentApplicationExitedSafelyLastSession).Flag();
    if (!safely) reportUnexpectExit(low_memory);
  }
  if (isEnabled()) {
    NettleLog(LogLevel::kDebug, "reset unexpected exit status");
    store.batchSave({{BghPersistentApplicationExitedSafelyLastSession, StoreValue(false)},
                     {BghPersistentApplicationReceivedMemeoryWarningLastSession, StoreValue(false)}},
                    true);
    // On the disk at once: a run that is killed right after its start must still count as not left safely.
    store.flush();
  }
}

void BghUnexpectedExitManager::reportUnexpectExit(bool lowMemory) {
  if (did_report_.exchange(true)) return;
  NettleLog(LogLevel::kInfo, "SIGKILL detected for previous session");
  std::string reason = "The application did not terminate cleanly but no crash occured.";
  if (lowMemory) reason += "\nThe application received at least one Low Memory Warning.";
  BghCrashUserException exception =
      BghCrashUserException::exceptionWithCategory(BghCrashUserException::kCocoa, "SIGKILL");
  exception.reason = reason;
  if (BghMemoryMonitorManager::sharedManager().isEnabled()) {
    const std::string memory = BghDataManager::sharedManager().fetchStringForKey(BghPersistentAppMemoryInfo);
    if (!memory.empty()) exception.extraInfo = {{BghPersistentAppMemoryInfo, memory}};
  }
  // The exception is copied into the thread, as this function returns well before the five seconds
  // are over.
  std::thread([exception] {
    std::this_thread::sleep_for(kReportDelay);
    BghCrashUserExceptionHandler::reportUserException(exception);
  }).detach();
}

}  // namespace nettle
