#pragma once

#include <atomic>
#include <mutex>
#include <unordered_map>

#include "platform/task/runner.h"
#include "rtc/mistra_base/stats/rate_statistics.h"
#include "rtc/wavo/network/bandwidth_estimator.h"
#include "rtc/wavo/network/network_channel.h"
#include "rtc/wavo/network/transport_delegate.h"
#include "rtc/wavo/protocol/packet.h"

namespace wavo {

// The engine's one socket layer: one UDP channel for all datagram destinations and one connection per TCP destination,
// addressed by ids that are never reused. Any thread may call; the sockets live on the network thread, so Close it, and
// let that thread run dry, before it is destroyed.
class TransportChannel final : public NetworkChannel::Client {
 public:
  // Called on the thread that received the packet.
  class Delegate {
   public:
    virtual void OnSignalPacketReceived(CopyOnWriteBuffer packet, const net::EndPoint& from,
                                        task::TimePoint arrival) = 0;
    virtual void OnMediaPacketReceived(CopyOnWriteBuffer packet, const net::EndPoint& from,
                                       task::TimePoint arrival) = 0;
    // Of a TCP channel, which stays until it is destroyed.
    virtual void OnChannelError(uint32_t channel_id) = 0;
    virtual ~Delegate() = default;
  };

  struct Traffic {
    uint64_t bytes = 0;
    uint64_t media_bytes = 0;
    uint64_t packets = 0;
    uint64_t media_packets = 0;
    uint64_t bits_per_second = 0;
  };
  struct Stats {
    Traffic sent;
    Traffic received;
  };

  // `outside_transport` may be null.
  TransportChannel(Delegate* delegate, TransportDelegate* outside_transport, task::RunnerPtr network_runner);

  void Init();
  void Close();

  uint32_t CreateChannel(const net::EndPoint& destination, TransportProtocol protocol);
  void DestroyChannel(uint32_t channel_id);
  void SendPacket(uint32_t channel_id, PacketType type, CopyOnWriteBuffer packet);
  // Also the way in for what the outside transport receives.
  void OnPacketReceived(CopyOnWriteBuffer packet, const net::EndPoint& from, task::TimePoint arrival) override;

  Stats GetStats();
  int GetEstimatedBandwidth() const;
  // Nothing for an unknown id and with an outside transport.
  std::optional<uint64_t> GetSendCacheSize(uint32_t channel_id) const;

 private:
  struct ChannelInfo {
    net::EndPoint destination;
    std::unique_ptr<NetworkChannel> connection;  // Null for UDP.
  };

  struct Meter {
    void Count(PacketType type, size_t size);
    Traffic Read();

    Traffic traffic;
    mistra::RateStatistics rate{1000, mistra::RateStatistics::kBpsScale};
  };

  uint32_t NextChannelId() { return ++last_channel_id_; }

  // The network thread.
  void ResetUdpChannel(uint32_t channel_id);
  void AddChannel(uint32_t channel_id, const net::EndPoint& destination, TransportProtocol protocol);
  void DoSendOnNetworkThread(uint32_t channel_id, PacketType type, CopyOnWriteBuffer packet);
  void OnChannelError(uint32_t channel_id, TransportProtocol protocol) override;

  Delegate* const delegate_;
  TransportDelegate* const outside_transport_;
  const task::RunnerPtr network_runner_;
  std::atomic<uint32_t> last_channel_id_ = 0;

  mutable std::mutex mutex_;
  Meter sent_;
  Meter received_;
  BandwidthEstimator bandwidth_estimator_;
  std::unordered_map<uint32_t, ChannelInfo>
      channels_;  // The network thread alone writes, so it reads without the lock.

  std::unique_ptr<NetworkChannel> udp_channel_;
  bool udp_failed_ = false;
};

}  // namespace wavo
