/*
 * Installs and removes crash capture, and turns the shared crash report into an upload record.
 * Starting capture also starts a detached thread that sends pending reports after a delay. When a
 * crash is flagged, the reporter first calls didCrashAccidentHappened, which stores the fact on
 * disk, and later willSendCrashReport, which builds the record and runs its upload as emergency
 * logic. Start, stop and the handler check share one lock around the installed flags; the crash
 * callbacks do not take it, so they never wait for a thread that holds it.
 */
#include "lite/NettleCocoa/Modules/CrashHandler/crash_manager.h"

#include <thread>

#include "lite/NettleCocoa/LogicManager/crash_logic.h"
#include "lite/NettleCocoa/Modules/Analytics/environment_info.h"
#include "lite/NettleCocoa/Modules/Logger/logger.h"
#include "lite/NettleCocoa/Modules/notification_center.h"
#include "lite/NettleCocoa/Utility/helper.h"
#include "lite/NettleCocoa/sdk_manager.h"

namespace nettle {
namespace {

// The live upload must leave time for the crashing thread to end the process within its limit.
constexpr auto kLiveUploadSilence = std::chrono::milliseconds(3000);

}  // namespace

BghCrashManager& BghCrashManager::sharedManager() {
  // Allocated once and never deleted, so that the detached sender and the reporter thread can
  // still use it while the process exits.
  static BghCrashManager* manager = new BghCrashManager;
  return *manager;
}

bool BghCrashManager::enableModule() {
  if (isEnabled()) return true;
  setJobFinished(false);
  startManager();
  // Set only after startManager has returned: until then protectHandler sees a disabled module and
  // leaves the handlers alone.
  setEnable(true);
  setJobFinished(true);
  return true;
}

bool BghCrashManager::disableModule() {
  if (isEnabled()) {
    stopManager();
    setEnable(false);
  }
  return true;
}

void BghCrashManager::startManager() {
  const std::lock_guard lock(lock_);
  if (installed_) return;
  NettleLog(LogLevel::kInfo, "start manager");
  BghCrashReporter& reporter = BghCrashReporter::sharedReporter();
  // The delegate comes before the handlers. A crash caught without one would be neither marked on
  // disk nor sent, since the reporter skips a null delegate.
  reporter.setDelegate(this);
  // Installed again after a stop: capture comes back whenever the module is enabled.
  reporter.enableCrashReporter();
  sendPendingCrashReport();
  if (!observer_registered_) {
    observer_registered_ = true;
    NotificationCenter::defaultCenter().addObserver(this, NettleApplicationLifecycleChangedNotification,
                                                    [this] { receivedEventNotification(); });
  }
  installed_ = true;
}

void BghCrashManager::stopManager() {
  const std::lock_guard lock(lock_);
  if (!installed_) return;
  BghCrashReporter::sharedReporter().disableCrashReporter();
  if (observer_registered_) {
    NotificationCenter::defaultCenter().removeObserver(this);
    observer_registered_ = false;
  }
  installed_ = false;
}

void BghCrashManager::setExcludeModuleFilter(std::vector<std::string> filter) {
  BghCrashReporter::sharedReporter().setCallStackSymbolExcludeFilter(std::move(filter));
}

void BghCrashManager::didCrashAccidentHappened() {
  // Never reset. From here on protectHandler no longer checks the handlers, so a lifecycle event
  // cannot change them while the crash is being reported.
  did_crashed_ = true;
  BghDataManager& store = BghDataManager::sharedManager();
  store.persistValue(BghPersistentApplicationCrashedLastSession, StoreValue(true));
  // On the disk before anything else of the crash is tried.
  store.flush();
  NotificationCenter::defaultCenter().post(NettleCrashedNotification);
  BghLogger::setLogUrgentMode(true);
}

void BghCrashManager::willSendCrashReport() { sendLiveCrashReport(); }

void BghCrashManager::sendLiveCrashReport() {
  // Reads the shared report, so this must run after HandleCrashScene has filled it.
  auto logic = std::make_shared<BghCrashLogic>(generateExceptionUploadPackage());
  logic->isCrashed = true;
  logic->idleTimeout = std::chrono::duration_cast<std::chrono::milliseconds>(kLiveUploadSilence);
  BghLogicManager::sharedManager().executeEmergencyLogic(logic);
}

bool BghCrashManager::isSymbolicationOnDeviceEnabled() const {
  const BghSDKConfig* config = BghSDKManager::sharedManager().configuration();
  // Without a configuration, symbols are on.
  return !config || config->symbolicateInProcessEnable;
}

// Copies the shared report into a new record. Thread stacks and images are set only when the
// report has some; otherwise those fields stay unset.
std::shared_ptr<BghExceptionUpload> BghCrashManager::generateExceptionUploadPackage() {
  BghCrashReport& report = BghCrashReport::sharedReport();
  const bool symbols = isSymbolicationOnDeviceEnabled();
  auto record = std::make_shared<BghExceptionUpload>();
  record->type = report.crashCategory;
  record->crashTime = static_cast<int64_t>(report.crashedTime);
  record->expName = report.crashName;
  record->expMessage = report.crashReason;
  record->expAddr = report.faultAddress;
  if (!report.threads.empty()) {
    StringMap stacks;
    for (const auto& thread : report.threads) {
      // Index and name are joined without a blank here: thread 12 named "worker" has the key
      // "12worker", while crashThread below reads "12 worker".
      stacks[std::to_string(thread->index) + thread->name] =
          BghHelper::joinLines(symbols ? thread->callStackSymbols() : thread->callStack());
    }
    record->allStacks = std::move(stacks);
  }
  if (!report.images.empty()) {
    std::vector<std::shared_ptr<BghAppInfo>> images;
    for (const BghBinaryImage& image : report.images) {
      auto info = std::make_shared<BghAppInfo>();
      info->name = image.name;
      info->arch = image.arch;
      info->UUID = image.uuid;
      info->baseAddr = BghBinaryImage::formatAddress(image.baseAddress);
      info->valueMap = StringMap{{BghPropertyAppInfoEndAddr, BghBinaryImage::formatAddress(image.endAddress)}};
      images.push_back(std::move(info));
    }
    record->libInfos = std::move(images);
  }
  if (const auto& crashed = report.crashedThread) {
    record->crashThread = std::to_string(crashed->index) + " " + crashed->name;
    std::string stack;
    // An uncaught exception is shown by the stack of its throw, as that tells more than the place
    // where the process was ended. The thread's own stack serves for signals and when the first
    // text is empty.
    if (report.crashType == 1) stack = BghHelper::joinLines(crashed->exceptionCallStackSymbols());
    if (stack.empty()) stack = BghHelper::joinLines(symbols ? crashed->callStackSymbols() : crashed->callStack());
    record->callStack = std::move(stack);
  }
  // The report keeps its identifier after the first call, so a second package made from it carries
  // the same one.
  record->expuid = report.identifier();
  record->valueMap = StringMap{{BghPropertyTHREAD_STATES, report.threadState()}};
  return record;
}

void BghCrashManager::sendPendingCrashReport() {
  // Sleeping on a thread of its own keeps startManager, which holds the lock during this call,
  // from blocking for the delay. The lambda captures nothing and finds the manager through
  // sharedManager.
  std::thread([] {
    std::this_thread::sleep_for(kPendingSendDelay);
    sharedManager().sendCrashReport(nullptr);
  }).detach();
}

// Null comes from sendPendingCrashReport, which has no new crash to add; the logic is then not
// marked as crashed.
void BghCrashManager::sendCrashReport(std::shared_ptr<BghExceptionUpload> record) {
  auto logic = std::make_shared<BghCrashLogic>(record);
  if (record) logic->isCrashed = true;
  BghLogicManager::sharedManager().addLogic(logic);
}

void BghCrashManager::receivedEventNotification() {
  const int64_t event = BghEnvironmentInfo::sharedInfo().lastEvent();
  if (event == kDidEnterBackground || event == kWillEnterForeground) protectHandler();
}

void BghCrashManager::protectHandler() {
  if (isEnabled() && !did_crashed_) {
    // Keeps the check, which may install handlers again, from running in the middle of a start or
    // stop.
    const std::lock_guard lock(lock_);
    BghCrashReporter::sharedReporter().detectiveCrashReporterRunning();
  } else {
    NettleLog(LogLevel::kDebug, "crash enable state not enable , stop signal timer check.");
  }
}

}  // namespace nettle
