#pragma once

#include <atomic>
#include <deque>

#include "platform/task/thread.h"
#include "platform/task/timer.h"
#include "rtc/mistra_base/data_report/reliable_report_channel.h"
#include "rtc/mistra_base/data_report/report_cache_file.h"
#include "rtc/mistra_base/util/throtter.h"

namespace mistra {

// Posts one packet per tick from a thread of its own, and backs off while the server fails.
class ReliableReportChannelHttps final : public ReliableReportChannel {
 public:
  // The name is that of its thread and its cache file. The delegate may be null.
  ReliableReportChannelHttps(std::string name, std::string url, bool keep_alive, bool compress, Delegate* delegate);
  ~ReliableReportChannelHttps() override { Terminate(); }

  void Initialize() override;
  void Terminate() override;
  void SendPacket(ByteSpan packet, bool reliable) override;
  void SetResendInterval(uint32_t interval_ms) override;
  void SetMaxResendCount(uint32_t count) override;
  void SetServerDomain(std::string url) override;

 private:
  struct CachedMessage {
    bool IsCacheable() const { return reliable && !data.empty() && data.size() <= ReportCacheFile::kMaxRecordSize; }

    CopyOnWriteBuffer data;  // As it goes on the wire.
    bool reliable = true;
    uint32_t resend_count = 0;
  };

  bool Post(task::Task task);
  bool MayWarn();

  // The channel's thread.
  void DoInit();
  void DoClose();
  void UpdateCacheAndSend(CopyOnWriteBuffer packet, bool reliable);
  void DoSend();
  void DoOnResponse(int64_t request_id, bool delivered, const HttpClient::Response& response);
  void BackOff();
  bool SaveSendCache();
  void SetTimerInterval(uint32_t interval_ms);
  void EnsureStartTimer();

  const std::string name_;
  const bool keep_alive_;
  const bool compress_;
  Delegate* const delegate_;

  std::mutex lifecycle_mutex_;  // Held through Initialize and Terminate.
  std::optional<task::Thread> thread_;

  std::mutex mutex_;  // Guards the next three.
  task::RunnerPtr runner_;
  std::string url_;
  Throtter log_throttle_{10'000};

  std::deque<CachedMessage> send_cache_;
  std::map<int64_t, CachedMessage> in_flight_;
  ReportCacheFile cache_file_;
  uint32_t resend_interval_ms_ = 0;
  uint32_t timer_interval_ms_ = 0;
  uint32_t failure_count_ = 0;
  uint32_t max_resend_count_ = 0;
  task::Timer timer_;
  std::unique_ptr<HttpClient> http_client_;
};

}  // namespace mistra
