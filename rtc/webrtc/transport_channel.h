#pragma once

#include <memory>
#include <mutex>

#include "platform/task/runner.h"
#include "rtc/mistra_base/buffer/copy_on_write_buffer.h"
#include "rtc/mistra_base/socket/udp_async_channel.h"
#include "rtc/mistra_base/stats/rate_statistics.h"

namespace mistra::lite_webrtc {

// One UDP socket bound to a network thread. Any thread may send; the datagram moves to that thread. Received
// datagrams go to the delegate there. Bytes, packets and rates are counted both ways under a lock.
class TransportChannel : public UdpAsyncChannel::Client {
 public:
  class RawDelegate {
   public:
    virtual void OnPacketReceived(CopyOnWriteBuffer packet, const net::EndPoint& from, task::TimePoint arrival) = 0;
    virtual ~RawDelegate() = default;
  };
  struct Stats {
    int64_t bytes_sent = 0;
    int64_t packets_sent = 0;
    int64_t send_bitrate = 0;  // Bits per second.
    int64_t bytes_received = 0;
    int64_t packets_received = 0;
    int64_t receive_bitrate = 0;
    int64_t unused[4] = {};
  };

  // The delegate outlives the channel.
  TransportChannel(RawDelegate* delegate, task::RunnerPtr network_runner);
  ~TransportChannel() override;

  void Init();
  void InitOnNetworkThread();
  void Close();
  void SendPacket(const void* data, size_t length, const net::EndPoint& to);
  void DoSendOnNetworkThread(const CopyOnWriteBuffer& datagram, const net::EndPoint& to);
  Stats GetStats();

  void OnPacketReceived(CopyOnWriteBuffer packet, const net::EndPoint& from, task::TimePoint arrival) override;
  void OnError() override {}

 private:
  void CleanupOnNetworkThread() { socket_.reset(); }

  RawDelegate* const delegate_;
  const task::RunnerPtr network_runner_;
  std::unique_ptr<UdpAsyncChannel> socket_;
  std::mutex lock_;
  Stats stats_;
  RateStatistics send_rate_{1000, RateStatistics::kBpsScale};
  RateStatistics receive_rate_{1000, RateStatistics::kBpsScale};
};

}  // namespace mistra::lite_webrtc
