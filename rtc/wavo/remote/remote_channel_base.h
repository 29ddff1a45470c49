#pragma once

#include <atomic>

#include "rtc/wavo/detachable.h"
#include "rtc/wavo/encoded_data_interface.h"
#include "rtc/wavo/online_log.h"
#include "rtc/wavo/protocol/packet.h"
#include "rtc/wavo/records/events.h"
#include "rtc/wavo/remote_channel.h"
#include "rtc/wavo/signal/collaborators.h"
#include "rtc/wavo/stats/packet_recv_statistics.h"
#include "rtc/wavo/stats/rate_meter.h"

namespace wavo {

namespace internal {
enum class VideoReferenceStrategy { kMarked = 1, kUnlimitedGop = 2 };
}

// What the remote channels ask of their manager: the two first-frame notices on the network thread, the rest on any.
class RemoteChannelHost {
 public:
  virtual void RequestKeyFrame(const InnerChannelId& id) = 0;
  virtual void SendArq(const ArqRequestData& request) = 0;
  virtual void SendRpsAck(const RpsAck& ack) = 0;
  virtual void OnVideoDecodeAbilityChanged(const VideoDecodeAbility& ability) = 0;
  virtual void NotifyVideoReferenceStrategy(uint64_t tiny_id, StreamType type, VideoReferenceStrategy strategy) = 0;
  virtual void NotifyFirstAudioFrameRecv(uint64_t tiny_id) = 0;
  virtual void NotifyFirstAudioFramePlay(uint64_t tiny_id) = 0;
  virtual void AddKeyPathPoint(const KeyPathPoint& point) = 0;
  virtual void UpdateVideoOutputStatus(const VideoOutputStatus& status) = 0;

 protected:
  ~RemoteChannelHost() = default;
};

// Counts one stream's packets and takes them apart. What it adds to RemoteChannel is for the network thread.
class RemoteChannelBase : public RemoteChannel, public RttObserver {
 public:
  std::string ToString() const override;
  StreamType GetType() const final { return type_; }
  InnerChannelId GetId() const final;
  RemoteChannelStats GetStats() const final;
  void SetMediaSinkInterface(MediaSinkInterface* sink) final;

  // The packet is deciphered.
  void DeliverPacket(CopyOnWriteBuffer packet, task::TimePoint arrival, const PacketInfo& info);
  // Media may arrive before the list that names its sender.
  virtual void SetUserId(const std::string& user_id);
  // From then on the channel does not call its manager.
  virtual void Close() { host_.Detach(); }
  virtual void ResetState() = 0;
  virtual void SetEncodedDataProcessingListener(EncodedDataListener listener) = 0;
  // `brief` leaves out what the sink or the playout knows.
  RemoteChannelStats GetStatsInternal(bool brief);

  void SetDropPacket(bool drop) { drop_packet_ = drop; }
  bool IsAddedCallbackNotified() const { return added_callback_notified_; }
  void SetAddedCallback(bool notified) { added_callback_notified_ = notified; }
  bool HasReceived() const { return has_received_; }
  task::Duration TimeSinceLastPacket() const;
  void CountAsReceiving() { last_packet_time_ = task::Now(); }

 protected:
  enum class PacketKind { kMedia, kFec, kRetransmitted };
  struct ReceivedPacket {
    PacketKind kind;
    CopyOnWriteBuffer payload;
    task::TimePoint arrival;
    PacketInfo info;
    PacketExtInfo extension;
  };
  // Of the last second; the delay is the mean of the channel's life.
  struct Reception {
    uint32_t bitrate = 0;
    uint32_t expected = 0;
    uint32_t received = 0;
    uint32_t network_delay = 0;
    uint32_t played_bitrate = 0;
  };

  RemoteChannelBase(RemoteChannelHost* host, const InnerChannelId& id, std::shared_ptr<mistra::OnlineLogger> logger);

  virtual void DeliverPacketInternal(ReceivedPacket packet) = 0;
  // There is no reception while nothing arrives.
  virtual void FillStats(const std::optional<Reception>& reception, bool brief, RemoteChannelStats& stats) = 0;

  Detachable<RemoteChannelHost> host_;
  const std::shared_ptr<mistra::OnlineLogger> logger_;
  const uint64_t tiny_id_;
  PacketRecvStatistics stream_recv_stats_{1950};

  mutable std::mutex mutex_;
  RateMeter played_rate_ = RateMeter::OfBits();

 private:
  static std::optional<PacketKind> KindOf(uint16_t payload_type);
  bool GiveToMediaSink(CopyOnWriteBuffer& packet);
  void CalculateNetworkP2PDelay(task::TimePoint arrival, uint16_t sent_ntp_ms);
  std::optional<Reception> MeasureReception();

  const StreamType type_;

  // A lock of their own, so that a sink may ask for them.
  mutable std::mutex facts_mutex_;
  std::string user_id_;
  RemoteChannelStats cached_stats_;

  MediaSinkInterface* media_sink_ = nullptr;  // Under `mutex_`.
  std::atomic<bool> has_media_sink_ = false;  // Spares each packet the lock, which a video sink may hold for long.

  RateMeter total_recv_rate_ = RateMeter::OfBits();
  PacketRecvStatistics mixed_recv_stats_{950};
  int64_t delay_sum_ = 0;
  int64_t delay_count_ = 0;
  std::optional<task::TimePoint> last_packet_time_;
  bool has_received_ = false;
  bool drop_packet_ = false;
  bool added_callback_notified_ = false;
};

}  // namespace wavo
