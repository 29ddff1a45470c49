/*
 * Builds one POST request and runs it synchronously. The constructor fixes URL, headers and body;
 * `start` hands them to HttpFetch on the caller's thread and passes the response to the
 * completion. `loading_` is the atomic switch between `start` and `cancel`: whichever clears it
 * first decides whether the reply is delivered.
 */
#include "lite/NettleCocoa/Networking/http_request.h"

#include <cstdio>

#include "lite/NettleCocoa/constants.h"
#include "platform/base/text.h"

namespace nettle {

BghHttpRequest::BghHttpRequest(std::string url, std::string body, const std::map<std::string, std::string>& headers,
                               Completion completion)
    : completion_(std::move(completion)) {
  request_.url = url.empty() ? QorraTLSRequestUrl() : std::move(url);
  request_.method = "POST";
  if (platform::ToLower(request_.url).starts_with("https:")) request_.headers["tls"] = "1";
  // Runs after "tls" is set and before Cache-Control, so a caller's header can replace the first
  // but not the second.
  for (const auto& [name, value] : headers) request_.headers[name] = stringByAddingPercentEncodingForFormData(value);
  request_.headers["Cache-Control"] = "no-cache";
  request_.body = std::move(body);
}

std::string BghHttpRequest::stringByAddingPercentEncodingForFormData(std::string_view text) {
  std::string encoded;
  for (const char c : text) {
    // Unsigned, so bytes above 127 stay positive: "a b/c" gives "a+b%2Fc" and UTF-8 "é" gives
    // "%C3%A9".
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') || byte == '*' ||
        byte == '-' || byte == '.' || byte == '_') {
      encoded += c;
    } else if (byte == ' ') {
      encoded += '+';
    } else {
      char escape[4];
      std::snprintf(escape, sizeof escape, "%%%02X", byte);
      encoded += escape;
    }
  }
  return encoded;
}

void BghHttpRequest::start(std::chrono::milliseconds idle) {
  if (started_ || !completion_) {
    NettleLog(LogLevel::kDebug, "isLoading = %s, completionBlock = %s!", loading_ ? "YES" : "NO",
              completion_ ? "YES" : "NO");
    return;
  }
  started_ = true;
  loading_ = true;
  platform::net::HttpOptions options;
  options.idle_timeout = idle;
  options.follow_redirects = false;
  const platform::net::HttpResponse response = platform::net::HttpFetch(request_, options);
  // A `cancel` during the fetch has already cleared the flag, so the response is dropped here; the
  // fetch itself is not interrupted.
  if (loading_.exchange(false) && completion_) {
    Completion completion = std::move(completion_);
    completion(response);
  }
}

void BghHttpRequest::cancel() {
  loading_ = false;
  NettleLog(LogLevel::kDebug, "cancel request!");
}

}  // namespace nettle
