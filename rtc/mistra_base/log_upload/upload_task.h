#pragma once

#include <json/value.h>

#include <functional>

#include "platform/task/timer.h"
#include "platform/task/weak.h"
#include "rtc/mistra_base/http/http_client.h"
#include "rtc/mistra_base/log_upload/upload_files.h"

namespace mistra {

// The upload of one archive, tried up to four times. An attempt is a chain of three requests: for a signed form, the
// form with the archive, and the report of where it lies. It lives on one runner.
class UploadTask {
 public:
  struct Events {
    // Asked before each upload of the form.
    std::function<bool(uint64_t archive_size)> may_send;
    // With the time that the successful attempt took. It may destroy the task.
    std::function<void(task::Duration)> on_uploaded;
  };

  // `files` are those in the archive, at least one.
  UploadTask(fs::path archive, LogFileList files, bool resend, Events events);

  void Run();
  const fs::path& archive() const { return archive_; }

 private:
  struct Attempt {
    task::TimePoint start;
    std::string log_key;
    std::string description;
  };
  using ReplyHandler = void (UploadTask::*)(Attempt, const HttpClient::Response&);

  void HandleTimeout();
  void Post(HttpClient::Request request, Attempt attempt, ReplyHandler on_reply);

  void RequestPindleSign();
  void OnResponsePindleSign(Attempt attempt, const HttpClient::Response& response);
  void UploadLogFile(Attempt attempt, const Json::Value& signature);
  void OnResponseUpload(Attempt attempt, const HttpClient::Response& response);
  void Report(Attempt attempt, const std::string& file_url);
  void OnResponseReport(Attempt attempt, const HttpClient::Response& response);

  const fs::path archive_;
  const LogFileList files_;
  const bool resend_;
  const Events events_;
  int retries_left_ = 3;
  task::Timer retry_timer_;
  const std::unique_ptr<HttpClient> http_client_;
  task::Lifetime lifetime_;
};

}  // namespace mistra
