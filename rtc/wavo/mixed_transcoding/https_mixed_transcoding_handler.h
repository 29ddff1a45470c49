#pragma once

#include "platform/task/thread.h"
#include "rtc/mistra_base/http/http_client.h"
#include "rtc/mistra_base/log/online_logger.h"
#include "rtc/wavo/mixed_transcoding/mixing_post_content.h"

namespace wavo {

// Sends mixing requests over HTTPS from a thread of its own, and repeats those that the service is not ready for.
class HttpsMixedTranscodingHandler {
 public:
  struct RequestInfo {
    std::string url;
    std::string body;
    bool is_start = true;
    bool single_input = true;
    std::string output_stream_id;
    size_t retry_count = 0;
  };

  class Client {
   public:
    virtual ~Client() = default;
    // On the handler's thread, once for each request that ends before the handler does.
    virtual void OnHttpsMixedTranscodingResponse(const RequestInfo& request, MixedTranscodingErrorCode code,
                                                 const std::string& message) = 0;
  };

  HttpsMixedTranscodingHandler(Client* client, std::shared_ptr<mistra::OnlineLogger> logger);
  ~HttpsMixedTranscodingHandler();

  void SetUserInfo(const MixedTranscodingUserInfo& user);
  void SetHighVideoCdnStreamId(const std::string& id);
  void SetAuxVideoCdnStreamId(const std::string& id);
  void StartMixedTranscoding(const MixedTranscodingConfig& config, const std::string& session_id);
  void StopMixedTranscoding();

  std::string ToString() const { return logger_->ToString() + "Local-Network:"; }

 private:
  void DoStartMixedTranscoding(MixedTranscodingConfig config, const std::string& session_id);
  void DoStopMixedTranscoding();
  std::string MakeUrl() const;
  void SendRequest(const RequestInfo& info);
  void HandleResponse(RequestInfo info, bool answered, std::string_view body);
  void HandleResult(const Json::Value& reply, const RequestInfo& info);

  Client* const client_;
  const std::shared_ptr<mistra::OnlineLogger> logger_;
  MixingPostContent content_;
  std::string started_stream_id_;
  std::unique_ptr<mistra::HttpClient> http_;
  task::Thread thread_{"WAVO_HttpsMixingThread"};
};

}  // namespace wavo
