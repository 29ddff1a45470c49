#pragma once

#include <curl/curl.h>

#include "platform/net/http_client.h"

namespace platform::net::http {

// One request as a libcurl handle, and what has come of its answer. It calls nobody: the engine collects from it
// between libcurl's calls, so that a handler is free to cancel or send.
class Transfer {
 public:
  // A streamed body is collected piece by piece and has no size limit.
  Transfer(HttpRequest request, const HttpOptions& options, bool streamed);
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  CURL* handle() const { return handle_.get(); }
  // True from the start for a request that cannot be sent.
  bool ended() const { return ended_; }
  HttpResponse& response() { return response_; }

  void End(CURLcode code);
  void Fail(Error error, std::string text);

  // Each tells what has happened since it was last asked.
  bool TakeProgress();
  bool TakeHead() { return std::exchange(head_is_new_, false); }
  std::string TakeBody() { return std::exchange(response_.body, {}); }

 private:
  using List = std::unique_ptr<curl_slist, void (*)(curl_slist*)>;

  template <typename T>
  void Set(CURLoption option, T value) {
    curl_easy_setopt(handle(), option, value);
  }
  static void Add(List& list, const std::string& item);

  void SetUpRequest();
  void SetUpRoute();
  void SetUpAnswer();
  void OnHeaderLine(std::string_view line);
  void OnHeadEnded();
  bool OnBody(std::string_view bytes);
  void NoteOrigin();

  const HttpRequest request_;
  const HttpOptions options_;
  const bool streamed_;
  HttpResponse response_;
  bool head_is_new_ = false;
  bool head_is_final_ = false;
  bool ended_ = false;
  curl_off_t received_ = 0;
  curl_off_t last_progress_ = 0;
  char error_text_[CURL_ERROR_SIZE] = "";
  List headers_{nullptr, curl_slist_free_all};
  List hosts_{nullptr, curl_slist_free_all};
  const std::unique_ptr<CURL, void (*)(CURL*)> handle_{curl_easy_init(), curl_easy_cleanup};
};

}  // namespace platform::net::http
