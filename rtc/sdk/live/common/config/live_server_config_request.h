#pragma once

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/task/runner.h"
#include "rtc/mistra_base/http/http_client.h"

namespace mistra {

class LiveServerConfigRequestWrapper;

// Fetches the live configuration text from the configuration service: the body goes out by HTTPS POST, a one-time
// P-256 key agreement gives the AES-256-GCM key of the answer, which may be gzip, and the text is dug out of the
// service's JSON envelope. Alternate URLs are tried in turn when the service answers badly.
//
// Lives on the store's sequenced runner; only IsRequesting is called from elsewhere.
class LiveServerConfigRequest {
 public:
  enum AcceptEncoding : int32_t { kNone = 0, kGzip = 1 };

  class Client {
   public:
    virtual ~Client() = default;
    // The text only on success.
    virtual void OnResponse(std::optional<std::string> config, std::unique_ptr<HttpClient::Response> response) = 0;
  };

  // Header names compared without regard to case.
  struct CILess {
    bool operator()(const std::string& a, const std::string& b) const;
  };
  using Headers = std::map<std::string, std::string, CILess>;

  LiveServerConfigRequest(platform::task::RunnerPtr runner, Client* client, int timeout_ms);
  ~LiveServerConfigRequest();

  // True also when one already runs.
  bool Start(const std::string& url, const std::string& server_public_key, const std::string& server_public_key_md5,
             const std::map<std::string, std::string>& extra_headers, const CopyOnWriteBuffer& body,
             AcceptEncoding accept_encoding, const std::optional<std::vector<std::string>>& alternate_urls);
  void Stop();
  bool IsRequesting() const;

  static bool DecryptData(ByteSpan cipher, ByteSpan key, ByteSpan nonce, ByteSpan tag, std::vector<uint8_t>* plain);
  static bool EncryptData(ByteSpan plain, ByteSpan key, ByteSpan nonce, std::vector<uint8_t>* tag, size_t tag_length,
                          std::vector<uint8_t>* cipher);
  static std::optional<std::string> GetPreServerIP();
  static void SaveServerIP(const std::string& url, const platform::net::IpAddress& address);

 private:
  friend class LiveServerConfigRequestWrapper;

  bool GenerateKey(const std::string& server_public_key);
  bool SetupHttpClient();
  void ResetHttpClient();
  void DoRequest(const std::string& url);
  void OnRequestConfigResponse(HttpClient::State state, const HttpClient::Request& request,
                               std::unique_ptr<HttpClient::Response> response);
  std::optional<std::string> ConfigFromBody(const HttpClient::Response& response, std::string& error) const;

  std::string url_;
  std::string server_public_key_;
  std::string client_public_key_;
  std::string server_public_key_md5_;
  std::vector<uint8_t> nonce_;
  CopyOnWriteBuffer body_;
  std::vector<uint8_t> content_key_;
  AcceptEncoding accept_encoding_ = kGzip;
  std::map<std::string, std::string> extra_headers_;
  std::optional<std::vector<std::string>> alternate_urls_;
  std::atomic<bool> requesting_ = false;
  std::atomic<int64_t> start_time_ms_ = 0;
  std::deque<std::string> retry_queue_;
  std::unique_ptr<HttpClient> http_client_;
  platform::task::RunnerPtr runner_;
  Client* client_;
  int timeout_ms_;
  std::shared_ptr<LiveServerConfigRequestWrapper> wrapper_;
};

// Carries the HTTP client's answers onto the request's runner, and drops them once the request is gone.
class LiveServerConfigRequestWrapper : public std::enable_shared_from_this<LiveServerConfigRequestWrapper> {
 public:
  explicit LiveServerConfigRequestWrapper(LiveServerConfigRequest* request) : request_(request) {}
  ~LiveServerConfigRequestWrapper();

  void OnRequestConfigResponse(HttpClient::State state, const HttpClient::Request& request,
                               HttpClient::Response response);
  void HandleRequestConfigResponseInTaskRunner(HttpClient::State state, const HttpClient::Request& request,
                                               std::unique_ptr<HttpClient::Response> response);
  void Forget();

 private:
  std::mutex mutex_;
  LiveServerConfigRequest* request_;
};

// Inflates gzip or zlib data up to a limit.
class GzipDecompressor {
 public:
  explicit GzipDecompressor(size_t limit) : limit_(limit) {}
  bool decompress(std::string& out, const uint8_t* bytes, size_t length) const;

 private:
  size_t limit_;
};

}  // namespace mistra
