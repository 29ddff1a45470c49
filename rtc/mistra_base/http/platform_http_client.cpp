/*
 * Carries the SDK's HTTP requests over the platform's client and narrows the results to the SDK's
 * own codes. Accept checks a request, re-routes it, gives it an id and wraps it with its callback
 * in a Transfer; the transport's handlers share that Transfer and report through Tell. The map
 * holds weak references, just enough for Cancel to find a running transfer by id, and a finished
 * one expires when its last handler is dropped.
 */
#include <atomic>
#include <mutex>

#include "platform/base/encoding.h"
#include "platform/base/text.h"
#include "platform/net/http_client.h"
#include "rtc/mistra_base/http/http_client.h"
#include "rtc/mistra_base/log/log.h"

namespace mistra {
namespace {

int32_t UnknownStatus(int code) {
  MISTRA_LOG(kError, "Failed to convert status code: {}", code);
  return HttpClient::kUnknown;
}

// An answer of 404 stays 404, but 500 is logged and becomes kUnknown, 1999, although the transfer
// itself completed.
int32_t StatusOfAnswer(int status) {
  using enum HttpClient::StatusCode;
  for (const int passed : {kOk, kNoContent, kFound, kNotModified, kForbidden, kNotFound, kServiceUnavailable}) {
    if (status == passed) return status;
  }
  return UnknownStatus(status);
}

int32_t StatusOfError(net::Error error) {
  switch (error) {
    case net::kNameNotResolved:
      return HttpClient::kHostNotFound;
    case net::kConnectionRefused:
    case net::kSocksConnectionFailed:
      return HttpClient::kCannotConnect;
    case net::kInternetDisconnected:
      return HttpClient::kNoNetwork;
    case net::kTimedOut:
      return HttpClient::kTimedOut;
    case net::kConnectionReset:
      return HttpClient::kConnectionLost;
    case net::kTlsProtocolError:
    case net::kCertificateInvalid:
      return HttpClient::kSecureConnectionFailed;
    default:
      return UnknownStatus(error);
  }
}

HttpClient::Response AnswerOf(const net::HttpResponse& answer) {
  return {StatusOfAnswer(answer.status), answer.reason, answer.headers, CopyOnWriteBuffer(answer.body),
          answer.remote_address};
}

HttpClient::Response FailureOf(const net::HttpResponse& failure) {
  MISTRA_LOG(kError, "HTTP transfer error: {} code: {}", failure.error_text, failure.error);
  return {.status_code = StatusOfError(failure.error),
          .response_msg = failure.error_text,
          .remote_address = failure.remote_address};
}

// All that a query may not hold is escaped, "%" too. The authority is spared for the brackets of an IPv6 literal.
std::string EncodeUrl(std::string_view url) {
  constexpr std::string_view kSeparator = "://";
  const size_t scheme_end = url.find(kSeparator);
  // With no scheme the whole text is escaped; with one, escaping starts at the first "/", "?" or
  // "#", or nowhere if there is none. So "/a b?q=5%" turns into "/a%20b?q=5%25", and text that is
  // already encoded would be encoded twice.
  const size_t path =
      scheme_end == url.npos ? 0 : std::min(url.find_first_of("/?#", scheme_end + kSeparator.size()), url.size());
  return std::string(url.substr(0, path)) + platform::PercentEncode(url.substr(path), "-._~!$&'()*+,;=:@/?");
}

net::HttpOptions OptionsOf(const HttpClient::Config& config) {
  constexpr std::chrono::seconds kTimeoutInPlaceOfZero{60};
  // Integer division drops the rest: 1,999 ms gives 1 s, while 999 ms gives 0 and so falls back to
  // 60 s, as a negative value does.
  const std::chrono::seconds timeout(config.timeout_ms / 1000);
  net::HttpOptions options{.idle_timeout = timeout.count() > 0 ? timeout : kTimeoutInPlaceOfZero,
                           .keep_alive = config.keep_alive};
  // Both parts are needed; a host without a port counts as no proxy.
  if (!config.proxy_host.empty() && config.proxy_port != 0) {
    options.socks5 = {config.proxy_host, config.proxy_port, config.proxy_username, config.proxy_password};
  }
  return options;
}

class PlatformHttpClient final : public HttpClient {
 public:
  explicit PlatformHttpClient(const Config& config) : keep_alive_(config.keep_alive), transport_(OptionsOf(config)) {}

