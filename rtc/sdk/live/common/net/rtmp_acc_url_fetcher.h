#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>

#include <json/value.h>
#include "platform/task/runner.h"
#include "platform/task/weak.h"
#include "rtc/mistra_base/http/http_client.h"
#include "rtc/sdk/live/common/loggable.h"

namespace mistra::live {

// Asks the live service's address servers for acceleration addresses of a push or play URL: server addresses that
// reach the same stream faster than the URL's own host. URLs of other services come back as they are. Retries a
// failed query up to seven times, a second apart.
//
// Threads: everything runs on the runner it is given, on which its client is called; HTTP answers are handed over.
class RTMPAccURLFetcher : public Loggable {
 public:
  enum URLType : int32_t { kSRT = 1, kQUIC = 2, kTCP = 3, kDomain = 4 };
  enum ResultCode : int32_t { kSuccess = 0, kFailed = 1, kNotAllowed = 2 };
  enum FetchType : int32_t { kPush = 0, kPlay = 1 };
  enum Strategy : int32_t { kIPv4First = 0, kIPv6First = 1 };
  // A mask of transports: 1 TCP, 2 QUIC, 4 SRT.
  using ChannelType = int32_t;

  struct AccURL {
    std::string url;
    std::optional<std::string> ip;
    std::optional<std::string> port;
    std::optional<URLType> type;

    std::string ToString() const;
  };

  class Client {
   public:
    virtual ~Client() = default;
    // At most once per fetch.
    virtual void OnFetchURLListComplete(ResultCode result, const std::string& message, std::list<AccURL> urls) = 0;
  };

  static std::string ResultCodeToString(int32_t result);
  // Whether the URL is one of the live service's: scheme, host, application and stream with a "vykSecret" query.
  static bool IsValidQuillonCloudURL(const std::string& url);

  RTMPAccURLFetcher(Client* client, platform::task::RunnerPtr runner, bool international, int32_t strategy);
  ~RTMPAccURLFetcher() override;

  // Supersedes a fetch in progress.
  void Fetch(FetchType type, const std::string& url, ChannelType channel_type);

 private:
  void DoHttpRequest();
  HttpClient::Request BuildPushRequest() const;
  HttpClient::Request BuildPlayRequest() const;
  std::string Endpoint(bool push) const;
  void OnRecvData(int64_t request_id, HttpClient::State state, const HttpClient::Response& response);
  void OnHandleData(HttpClient::State state, const HttpClient::Response& response);
  void OnHandlePushResponse(const Json::Value& answer);
  void OnHandlePlayResponse(const Json::Value& answer);
  std::list<AccURL> GetPushURLListFromJson(const Json::Value& answer) const;
  std::list<AccURL> GetPlayURLListFromJson(const Json::Value& answer) const;
  void PrepareRetry();
  void OnCallbackOriginalURL();
  void Complete(ResultCode result, const std::string& message, std::list<AccURL> urls);
  std::list<AccURL> OriginalURL() const { return {AccURL{.url = stream_url_}}; }

  Client* const client_;
  const platform::task::RunnerPtr runner_;
  const bool international_;
  const int32_t strategy_;
  uint16_t retry_count_ = 0;
  platform::task::TaskHandle retry_;
  int64_t request_id_ = -1;
  std::unique_ptr<HttpClient> http_;
  FetchType fetch_type_ = kPush;
  std::string stream_url_;
  ChannelType channel_type_ = 1;
  platform::task::Lifetime lifetime_;
};

}  // namespace mistra::live
