#pragma once

#include <atomic>

#include "platform/task/runner.h"
#include "rtc/mistra_base/util/watchdog.h"
#include "rtc/wavo/crypto/packet_crypto.h"
#include "rtc/wavo/detachable.h"
#include "rtc/wavo/encoded_data_interface.h"
#include "rtc/wavo/local_channel.h"
#include "rtc/wavo/online_log.h"
#include "rtc/wavo/records/self_settings.h"
#include "rtc/wavo/signal/collaborators.h"
#include "rtc/wavo/stats/rate_meter.h"
#include "rtc/wavo/udt/udt_packet_history.h"

namespace wavo {

struct VideoFrameId {
  uint8_t gop_index = 0;  // From 1.
  uint8_t frame_index = 0;
};

// What the local channels ask of their manager, on any thread.
class LocalChannelHost {
 public:
  virtual void SendPacket(udt::UdtPacket packet) = 0;
  virtual void NotifyFirstFrameSent(StreamType type) = 0;
  virtual void NotifyAbilityOptionsChanged() = 0;
  virtual void NotifyMediaStateChanged() = 0;
  virtual uint32_t NextRawSequence(StreamType type) = 0;
  virtual uint32_t NextFecSequence(StreamType type) = 0;
  virtual uint32_t NextMixedSequence(StreamType type) = 0;
  // On the video thread only.
  virtual VideoFrameId NextVideoFrameId(StreamType type, mistra::video::VideoFrameType frame_type) = 0;
  virtual std::optional<uint64_t> GetTransportSendCacheSize() = 0;
  virtual void SetLastAudioFramePts(uint32_t pts) = 0;
  virtual uint32_t GetLastAudioFramePts() = 0;

 protected:
  ~LocalChannelHost() = default;
};

// What audio and video share on the way out: the cipher, the history, redundant copies, retransmission and their
// figures. The manager calls it on the signal thread; the media work runs on the channel's runner.
class LocalChannelBase : public LocalChannel,
                         public RttObserver,
                         public std::enable_shared_from_this<LocalChannelBase>,
                         private mistra::Watchdog::Observer {
 public:
  std::string ToString() const final;
  StreamType GetType() const final { return type_; }
  LocalChannelStats GetStats() const final;
  void OnRttUpdated(int rtt_ms) final;

  void SetKey(const SelfSettings& self, const CryptoState& crypto);
  void Start();
  // Both wait for the runner. After Close the channel does nothing, and may be released on any thread.
  void Stop();
  void Close();

  void OnConnectionServerChanged(TransportProtocol protocol);
  void SetEncodedDataProcessingListener(EncodedDataListener listener);
  void SetChorusParam(const ChorusParam& param);
  void SetArqCacheDuration(uint32_t ms);
  void UpdateLoss(int32_t percent);
  // Returns the numbers that cannot be resent.
  virtual std::vector<uint32_t> OnArqRequest(const std::vector<uint32_t>& sequences) = 0;
  virtual std::optional<LocalChannelStats> GetStatsInternal() = 0;
  virtual std::optional<ChannelStatistics> GetChannelStatistics() { return std::nullopt; }

  bool IsMuted() const { return muted_; }
  bool IsMutedWithoutData() const { return muted_ && !producing_while_muted_; }
  task::Duration TimeSinceLastSentData() const { return task::Now() - last_sent_time_.load(); }
  bool IsAddedCallbackNotified() const { return added_callback_notified_; }
  void SetAddedCallback(bool notified) { added_callback_notified_ = notified; }

 protected:
  struct Resent {
    uint32_t bytes = 0;
    std::vector<uint32_t> unavailable;
  };
  struct SendMeters {
    RateMeter total = RateMeter::OfBits();
    RateMeter media = RateMeter::OfBits();
    RateMeter fec = RateMeter::OfBits();
    RateMeter arq = RateMeter::OfBits();
    RateMeter padding = RateMeter::OfBits();
    RateMeter encoded = RateMeter::OfBits();
  };

  LocalChannelBase(LocalChannelHost* host, StreamType type, task::RunnerPtr runner,
                   std::shared_ptr<mistra::OnlineLogger> logger);

  // The task keeps the channel alive, and is dropped once it is closed.
  void Post(task::Task task);
  void PostAndWait(task::Task task) { runner_->PostAndWait(std::move(task)); }

  // On the runner. The path restarts with every start, and with every new connection while started.
  virtual void RestartPath() = 0;
  virtual void DoStop() = 0;
  virtual void DoClose() {}
  virtual void OnEncodedDataListenerChanged() {}
  virtual void OnChorusChanged() = 0;
  void DoStart();
  void MarkDataSent() { last_sent_time_ = task::Now(); }
  bool IsOverTcp() const { return protocol_ == TransportProtocol::kTcp; }

  // Any thread, without the lock held.
  // Keeps a raw packet in the history. Nothing if it cannot be sealed.
  std::optional<udt::UdtPacket> SealAndKeep(UdtPacketizer packet, udt::PacketPriority priority);
  // Returns the bytes sent, redundant copies included.
  uint32_t Transmit(udt::UdtPacket packet);
  uint32_t TransmitAgain(UdtPacketHistory::StoredPacket stored, udt::UdtPacketType type);
  Resent Resend(const std::vector<uint32_t>& sequences);
  void FillNetStats(const RemoteAudioStats& server_view, LocalNetStats& stats);
  void KeepStats(const LocalChannelStats& stats);

  Detachable<LocalChannelHost> host_;
  const std::shared_ptr<mistra::OnlineLogger> logger_;
  std::atomic<bool> muted_ = false;
  std::atomic<bool> producing_while_muted_ = false;
  std::atomic<int32_t> redundancy_percent_ = 0;

  mutable std::mutex mutex_;
  UdtPacketHistory history_;
  SendMeters meters_;

  // On the runner.
  bool started_ = false;
  TransportProtocol protocol_ = TransportProtocol::kUdp;
  SelfSettings self_;
  CryptoState crypto_state_;
  EncodedDataListener encoded_data_listener_;
  ChorusParam chorus_;
  std::optional<mistra::Watchdog> watchdog_;  // From the first start on.

 private:
  std::optional<udt::UdtPacket> Seal(const UdtPacketizer& packet, udt::UdtPacketType type,
                                     udt::PacketPriority priority);
  int RedundantCopiesOf(uint32_t sequence) const;
  uint32_t SendRedundancyPacket(uint32_t sequence);
  RateMeter& MeterOf(udt::UdtPacketType type);
  const char* MediaName() const { return type_ == StreamType::kAudio ? "audio" : "video"; }
  void OnAbnormal(mistra::Watchdog*) override;
  void OnBackToNormal(mistra::Watchdog*) override;

  const StreamType type_;
  const task::RunnerPtr runner_;
  bool closed_ = false;  // On the runner.
  bool added_callback_notified_ = false;
  std::atomic<bool> first_packet_sent_ = false;
  std::atomic<task::TimePoint> last_sent_time_ = task::Now();

  // Under the lock.
  std::optional<PacketCrypto> crypto_;
  LocalChannelStats stats_;
  uint32_t resent_packets_ = 0;
  int stats_reads_ = 0;
};

}  // namespace wavo
