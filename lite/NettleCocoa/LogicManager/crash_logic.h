#pragma once

#include <set>

#include "lite/NettleCocoa/LogicManager/common_upload_logic.h"

namespace nettle {

// Adds an exception record to the package of those still stored, stores it and uploads it under command 631.
// Without a record it uploads what is stored.
class BghCrashLogic : public BghCommonUploadLogic {
 public:
  static constexpr size_t kMostStoredRecords = 20;

  explicit BghCrashLogic(std::shared_ptr<BghExceptionUpload> record = nullptr) : crashModel(std::move(record)) {}

  std::shared_ptr<BghKyteObject> kyteModel() override;
  std::string persistFileKey() const override { return BghPersistentExceptionUploadFileName; }
  BghPersistenceType persistType() const override { return BghPersistenceTypeCrash; }
  std::string kyteCMDString() const override { return "631"; }
  std::string description() const override { return "BghCrashLogic"; }
  void persistentSuccessed(bool success) override;
  void reportSuccessed(bool success) override;

  // The stored package, oldest first, trimmed to the newest 20.
  std::shared_ptr<BghExceptionUploadPackage> exceptionUploadPackage();
  void addValueMap(StringMap& values);
  void addAttachment(BghExceptionUpload& record);
  std::string generateCrashLog(const BghExceptionUpload& record);

  std::shared_ptr<BghExceptionUpload> crashModel;
  bool isCrashed = false;

 protected:
  void removeSentRecords() override;
  virtual const char* recordKind() const { return "exception"; }

 private:
  std::shared_ptr<BghExceptionUploadPackage> package_;
  std::set<std::string> sent_;
};

// Stall records: a new one is only stored; without one, the stored ones are uploaded.
class BghBlockLogic : public BghCrashLogic {
 public:
  using BghCrashLogic::BghCrashLogic;
  std::string persistFileKey() const override { return BghPersistentBlockExceptionUploadFileName; }
  BghPersistenceType persistType() const override { return BghPersistenceTypeBlock; }
  std::string description() const override { return "BghBlockLogic"; }
  bool shouldUpload() override { return manualUploadTag || !crashModel; }
  bool manualUploadTag = false;

 protected:
  const char* recordKind() const override { return "block"; }
};

}  // namespace nettle
