#pragma once

#include "platform/task/runner.h"
#include "platform/task/weak.h"
#include "rtc/mistra_base/cdn_config/config_store.h"
#include "rtc/mistra_base/http/http_client.h"

namespace mistra::cdnconfig {

// Fetches the enciphered configuration archive into the store, at most once a day. Its calls only post to its runner.
class ConfigUpdater {
 public:
  ConfigUpdater(std::string url, std::string decryption_key);
  ~ConfigUpdater();

  void SetUrl(std::string url);
  void UpdateIfDue();

 private:
  bool IsDue();
  void DoUpdateConfig();
  void DoHandleRequestConfigResponse(HttpClient::State state, const HttpClient::Response& response);
  void Install(const HttpClient::Response& response);
  void DoSetRetryOneDayLater();

  std::string url_;
  const std::string decryption_key_;
  ConfigStore store_;
  std::optional<uint64_t> next_update_ms_;
  std::unique_ptr<HttpClient> http_client_;  // Set while a download is in flight.
  const task::RunnerPtr runner_;
  task::Lifetime lifetime_;
};

}  // namespace mistra::cdnconfig
