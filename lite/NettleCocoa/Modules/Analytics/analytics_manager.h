#pragma once

#include <atomic>
#include <memory>
#include <set>

#include "lite/NettleCocoa/KyteProtocol/Models/records.h"
#include "lite/NettleCocoa/LogicManager/common_upload_logic.h"
#include "lite/NettleCocoa/Modules/abstract_module.h"

namespace nettle {

// Counts launches and returns to the foreground: each makes a summary record, gathered in one stored package that
// goes out (command 641) at once for a launch, and otherwise when enough records or enough time have come together.
class BghAnalyticsManager : public BghAbstractModule {
 public:
  static BghAnalyticsManager& sharedManager();

  bool enableModule() override;
  bool disableModule() override;
  std::shared_ptr<BghSummaryInfo> createSummaryInfo();
  void recordEvent();
  StringMap lastSessionUseInfo() const;

  int64_t launchTimestamp();
  int64_t activeTimestamp();
  int64_t inActiveTimestamp();
  void setLaunchTimestamp(int64_t milliseconds);
  void setActiveTimestamp(int64_t milliseconds);
  void setInActiveTimestamp(int64_t milliseconds);

 private:
  BghAnalyticsManager() : BghAbstractModule("BghAnalyticsManager") {}
  void receivedEventNotification();
  void applicationDidCrashed();
  void recordPrevUseTime();

  std::atomic<int64_t> launch_ = 0, active_ = 0, inactive_ = 0;
  std::atomic<bool> cold_start_ = true, in_progress_ = false, crashed_last_session_ = false;
  std::atomic<int64_t> previous_active_ = 0, previous_inactive_ = 0, previous_used_ = 0;
  std::atomic<bool> observing_ = false;
};

class BghAnalyticsLogic : public BghCommonUploadLogic {
 public:
  static constexpr size_t kMostStoredRecords = 50;
  explicit BghAnalyticsLogic(std::shared_ptr<BghSummaryInfo> summary) : summaryInfo(std::move(summary)) {
    shouldRetry = false;
  }

  std::shared_ptr<BghKyteObject> kyteModel() override;
  std::string persistFileKey() const override { return BghPersistentUserInfoFileName; }
  BghPersistenceType persistType() const override { return BghPersistenceTypeAnalytics; }
  std::string kyteCMDString() const override { return "641"; }
  std::string description() const override { return "BghAnalyticsLogic"; }
  bool shouldUpload() override;
  void persistentSuccessed(bool success) override;
  void reportSuccessed(bool success) override;

  std::shared_ptr<BghSummaryInfo> summaryInfo;

 protected:
  void removeSentRecords() override;

 private:
  std::shared_ptr<BghUserInfoPackage> StoredPackage();
  std::shared_ptr<BghUserInfoPackage> package_;
  std::set<std::string> sent_;
};

}  // namespace nettle
