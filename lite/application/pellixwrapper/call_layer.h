#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

namespace Json {
class Value;
}

// Runs once, on the main thread. The result counts only with code 0.
template <class T>
using JorumValueCallBackV4 = std::function<void(int code, const std::string& text, const T& result)>;

// The operations of the messaging channel, for the whole process. Main thread. An operation that cannot start
// completes inside the call.
class CRealJorumIntImplForZuz {
 public:
  enum Error : int { kParseFailed = 6001, kBadQualityReply = 6002, kNotInitialised = 6013, kNotReady = 6014 };

  struct IdPair {
    uint64_t tinyId = 0;
    std::string userId;
  };
  using IdsCallBack = JorumValueCallBackV4<std::vector<IdPair>>;
  using BytesCallBack = JorumValueCallBackV4<std::string>;

  static constexpr uint64_t kTimeoutMs = 5000;

  static CRealJorumIntImplForZuz* get();

  // For each login. The tiny id has to be fetched anew.
  void RealJorumIntManagerInit(uint64_t userId, uint32_t appId);
  // Tells whether the layer is ready.
  void JorumIntManagerInit(const BytesCallBack& done) const;
  void JorumIntManagerUnInit(const BytesCallBack& done);
  bool ready() const { return ready_; }
  uint64_t tiny_id() const;

  // 1 is a test environment.
  void SetPARLOEnvType(int type) { environment_ = type; }
  int GetPARLOEnvType() const { return environment_; }
  void SetLogFileDir(const QString& folder) { log_folder_ = folder; }
  void GetPARLOLogSettings(bool& toConsole, bool& toFile, std::string& folder) const;

  void UserIdToTinyId(const std::vector<std::string>& userIds, IdsCallBack done);
  void TinyIdToUserId(const std::vector<uint64_t>& tinyIds, IdsCallBack done);
  // With code 0, tiny_id() is known.
  void FetchSelfTinyId(std::function<void(int code)> done, int retries);

  void Request(const std::string& command, const std::string& body, BytesCallBack done,
               uint64_t timeoutMs = kTimeoutMs);
  void MultiVideoApp(const std::string& body, BytesCallBack done);
  void MultiVideoInfo(const std::string& body, BytesCallBack done);
  void RequestQualityReport(int type, const std::string& content, BytesCallBack done);

 private:
  void Operate(const Json::Value& request, JorumValueCallBackV4<Json::Value> done);
  void ConvertIds(const std::string& direction, const Json::Value& ids, IdsCallBack done);
  void Relay(const char* command, const std::string& body, BytesCallBack done);

  uint64_t tiny_id_ = 0;
  uint64_t user_id_ = 0;
  uint32_t app_id_ = 0;
  bool ready_ = false;
  int environment_ = 0;
  QString log_folder_;
};
