#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <mutex>

#include "lite/NettleCocoa/KyteProtocol/Models/records.h"
#include "lite/NettleCocoa/LogicManager/abstract_logic.h"
#include "lite/NettleCocoa/Networking/http_request.h"
#include "lite/NettleCocoa/constants.h"

namespace nettle {

// Persists a record, posts it to the crash-report server, checks and applies the reply, and on acceptance removes
// what it sent from the store. A record that is not accepted stays stored for a later upload.
class BghCommonUploadLogic : public BghAbstractLogic {
 public:
  // The record to store and send; built on first use and kept.
  virtual std::shared_ptr<BghKyteObject> kyteModel() = 0;
  virtual bool shouldPersist() { return true; }
  virtual bool shouldUpload() { return true; }
  virtual void persistentSuccessed(bool) {}
  virtual void reportSuccessed(bool) {}
  virtual const StringMap* requestReservedInfo() { return nullptr; }
  virtual std::string requestUrlString() { return QorraTLSRequestUrl(); }
  virtual std::map<std::string, std::string> httpHeaderField();

  void handleResponse(const platform::net::HttpResponse& response);
  void handleResponseData(ByteView body);
  static void baseStrategyRequest(const BghResponsePkg& package);

  // The longest silence of the server that an upload waits out.
  std::chrono::milliseconds idleTimeout{std::chrono::seconds(120)};
  // The file name, once stored.
  const std::string& persistedFileName() const { return file_name_; }

 protected:
  void main() override;
  // After an accepted upload, under the store lock of `persistFileKey`. The base deletes the stored file; packages
  // that gather records remove only those that this upload carried.
  virtual void removeSentRecords();
  // The lock that makes reading, extending and writing one stored package a single step.
  static std::mutex& StoreLock(const std::string& key);

 private:
  bool Persist(const std::shared_ptr<BghKyteObject>& model);
  void Upload(const std::shared_ptr<BghKyteObject>& model);
  void Accepted();

  std::string file_name_;
};

}  // namespace nettle
