#include "lite/NettleCocoa/Modules/BlockMonitor/runloop_monitor.h"

#include "lite/NettleCocoa/LogicManager/abstract_logic.h"
#include "lite/NettleCocoa/LogicManager/crash_logic.h"
#include "lite/NettleCocoa/Modules/CrashHandler/crash_manager.h"
#include "lite/NettleCocoa/Modules/CrashHandler/crash_reporter.h"
#include "lite/NettleCocoa/Utility/helper.h"
#include "lite/NettleCocoa/constants.h"
#include "lite/NettleCocoa/sdk_manager.h"

namespace nettle {
namespace {

constexpr double kLeastConfiguredMs = 199, kMostConfiguredMs = 10000;

int64_t MonotonicNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

BghMainRunloopMonitorManager& BghMainRunloopMonitorManager::sharedManager() {
  static BghMainRunloopMonitorManager* manager = new BghMainRunloopMonitorManager;
  return *manager;
}

BghMainRunloopMonitorManager::BghMainRunloopMonitorManager() : BghAbstractModule("BghMainRunloopMonitorManager") {
  updateStrategy(BghDataManager::sharedManager().fetchValueForKey(BghPersistentStrategy).As<BghQorraStrategy>().get());
  if (const BghSDKConfig* config = BghSDKManager::sharedManager().configuration()) {
    const double configured = config->monitorTimeout * 1000;
    if (configured > kLeastConfiguredMs && configured < kMostConfiguredMs) threshold_ms_ = configured;
  }
}

void BghMainRunloopMonitorManager::setRunloopTimeoutThreshold(double ms) {
  // A threshold of nothing would report every sample.
  if (ms > 0) threshold_ms_ = ms;
}

bool BghMainRunloopMonitorManager::enableModule() {
  if (isEnabled()) return true;
  setJobFinished(false);
  BghDataManager::sharedManager().addSubscriber(this, BghPersistentStrategy);
  start();
  sendPendingData();
  setEnable(true);
  setJobFinished(true);
  return true;
}

bool BghMainRunloopMonitorManager::disableModule() {
  if (isEnabled()) {
    setJobFinished(false);
    const std::string key = BghPersistentStrategy;
    BghDataManager::sharedManager().removeSubscriber(this, &key);
    stop();
    setEnable(false);
    setJobFinished(true);
  }
  return true;
}

void BghMainRunloopMonitorManager::start() {
  observing_ = true;
  const std::lock_guard lock(thread_lock_);
  if (thread_.joinable()) {
    NettleLog(LogLevel::kError, "_monitorThread has exist!");
    return;
  }
  canceled_ = false;
  thread_ = std::thread([this] {
    pthread_setname_np(pthread_self(), "MainRunloopMoni");
    MonitorLoop();
  });
}

void BghMainRunloopMonitorManager::stop() {
  std::thread ending;
  {
    const std::lock_guard lock(thread_lock_);
    if (!thread_.joinable()) {
      NettleLog(LogLevel::kError, "_monitorThread has exist!");
    }
    canceled_ = true;
    observing_ = false;
    ending = std::move(thread_);
  }
  semaphore_.release();
  if (ending.joinable()) ending.join();
}

void BghMainRunloopMonitorManager::BghMainRunloopObserverCallback(uint64_t activity) {
  BghMainRunloopMonitorManager& manager = sharedManager();
  if (!manager.observing_) return;
  manager.activity_ = activity;
  // Waiting ends whatever event was in dispatch: a modal loop inside one waits too.
  if (activity == kRunloopBeforeWaiting) manager.event_start_ns_ = 0;
  manager.semaphore_.release();
}

void BghMainRunloopMonitorManager::eventBegan() { sharedManager().event_start_ns_ = MonotonicNs(); }
void BghMainRunloopMonitorManager::eventEnded() { sharedManager().event_start_ns_ = 0; }

bool BghMainRunloopMonitorManager::check() {
  const uint64_t activity = activity_;
  const double threshold = threshold_ms_;
  if ((activity == kRunloopAfterWaiting || activity == kRunloopBeforeSources) && duration_ms_ >= threshold) {
    NettleLog(LogLevel::kInfo, "check runloop time out %f vs %f", threshold, duration_ms_);
    return true;
  }
  const int64_t started = event_start_ns_;
  if (started == 0) return false;
  const double elapsed_ms = static_cast<double>(MonotonicNs() - started) / 1e6;
  if (elapsed_ms > threshold) {
    NettleLog(LogLevel::kInfo, "check event time out %f vs %f", threshold, elapsed_ms);
    return true;
  }
  return false;
}

void BghMainRunloopMonitorManager::MonitorLoop() {
  while (!canceled_) {
    if (semaphore_.try_acquire_for(kSampleInterval)) {
      duration_ms_ = 0;
      continue;
    }
    if (!observing_) break;
    duration_ms_ += static_cast<double>(kSampleInterval.count());
    if (check()) {
      if (BghCrashReporter::sharedReporter().hasCrashIncident()) {
        NettleLog(LogLevel::kDebug, "hasCrashIncident!");
        break;
      }
      NettleLog(LogLevel::kInfo, "Block, get callStack");
      const std::vector<uint64_t> addresses = BghCrashReporter::sharedReporter().mainThreadCallStackReturnAddresses();
      if (addresses.empty()) {
        NettleLog(LogLevel::kError, "Failed to dump call stack in main runloop monitor thread");
        continue;
      }
      std::string joined;
      for (const uint64_t address : addresses) joined += (joined.empty() ? "" : "\n") + std::to_string(address);
      if (joined != last_stall_) {
        last_stall_ = joined;
        dumpAllThreadCallStackSymbols();
      }
    } else if (activity_ != kRunloopBeforeSources && activity_ != kRunloopAfterWaiting) {
      duration_ms_ = 0;
    }
  }
}

void BghMainRunloopMonitorManager::dumpAllThreadCallStackSymbols() {
  if (dumping_.exchange(true)) return;
  NettleLog(LogLevel::kInfo, "Start dump all thread call stack");
  setJobFinished(false);
  const std::unique_ptr<BghCrashReport> report = BghCrashReporter::sharedReporter().allThreadCallStackSymbols();
  if (auto record = packageModelFromCrashReport(report.get())) {
    NettleLog(LogLevel::kDebug, "Add BghBlockLogic");
    BghLogicManager::sharedManager().addLogic(std::make_shared<BghBlockLogic>(std::move(record)));
  }
  dumping_ = false;
  setJobFinished(true);
}

std::shared_ptr<BghExceptionUpload> BghMainRunloopMonitorManager::packageModelFromCrashReport(
    const BghCrashReport* report) {
  if (!report) return nullptr;
  auto record = std::make_shared<BghExceptionUpload>();
  record->type = BghCrashTypeBlockNormal;
  record->crashTime = static_cast<int64_t>(report->crashedTime);
  record->expName = "NotSmoothFrameException";
  record->expMessage = "There are some notsmooth frames in the main thread";
  record->expAddr = "0";
  record->expuid = BghHelper::generateUUID();
  record->allStacks.emplace();
  record->libInfos.emplace();
  const bool symbols = BghCrashManager::sharedManager().isSymbolicationOnDeviceEnabled();
  for (const auto& thread : report->threads) {
    (*record->allStacks)[std::to_string(thread->index) + thread->name] =
        BghHelper::joinLines(symbols ? thread->callStackSymbols() : thread->callStack());
  }
  NettleLog(LogLevel::kError, "kyte_allStacks count: %d", static_cast<int>(record->allStacks->size()));
  if (!report->threads.empty()) {
    record->crashThread = std::to_string(report->threads.front()->index);
    record->callStack = BghHelper::joinLines(report->threads.front()->callStackSymbols());
  }
  for (const BghBinaryImage& image : report->images) {
    auto info = std::make_shared<BghAppInfo>();
    info->name = image.name;
    info->UUID = image.uuid;
    info->arch = image.arch;
    char base[24];
    std::snprintf(base, sizeof base, "%p", reinterpret_cast<void*>(image.baseAddress));
    info->baseAddr = base;
    info->valueMap = StringMap{{BghPropertyAppInfoEndAddr, BghBinaryImage::formatAddress(image.endAddress)}};
    record->libInfos->push_back(std::move(info));
  }
  return record;
}

void BghMainRunloopMonitorManager::sendPendingData() {
  std::thread([] {
    std::this_thread::sleep_for(kPendingSendDelay);
    NettleLog(LogLevel::kInfo, "Send pending data");
    BghLogicManager::sharedManager().addLogic(std::make_shared<BghBlockLogic>());
  }).detach();
}

void BghMainRunloopMonitorManager::dataManagerNotifyValue(const StoreValue& value, const std::string& key) {
  if (key != BghPersistentStrategy || !isEnabled()) return;
  if (const auto strategy = value.As<BghQorraStrategy>()) updateStrategy(strategy.get());
}

void BghMainRunloopMonitorManager::updateStrategy(const BghQorraStrategy* strategy) {
  setJobFinished(false);
  if (strategy && strategy->valueMap && !strategy->valueMap->empty()) {
    if (const auto b3 = strategy->ValueNumber("B3")) setRunloopTimeoutThreshold(static_cast<double>(*b3));
    const std::pair<const char*, void (BghMainRunloopMonitorManager::*)(int64_t)> kCounts[] = {
        {"B4", &BghMainRunloopMonitorManager::setRunloopCPURatioThreshold},
        {"B9", &BghMainRunloopMonitorManager::setRunloopReportCountForWiFi},
        {"B10", &BghMainRunloopMonitorManager::setRunloopReportTrafficForWiFi},
        {"B7", &BghMainRunloopMonitorManager::setRunloopReportCountForCellular},
        {"B8", &BghMainRunloopMonitorManager::setRunloopReportTrafficForCellular},
    };
    for (const auto& [key, set] : kCounts) {
      if (const auto value = strategy->ValueNumber(key)) (this->*set)(*value);
    }
  }
  setJobFinished(true);
}

}  // namespace nettle
