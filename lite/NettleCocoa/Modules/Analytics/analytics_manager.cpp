#include "lite/NettleCocoa/Modules/Analytics/analytics_manager.h"

#include <algorithm>
#include <future>
#include <thread>

#include "lite/NettleCocoa/Modules/Analytics/environment_info.h"
#include "lite/NettleCocoa/Modules/notification_center.h"
#include "lite/NettleCocoa/Utility/bundle.h"
#include "lite/NettleCocoa/Utility/device.h"
#include "lite/NettleCocoa/Utility/helper.h"
#include "lite/NettleCocoa/Utility/user_defaults.h"
#include "lite/NettleCocoa/constants.h"

namespace nettle {
namespace {

constexpr char kActiveKey[] = "com.quillon.nettle.activetimeKey";
constexpr char kInactiveKey[] = "com.quillon.nettle.inactivetimeKey";

int64_t Stored(const char* key) { return BghDataManager::sharedManager().fetchValueForKey(key).Integer().value_or(0); }

// A summary's identity in the store: its session and start.
std::string IdentityOf(const BghSummaryInfo& summary) {
  return summary.sessionId + "/" + std::to_string(summary.startTime) + "/" + std::to_string(summary.startType);
}

}  // namespace

BghAnalyticsManager& BghAnalyticsManager::sharedManager() {
  static BghAnalyticsManager* manager = new BghAnalyticsManager;
  return *manager;
}

int64_t BghAnalyticsManager::launchTimestamp() {
  if (!launch_) launch_ = Stored(NettleLaunchTimeArchiveKey);
  return launch_;
}
int64_t BghAnalyticsManager::activeTimestamp() {
  if (!active_) active_ = Stored(kActiveKey);
  return active_;
}
int64_t BghAnalyticsManager::inActiveTimestamp() {
  if (!inactive_) inactive_ = Stored(kInactiveKey);
  return inactive_;
}

void BghAnalyticsManager::setLaunchTimestamp(int64_t milliseconds) {
  launch_ = milliseconds;
  if (milliseconds) BghDataManager::sharedManager().persistValue(NettleLaunchTimeArchiveKey, StoreValue(milliseconds));
}

void BghAnalyticsManager::setActiveTimestamp(int64_t milliseconds) {
  active_ = milliseconds;
  if (milliseconds) BghDataManager::sharedManager().persistValue(kActiveKey, StoreValue(milliseconds));
  setInActiveTimestamp(0);
}

void BghAnalyticsManager::setInActiveTimestamp(int64_t milliseconds) {
  if (inactive_ == milliseconds && milliseconds != 0) return;
  inactive_ = milliseconds;
  BghDataManager::sharedManager().persistValue(kInactiveKey, StoreValue(milliseconds));
}

bool BghAnalyticsManager::enableModule() {
  if (isEnabled()) return true;
  setJobFinished(false);
  if (!observing_.exchange(true)) {
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(this, NettleApplicationLifecycleChangedNotification, [this] { receivedEventNotification(); });
    center.addObserver(this, NettleCrashedNotification, [this] { applicationDidCrashed(); });
  }
  if (BghBundle::currentBundle().isVersionChanged()) {
    BghDataManager::sharedManager().deleteFileWithKey(BghPersistentUserInfoFileName, BghPersistenceTypeAnalytics);
  }
  const int64_t now = BghHelper::currentTimeStamp();
  setLaunchTimestamp(now);
  setEnable(true);
  cold_start_ = true;
  in_progress_ = true;
  setActiveTimestamp(now);
  recordEvent();
  setJobFinished(true);
  return true;
}

bool BghAnalyticsManager::disableModule() {
  if (isEnabled()) {
    NotificationCenter::defaultCenter().removeObserver(this, NettleApplicationLifecycleChangedNotification);
    observing_ = false;
    setEnable(false);
  }
  return true;
}

void BghAnalyticsManager::receivedEventNotification() {
  switch (BghEnvironmentInfo::sharedInfo().lastEvent()) {
    case kDidEnterBackground:
      in_progress_ = false;
      cold_start_ = false;
      break;
    case kDidBecomeActive:
      if (in_progress_.exchange(true)) break;
      recordPrevUseTime();
      setActiveTimestamp(BghHelper::currentTimeStamp());
      recordEvent();
      break;
    case kWillResignActive:
      setInActiveTimestamp(BghHelper::currentTimeStamp());
      in_progress_ = false;
      cold_start_ = false;
      break;
    case kWillTerminate:
      in_progress_ = false;
      cold_start_ = false;
      (void)UserDefaults().Set(BghPersistentExitedOnStartUpLimitKey, 0);
      break;
    default:
      break;
  }
}

void BghAnalyticsManager::applicationDidCrashed() {
  setInActiveTimestamp(BghHelper::currentTimeStamp());
  BghDataManager::sharedManager().saveValue(BghTemporaryValueLastSessionUseInfo, StoreValue(lastSessionUseInfo()));
}

void BghAnalyticsManager::recordPrevUseTime() {
  previous_active_ = previous_inactive_ = previous_used_ = 0;
  const int64_t active = activeTimestamp(), inactive = inActiveTimestamp();
  if (!active || !inactive) return;
  if (active < inactive) {
    previous_active_ = active;
    previous_inactive_ = inactive;
    previous_used_ = inactive - active;
    crashed_last_session_ =
        BghDataManager::sharedManager().fetchValueForKey(BghPersistentApplicationCrashedLastSession).Flag();
  }
}

StringMap BghAnalyticsManager::lastSessionUseInfo() const {
  if (!previous_active_ || !previous_inactive_ || !previous_used_) return {};
  const int64_t delta = Stored(BghPersistentTimeDelta);
  const std::string start = std::to_string(delta + previous_active_);
  return {{BghPropertyPrevStartTime, start},
          {BghPropertyPrevEndTime, std::to_string(delta + previous_inactive_)},
          {BghPropertyPrevUsedTime, std::to_string(previous_used_)},
          {BghPropertyPrevSessionId, start},
          {BghPropertyCrashedLastSession, crashed_last_session_ ? "1" : "0"}};
}

std::shared_ptr<BghSummaryInfo> BghAnalyticsManager::createSummaryInfo() {
  const auto strategy = BghDataManager::sharedManager().fetchValueForKey(BghPersistentStrategy).As<BghQorraStrategy>();
  if (!(strategy && strategy->enableUserInfo) && !cold_start_) {
    NettleLog(LogLevel::kDebug, "AppLifacycleManager | will not record start events because Reporter is disabled");
    return nullptr;
  }
  BghDataManager& store = BghDataManager::sharedManager();
  auto summary = std::make_shared<BghSummaryInfo>();
  summary->startType = cold_start_ ? 1 : 2;
  summary->coldStart = cold_start_;
  summary->startTime = BghHelper::fixedTimestamp(activeTimestamp());
  summary->sessionId = std::to_string(summary->startTime);
  store.saveValue(BghTemporaryValueSessionID, summary->sessionId);
  const std::string user = store.fetchStringForKey(BghTemporaryValueUserId);
  summary->userId = user.empty() ? "Unknown" : user;
  summary->gatewayIp = store.fetchStringForKey(BghPersistentGatewayIP);
  summary->proceName = BghBundle::currentBundle().processName();
  summary->valueMap = lastSessionUseInfo();
  return summary;
}

void BghAnalyticsManager::recordEvent() {
  // Built now, so that the session id is in place for any record that follows at once.
  std::shared_ptr<BghSummaryInfo> summary = createSummaryInfo();
  if (!summary) return;
  NettleLog(LogLevel::kDebug, "\nNettleAppLifacycleManager | %s will start logic with info : %s\n",
            summary->coldStart ? "C" : "H", summary->description().c_str());
  BghLogicManager::sharedManager().addLogic(std::make_shared<BghAnalyticsLogic>(std::move(summary)));
}

std::shared_ptr<BghUserInfoPackage> BghAnalyticsLogic::StoredPackage() {
  std::shared_ptr<BghUserInfoPackage> package;
  if (const auto stored = BghDataManager::sharedManager().fetchObjWithKey(persistFileKey(), persistType())) {
    package = stored->As<BghUserInfoPackage>();
  }
  if (!package) {
    package = std::make_shared<BghUserInfoPackage>();
    package->type = 1;
  }
  if (!package->list) package->list.emplace();
  auto& list = *package->list;
  std::erase(list, nullptr);
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a->startTime < b->startTime; });
  if (list.size() > kMostStoredRecords) list.erase(list.begin(), list.end() - kMostStoredRecords);
  return package;
}

