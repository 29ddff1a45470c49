#pragma once

#include <map>
#include <memory>
#include <optional>

#include "platform/net/address.h"
#include "platform/net/error.h"
#include "platform/task/clock.h"

namespace platform::net {

using HttpHeaders = std::map<std::string, std::string>;

struct HttpRequest {
  std::string url;  // http or https, already percent-encoded.
  std::string method = "GET";
  HttpHeaders headers;
  std::string body;
};

struct HttpResponse {
  // Of the transfer; any HTTP status is kOk. Else kInvalidUrl, kNameNotResolved, kConnectionRefused (no connection),
  // kInternetDisconnected, kSocksConnectionFailed, kTimedOut, kConnectionReset (lost on the way), kTlsProtocolError,
  // kCertificateInvalid, kTooManyRedirects, kInvalidResponse, kMessageTooBig or kFailed.
  Error error = kOk;
  std::string error_text;

  int status = 0;
  std::string reason;
  HttpHeaders headers;  // Named as in "Content-Type"; repeated ones are joined by ", ".
  std::string body;
  std::string url;          // After redirects.
  EndPoint remote_address;  // Of the connection, so a proxy's when one is used.

  bool succeeded() const { return error == kOk && status >= 200 && status < 300; }
};

struct Socks5Proxy {
  std::string host;
  uint16_t port = 0;
  std::string username;
  std::string password;
};

struct HttpOptions {
  // The longest time in which nothing is sent or received. A transfer as a whole has no limit.
  task::Duration idle_timeout = std::chrono::seconds(10);
  bool follow_redirects = true;
  bool keep_alive = true;
  size_t max_body_size = size_t{512} << 20;  // Of an answer that is not streamed.
  std::optional<Socks5Proxy> socks5;         // The settings' HTTP proxy, if any, is reached through it.
};

struct HttpStreamHandlers {
  UniqueFunction<void(const HttpResponse& head)> on_head;
  UniqueFunction<void(ByteView chunk)> on_data;
  UniqueFunction<void(HttpResponse response)> on_done;  // Without the body.
};

// HTTP and HTTPS by way of the settings' `proxy`, `hosts` and `ca_file`. It keeps no cookies. Any thread may call it.
// Callbacks run on the client's own thread (see task::BindToRunner) and may cancel, send, or destroy the client.
class HttpClient {
 public:
  using RequestId = int64_t;  // Above 0.

  explicit HttpClient(HttpOptions options = {});
  // Cancels everything.
  ~HttpClient();

  RequestId Send(HttpRequest request, UniqueFunction<void(HttpResponse)> on_done);
  RequestId SendStreamed(HttpRequest request, HttpStreamHandlers handlers);

  // Nothing is called back once these have returned; they wait for a callback that is running.
  void Cancel(RequestId id);
  void CancelAll();

 private:
  struct State;
  const std::unique_ptr<State> state_;
};

// Blocks until the whole answer is there.
HttpResponse HttpFetch(HttpRequest request, HttpOptions options = {});

}  // namespace platform::net
