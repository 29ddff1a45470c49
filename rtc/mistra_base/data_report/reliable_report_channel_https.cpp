#include "rtc/mistra_base/data_report/reliable_report_channel_https.h"

#include "rtc/mistra_base/log/log.h"
#include "rtc/mistra_base/util/raw_deflater.h"

namespace mistra {
namespace {

constexpr size_t kMaxSendCache = 200;
constexpr size_t kTrimmedSendCache = kMaxSendCache * 3 / 4;
constexpr uint32_t kDefaultMaxResendCount = 5;
constexpr uint32_t kMinTimerIntervalMs = 100;
constexpr uint32_t kFirstBackOffMs = 1000;
constexpr uint32_t kMaxBackOffDoublings = 3;

}  // namespace

ReliableReportChannelHttps::ReliableReportChannelHttps(std::string name, std::string url, bool keep_alive,
                                                       bool compress, Delegate* delegate)
    : name_(std::move(name)), keep_alive_(keep_alive), compress_(compress), delegate_(delegate), url_(std::move(url)) {}

void ReliableReportChannelHttps::Initialize() {
  std::lock_guard lifecycle(lifecycle_mutex_);
  if (thread_) return;
  thread_.emplace(name_);
  thread_->Post([this] { DoInit(); });
  std::lock_guard lock(mutex_);
  runner_ = thread_->runner();
}

void ReliableReportChannelHttps::Terminate() {
  std::lock_guard lifecycle(lifecycle_mutex_);
  if (!thread_) return;
  std::unique_lock lock(mutex_);
  runner_.reset();
  lock.unlock();
  thread_->Post([this] { DoClose(); });
  thread_.reset();
}

// Under the lock, so that nothing gets behind the close.
bool ReliableReportChannelHttps::Post(task::Task task) {
  std::lock_guard lock(mutex_);
  return runner_ && runner_->Post(std::move(task));
}

bool ReliableReportChannelHttps::MayWarn() {
  std::lock_guard lock(mutex_);
  return log_throttle_.ShouldGo();
}

void ReliableReportChannelHttps::SendPacket(ByteSpan packet, bool reliable) {
  if (Post([this, packet = CopyOnWriteBuffer(packet), reliable] { UpdateCacheAndSend(packet, reliable); })) return;
  if (MayWarn()) MISTRA_LOG(kWarning, "SendPacket, channel is not initialized");
}

void ReliableReportChannelHttps::SetResendInterval(uint32_t interval_ms) {
  Post([this, interval_ms] {
    if (std::exchange(resend_interval_ms_, interval_ms) != interval_ms) SetTimerInterval(interval_ms);
  });
}

void ReliableReportChannelHttps::SetMaxResendCount(uint32_t count) {
  Post([this, count] { max_resend_count_ = count; });
}

void ReliableReportChannelHttps::SetServerDomain(std::string url) {
  std::lock_guard lock(mutex_);
  url_ = std::move(url);
}

void ReliableReportChannelHttps::DoInit() {
  max_resend_count_ = kDefaultMaxResendCount;
  HttpClient::Config config = HttpClient::Config::WithSocks5Proxy();
  config.keep_alive = keep_alive_;
  http_client_ = HttpClientFactory::Create(config);
  for (CopyOnWriteBuffer& packet : cache_file_.Open(name_)) send_cache_.push_back({std::move(packet)});
  EnsureStartTimer();
}

void ReliableReportChannelHttps::DoClose() {
  timer_.Stop();
  http_client_.reset();
  for (auto it = in_flight_.rbegin(); it != in_flight_.rend(); ++it) send_cache_.push_front(std::move(it->second));
  in_flight_.clear();
  // What the file holds comes back from there at the next start.
  if (SaveSendCache()) std::erase_if(send_cache_, std::mem_fn(&CachedMessage::IsCacheable));
  cache_file_.Close();
}

void ReliableReportChannelHttps::UpdateCacheAndSend(CopyOnWriteBuffer packet, bool reliable) {
  if (compress_) {
    if (packet.empty()) return;
    packet = CopyOnWriteBuffer(RawDeflater().Finish(packet));
  }
  send_cache_.push_back({std::move(packet), reliable});
  if (send_cache_.size() > kMaxSendCache) {
    if (MayWarn()) {
      MISTRA_LOG(kWarning, "send_cache_.size()[{}]> kMaxSendCache * 3 / 4[{}], drop cache", send_cache_.size() - 1,
                 kTrimmedSendCache);
    }
    send_cache_.erase(send_cache_.begin(), send_cache_.end() - kTrimmedSendCache);
  }
  SaveSendCache();
  EnsureStartTimer();
}

void ReliableReportChannelHttps::DoSend() {
  if (send_cache_.empty()) return timer_.Stop();
  std::unique_lock lock(mutex_);
  HttpClient::Request request{.url = url_, .method = "POST", .body = send_cache_.front().data};
  lock.unlock();

  const auto on_response = [this](HttpClient::State state, const HttpClient::Request& sent,
                                  HttpClient::Response response) {
    DoOnResponse(sent.request_id, state == HttpClient::State::kCompleted && response.status_code == HttpClient::kOk,
                 response);
  };
  const int64_t id = http_client_->Send(std::move(request), task::BindToRunner(task::CurrentRunner(), on_response));
  if (id == 0) return;
  ++send_cache_.front().resend_count;
  in_flight_[id] = std::move(send_cache_.front());
  send_cache_.pop_front();
}

void ReliableReportChannelHttps::DoOnResponse(int64_t request_id, bool delivered,
                                              const HttpClient::Response& response) {
  const auto answered = in_flight_.extract(request_id);
  if (!answered) return;
  if (delivered) {
    if (delegate_) delegate_->HandleResponse(response.body, response.headers);
    failure_count_ = 0;
    SetTimerInterval(resend_interval_ms_);
  } else {
    if (answered.mapped().resend_count < max_resend_count_) {
      send_cache_.push_front(std::move(answered.mapped()));
    } else {
      MISTRA_LOG(kWarning, "drop msg because msg.resend_count_ > {}", max_resend_count_);
    }
    BackOff();
  }
  SaveSendCache();
  EnsureStartTimer();
}

void ReliableReportChannelHttps::BackOff() {
  if (resend_interval_ms_ == 0) SetTimerInterval(kFirstBackOffMs << std::min(failure_count_, kMaxBackOffDoublings));
  ++failure_count_;
}

bool ReliableReportChannelHttps::SaveSendCache() {
  std::vector<ByteSpan> packets;
  for (const auto& [id, message] : in_flight_) {
    if (message.IsCacheable()) packets.push_back(message.data);
  }
  for (const CachedMessage& message : send_cache_) {
    if (message.IsCacheable()) packets.push_back(message.data);
  }
  return cache_file_.Save(packets);
}

void ReliableReportChannelHttps::SetTimerInterval(uint32_t interval_ms) {
  if (std::exchange(timer_interval_ms_, interval_ms) == interval_ms) return;
  timer_.Stop();
  EnsureStartTimer();
}

void ReliableReportChannelHttps::EnsureStartTimer() {
  if (timer_.IsRunning() || send_cache_.empty()) return;
  timer_.StartRepeating(std::chrono::milliseconds(std::max(timer_interval_ms_, kMinTimerIntervalMs)),
                        [this] { DoSend(); });
}

}  // namespace mistra
