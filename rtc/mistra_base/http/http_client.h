#pragma once

#include <map>
#include <memory>
#include <optional>

#include "platform/base/unique_function.h"
#include "platform/net/address.h"
#include "rtc/mistra_base/aliases.h"
#include "rtc/mistra_base/buffer/copy_on_write_buffer.h"

namespace mistra {

// The SDK's way to HTTP and HTTPS. Any thread may call it. Callbacks run on the client's own thread, so callers hand
// the result on to theirs.
class HttpClient {
 public:
  using Headers = std::map<std::string, std::string>;

  struct Config {
    // With the proxy that the application has set.
    static Config WithSocks5Proxy();

    int32_t timeout_ms = 10000;  // The longest silence, cut to whole seconds.
    bool keep_alive = false;
    std::string proxy_host;  // Of a SOCKS5 proxy; empty for none.
    uint16_t proxy_port = 0;
    std::string proxy_username;
    std::string proxy_password;
  };

  struct Request {
    int64_t request_id = 0;  // Set by Send.
    std::string url;         // Not yet percent-encoded.
    std::string method;
    Headers headers;
    CopyOnWriteBuffer body;
  };

  // The only HTTP statuses that are passed on, and the client's own codes.
  enum StatusCode : int32_t {
    kOk = 200,
    kNoContent = 204,
    kFound = 302,
    kNotModified = 304,
    kForbidden = 403,
    kNotFound = 404,
    kServiceUnavailable = 503,
    kHostNotFound = 1003,
    kCannotConnect = 1004,
    kNoNetwork = 1006,
    kTimedOut = 1007,
    kConnectionLost = 1008,
    kSecureConnectionFailed = 1010,
    kUnknown = 1999,
  };

  struct Response {
    int32_t status_code = kUnknown;
    std::string response_msg;
    Headers headers;  // Named as in "Content-Type".
    CopyOnWriteBuffer body;
    net::EndPoint remote_address;
  };

  enum class State { kReceiving = 0, kFailed = 1, kCompleted = 2 };

  using Callback = platform::UniqueFunction<void(State state, const Request& request, Response response)>;

  // Cancels everything.
  virtual ~HttpClient() = default;

  // Both return the request's id, or 0, and never call back, when its URL or method is empty.
  // Calls back once: kCompleted with the whole answer, whatever its status, or kFailed.
  virtual int64_t Send(Request request, Callback on_done) = 0;
  // Calls back with kReceiving for the head and for each chunk, then with kCompleted or kFailed. Only the head has the
  // real status.
  virtual int64_t SendStreaming(Request request, Callback on_event) = 0;

  // Nothing is called back once these have returned.
  virtual void Cancel(int64_t request_id) = 0;
  virtual void CancelAll() = 0;

 protected:
  // Re-routes the request to the server environment's proxy, if it has one.
  static void UpdateProxyInfo(Request& request);
};

class HttpClientFactory {
 public:
  static std::unique_ptr<HttpClient> Create(const HttpClient::Config& config);
};

}  // namespace mistra