  int64_t Send(Request request, Callback on_done) override {
    const auto transfer = Accept(std::move(request), std::move(on_done));
    if (!transfer) return 0;
    // The handler may run before the transport's id is stored here; both sides hold the Transfer,
    // so neither order leaves it dangling.
    transfer->transport_id = transport_.Send(MakeRequest(transfer->request), [transfer](net::HttpResponse answer) {
      if (answer.error != net::kOk) return transfer->Tell(State::kFailed, FailureOf(answer));
      transfer->Tell(State::kCompleted, AnswerOf(answer));
    });
    return transfer->request.request_id;
  }

  int64_t SendStreaming(Request request, Callback on_event) override {
    const auto transfer = Accept(std::move(request), std::move(on_event));
    if (!transfer) return 0;
    net::HttpStreamHandlers handlers;
    handlers.on_head = [transfer](const net::HttpResponse& head) {
      // Kept because the later chunk and end events report it too.
      transfer->remote_address = head.remote_address;
      transfer->Tell(State::kReceiving, AnswerOf(head));
    };
    handlers.on_data = [transfer](platform::ByteView chunk) {
      transfer->Tell(
          State::kReceiving,
          {.status_code = kOk, .body = CopyOnWriteBuffer(ByteSpan(chunk)), .remote_address = transfer->remote_address});
    };
    handlers.on_done = [transfer](net::HttpResponse end) {
      if (end.error != net::kOk) return transfer->Tell(State::kFailed, FailureOf(end));
      transfer->Tell(State::kCompleted,
                     {.status_code = kOk, .response_msg = "200 OK", .remote_address = transfer->remote_address});
    };
    transfer->transport_id = transport_.SendStreamed(MakeRequest(transfer->request), std::move(handlers));
    return transfer->request.request_id;
  }

  void Cancel(int64_t request_id) override {
    const auto transfer = Forget(request_id);
    if (!transfer) return;
    // Set first, so that an event which the transport is already about to deliver is dropped in
    // Tell.
    transfer->cancelled = true;
    transport_.Cancel(transfer->transport_id);
  }

  void CancelAll() override {
    // Called without the mutex, because a callback running meanwhile may call Send or Cancel,
    // which take it.
    transport_.CancelAll();
    std::lock_guard lock(mutex_);
    transfers_.clear();
  }

 private:
  struct Transfer {
    void Tell(State state, Response response) const {
      if (!cancelled) callback(state, request, std::move(response));
    }

    Request request;
    Callback callback;
    net::EndPoint remote_address;
    std::atomic<net::HttpClient::RequestId> transport_id = 0;
    std::atomic<bool> cancelled = false;  // For a callback that cancels before Send has learnt the transport's id.
  };

  std::shared_ptr<Transfer> Accept(Request request, Callback callback) {
    // Static, so ids are unique across all clients in the process. The first is 1, which leaves 0
    // for a refused request.
    static std::atomic<int64_t> last_request_id = 0;
    if (request.url.empty() || request.method.empty()) {
      MISTRA_LOG(kError, "http send failed, url or method is empty");
      return nullptr;
    }
    UpdateProxyInfo(request);
    request.request_id = ++last_request_id;
    auto transfer = std::make_shared<Transfer>(std::move(request), std::move(callback));
    std::lock_guard lock(mutex_);
    // Entries of finished transfers are not removed when they end but here, at the next request.
    std::erase_if(transfers_, [](const auto& entry) { return entry.second.expired(); });
    transfers_[transfer->request.request_id] = transfer;
    return transfer;
  }

  std::shared_ptr<Transfer> Forget(int64_t request_id) {
    std::lock_guard lock(mutex_);
    // Taking the entry out makes a second Cancel of the same id do nothing; lock() gives null if
    // the transfer has already gone.
    const auto entry = transfers_.extract(request_id);
    return entry ? entry.mapped().lock() : nullptr;
  }

  net::HttpRequest MakeRequest(const Request& request) const {
    net::HttpRequest made{EncodeUrl(request.url), request.method, {}, std::string(AsText(request.body))};
    for (const auto& [name, value] : request.headers) {
      // A Connection header from the caller is skipped in any letter case, so that the client's
      // own setting below decides.
      if (!name.empty() && !value.empty() && !platform::EqualsIgnoringCase(name, "Connection"))
        made.headers[name] = value;
    }
    made.headers["Connection"] = keep_alive_ ? "keep-alive" : "close";
    return made;
  }

  const bool keep_alive_;
  std::mutex mutex_;
  std::map<int64_t, std::weak_ptr<Transfer>> transfers_;  // The transport's handlers own them.
  // Declared last so that it is destroyed first, while the mutex and the map that a callback may
  // use still exist.
  net::HttpClient transport_;
};

}  // namespace

std::unique_ptr<HttpClient> HttpClientFactory::Create(const HttpClient::Config& config) {
  return std::make_unique<PlatformHttpClient>(config);
}

}  // namespace mistra
