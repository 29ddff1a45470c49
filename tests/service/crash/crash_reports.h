#pragma once

#include <map>
#include <string>
#include <vector>

#include "tests/service/crash/kyte_document.h"
#include "tests/service/local_service.h"

namespace service {

// The crash-report server: takes the SDK's uploads at POST /analytics/qorrasync, decodes them with a reader of its
// own, keeps the records and answers as told: accept (with a reply package, or "nstat" 7 and no body), refuse,
// hang, and carry a strategy.
class CrashReports {
 public:
  enum class Answer { kPackage, kNoContent, kRefuse, kHang };

  struct Image {
    std::string name, uuid, base, end;
  };
  struct Record {
    std::string type, expName, expMessage, expAddr, crashThread, callStack, expuid, userid, deviceId;
    int64_t crashTime = 0;
    std::map<std::string, std::string> allStacks, valueMap, userMap, attachments;
    std::vector<Image> libInfos;
  };
  struct Summary {
    int64_t startTime = 0;
    int64_t startType = 0;
    std::string userId, sessionId;
    std::map<std::string, std::string> valueMap;
  };
  struct Upload {
    int64_t cmd = 0;
    std::map<std::string, std::string> headers;
    std::string prodId, version, sdkVer, deviceId;
    int64_t strategyTime = 0;
    std::vector<Record> records;
    std::vector<Summary> summaries;
  };

  explicit CrashReports(LocalService& service);

  void SetAnswer(Answer answer);
  // Later replies carry these strategy bytes (deciphered by the client with StrategyKey()).
  void SendStrategy(std::string bytes);
  const std::string& StrategyKey() const { return key_; }

  std::vector<Upload> Received() const;
  // The records of every accepted or refused upload of crash command 631, oldest first.
  std::vector<Record> CrashRecords() const;

  // A strategy document in the server's own writing, before compression and ciphering.
  static std::string StrategyDocument(bool enable, const std::map<std::string, std::string>& values,
                                      int64_t updateTime);

 private:
  Response Take(const Request& request);

  LocalService& service_;
  const std::string key_;
  Answer answer_ = Answer::kPackage;
  std::string strategy_;
  std::vector<Upload> received_;
};

}  // namespace service
