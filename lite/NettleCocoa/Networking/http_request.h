#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <string>

#include "platform/net/http_client.h"

namespace nettle {

// One POST to the crash-report server, over HTTPS with the deployment's trust. The reply is delivered once.
class BghHttpRequest {
 public:
  using Completion = std::function<void(const platform::net::HttpResponse& response)>;

  BghHttpRequest(std::string url, std::string body, const std::map<std::string, std::string>& headers,
                 Completion completion);

  // Letters, digits and "*-._" stay, a blank becomes "+", every other byte "%XX".
  static std::string stringByAddingPercentEncodingForFormData(std::string_view text);

  // Sends once and waits for the answer, which goes to the completion unless `cancel` came first. A server that
  // stays silent for `idle` ends the exchange as a transport error.
  void start(std::chrono::milliseconds idle);
  void cancel();
  bool isLoading() const { return loading_; }
  const platform::net::HttpRequest& request() const { return request_; }

 private:
  platform::net::HttpRequest request_;
  Completion completion_;
  std::atomic<bool> loading_ = false;
  bool started_ = false;
};

}  // namespace nettle
