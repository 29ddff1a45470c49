#pragma once

#include <mutex>

#include "platform/net/http/multi.h"
#include "platform/net/http_client.h"

namespace platform::net::http {

// The requests of one HttpClient. All but Submit is for the client's thread.
class Engine {
 public:
  using RequestId = HttpClient::RequestId;

  struct Submission {
    HttpRequest request;
    HttpStreamHandlers handlers;
    bool streamed = false;
  };

  explicit Engine(HttpOptions options);
  ~Engine();

  // Any thread. The request can be cancelled from now on; each needs a call of StartOldest.
  RequestId Submit(Submission submission);
  void StartOldest();

  void Cancel(RequestId id);
  void CancelAll();
  // Gives up what is tied to the thread, so that any other may destroy the rest. Not from a handler.
  void ShutDown();

 private:
  struct Job;

  std::optional<std::pair<RequestId, Submission>> TakeSubmitted();
  void ReportAll();
  void Report(RequestId id);

  const HttpOptions options_;

  std::mutex mutex_;
  RequestId last_id_ = 0;
  std::map<RequestId, Submission> submitted_;

  std::optional<Multi> multi_;  // Made on the client's thread.
  std::map<RequestId, std::shared_ptr<Job>> jobs_;
};

}  // namespace platform::net::http
