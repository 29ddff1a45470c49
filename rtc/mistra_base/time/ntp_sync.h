#pragma once

#include <atomic>
#include <functional>

#include "platform/task/timer.h"
#include "rtc/mistra_base/socket/udp_async_channel.h"
#include "rtc/mistra_base/time/ntp_service.h"

namespace mistra {

// Times are microseconds since 1970.
struct NtpClock {
  static constexpr int64_t kNoOffset = INT64_MAX;

  // The wall time as it was at construction, carried on by the monotonic clock.
  int64_t LocalNowUs() const { return task::NowUs() + wall_minus_monotonic_us; }

  const int64_t wall_minus_monotonic_us = task::WallNowUs() - task::NowUs();
  std::atomic<int64_t> offset_us = kNoOffset;  // Server time minus local time.
};

// The mean without the two extremes; nothing if the offsets are too few or disagree.
std::optional<int64_t> GetResultOffset(const std::vector<int64_t>& offsets_us);

// One attempt to set the clock: a burst of SNTP requests to each address of the time server in turn, until the replies
// of one agree. It lives on one runner.
class NtpSync final : private UdpAsyncChannel::Client {
 public:
  NtpSync(NtpClock& clock, std::function<void(NtpService::NtpResult)> on_finished)
      : clock_(clock), on_finished_(std::move(on_finished)) {}

  // Blocks while the server's name is resolved.
  void Start();

 private:
  void AskNextServer();
  void SendBurst(const net::EndPoint& server);
  void Evaluate();
  void GiveUp();

  void OnPacketReceived(CopyOnWriteBuffer packet, const net::EndPoint& from, task::TimePoint arrival) override;
  void OnError() override { channel_family_ = net::Family::kUnspecified; }

  NtpClock& clock_;
  const std::function<void(NtpService::NtpResult)> on_finished_;
  net::AddressList servers_;
  size_t burst_count_ = 0;
  std::vector<int64_t> offsets_us_;
  int64_t start_ms_ = 0;
  net::Family channel_family_ = net::Family::kUnspecified;  // Unspecified when a new channel is needed.
  std::unique_ptr<UdpAsyncChannel> channel_;
  task::Timer burst_timer_;
  task::Timer evaluation_timer_;
};

}  // namespace mistra