std::shared_ptr<BghKyteObject> BghAnalyticsLogic::kyteModel() {
  if (package_) return package_;
  package_ = StoredPackage();
  if (summaryInfo) {
    package_->type = summaryInfo->startType;
    package_->list->push_back(summaryInfo);
  }
  BghDevice& device = BghDevice::currentDevice();
  BghBundle& bundle = BghBundle::currentBundle();
  package_->deviceId = device.deviceIdentifier();
  package_->proceName = bundle.processName();
  package_->valueMap = StringMap{
      {BghPropertyDiskSize, BghDevice::totalDiskSpace()},
      {BghPropertyMemorySize, BghDevice::totalMemeory()},
      {BghPropertyCpuType, device.cpuArch()},
      {BghPropertyOSVER, device.fullSystemVersion()},
      {BghPropertyPRODVER, bundle.fullBundleVersion()},
      {BghPropertyIsAppStore, "1"},
      {BghPropertyComponentInfos, BghHelper::componentInfos()},
      {BghPropertyCIUUID, bundle.ciUUID()},
  };
  for (const auto& summary : *package_->list) sent_.insert(IdentityOf(*summary));
  return package_;
}

bool BghAnalyticsLogic::shouldUpload() {
  if (!summaryInfo || summaryInfo->coldStart) return true;
  BghDataManager& store = BghDataManager::sharedManager();
  const int64_t count = store.fetchValueForKey(BghPersistentEventRecordCount).Integer().value_or(0);
  const int64_t interval = store.fetchValueForKey(BghPersistentEventTimeInterval).Integer().value_or(0);
  if (package_ && static_cast<int64_t>(package_->list->size()) >= count) return true;
  const StoreValue launched = store.fetchValueForKey(NettleLaunchTimeArchiveKey);
  return launched.IsNumber() && BghHelper::currentTimeStamp() - launched.Integer().value_or(0) >= interval * 1000;
}

void BghAnalyticsLogic::removeSentRecords() {
  const std::shared_ptr<BghUserInfoPackage> stored = StoredPackage();
  std::erase_if(*stored->list, [&](const auto& summary) { return sent_.count(IdentityOf(*summary)) > 0; });
  if (stored->list->empty()) {
    BghDataManager::sharedManager().deleteFileWithKey(persistFileKey(), persistType());
    return;
  }
  std::promise<void> written;
  BghDataManager::sharedManager().persistObj(StoreValue(std::static_pointer_cast<BghKyteObject>(stored)), persistType(),
                                             false, [&](const std::string&, bool) { written.set_value(); });
  written.get_future().wait();
}

void BghAnalyticsLogic::persistentSuccessed(bool success) {
  if (!success) NettleLog(LogLevel::kError, "Persistent analytics data failed");
}

void BghAnalyticsLogic::reportSuccessed(bool success) {
  if (success) {
    NettleLog(LogLevel::kInfo, "Report analytics data successed");
  } else {
    NettleLog(LogLevel::kError, "Report analytics data failed");
  }
}

}  // namespace nettle
