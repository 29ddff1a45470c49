#include "rtc/mistra_base/cdn_config/config_updater.h"

#include "rtc/mistra_base/cipher/cipher_utils.h"
#include "rtc/mistra_base/log/log.h"
#include "rtc/mistra_base/thread_pool.h"

namespace mistra::cdnconfig {
namespace {

constexpr uint64_t kUpdateIntervalMs = 24 * 60 * 60 * 1000;
constexpr int kTimeoutMs = 5000;

}  // namespace

ConfigUpdater::ConfigUpdater(std::string url, std::string decryption_key)
    : url_(std::move(url)),
      decryption_key_(std::move(decryption_key)),
      runner_(SdkThreadPool::CreateSequencedTaskRunner("GlobalCdnConfig")) {}

ConfigUpdater::~ConfigUpdater() {
  runner_->PostAndWait([this] { lifetime_.Invalidate(); });
}

void ConfigUpdater::SetUrl(std::string url) {
  runner_->Post([this, url = std::move(url)] { url_ = url; });
}

void ConfigUpdater::UpdateIfDue() {
  runner_->Post([this] {
    if (!http_client_ && !url_.empty() && !decryption_key_.empty() && IsDue()) DoUpdateConfig();
  });
}

bool ConfigUpdater::IsDue() {
  if (!next_update_ms_) next_update_ms_ = store_.GetNextUpdateTime();
  if (!next_update_ms_) return true;
  // A time further ahead than the interval was read off the clock of an earlier boot.
  const uint64_t now_ms = task::NowMs();
  if (*next_update_ms_ >= now_ms && *next_update_ms_ <= now_ms + kUpdateIntervalMs) return false;
  MISTRA_LOG(kInfo, "Try to update CDN config. The next update time is reached.");
  return true;
}

void ConfigUpdater::DoUpdateConfig() {
  HttpClient::Request request{.url = url_, .method = "GET"};
  if (const auto last_modified = store_.GetLastModified()) {
    request.headers["If-Modified-Since"] = *last_modified;
    MISTRA_LOG(kInfo, "Last PINDLE config file modified: {}", *last_modified);
  }
  HttpClient::Config config = HttpClient::Config::WithSocks5Proxy();
  config.timeout_ms = kTimeoutMs;
  http_client_ = HttpClientFactory::Create(config);
  const auto on_response = [this](HttpClient::State state, const HttpClient::Request&,
                                  const HttpClient::Response& response) {
    DoHandleRequestConfigResponse(state, response);
  };
  http_client_->Send(std::move(request), task::BindToRunner(runner_, lifetime_.Guard(on_response)));
}

void ConfigUpdater::DoHandleRequestConfigResponse(HttpClient::State state, const HttpClient::Response& response) {
  http_client_.reset();
  if (state == HttpClient::State::kFailed) {
    MISTRA_LOG(kError, "Request config failed with network state: {}", state);
  } else if (response.status_code == HttpClient::kNotModified) {
    MISTRA_LOG(kInfo, "Config file does not modified.");
  } else if (response.status_code == HttpClient::kOk) {
    Install(response);
  } else {
    // The next getter tries again.
    return MISTRA_LOG(kError, "Request config file failed with status_code: {}", response.status_code);
  }
  DoSetRetryOneDayLater();
}

void ConfigUpdater::Install(const HttpClient::Response& response) {
  const CopyOnWriteBuffer pem_key = CipherUtils::Base64Decoded(AsBytes(decryption_key_));
  const auto last_modified = response.headers.find("Last-Modified");
  store_.Install(CipherUtils::RsaPublicDecrypt(response.body, pem_key),
                 last_modified == response.headers.end() ? std::nullopt : std::optional(last_modified->second));
}

void ConfigUpdater::DoSetRetryOneDayLater() {
  next_update_ms_ = task::NowMs() + kUpdateIntervalMs;
  store_.SetNextUpdateTime(*next_update_ms_);
}

}  // namespace mistra::cdnconfig
