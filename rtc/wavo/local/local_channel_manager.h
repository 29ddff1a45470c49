/*
 * Declares the hub between the engine, the signalling and the locally published streams. Orders
 * come in through the public methods. The channels reach back through LocalChannelHost, which
 * gives them sequence numbers and frame ids and takes their packets, and quality control reaches
 * back through QosDelegate. Both bases are private, so only the manager can hand itself out in
 * those roles. Host calls can come from the channels' threads, so the fields behind them stand in
 * a group of their own.
 */
#pragma once

#include "platform/task/thread.h"
#include "platform/task/weak.h"
#include "rtc/wavo/local/local_audio_channel.h"
#include "rtc/wavo/local/local_video_channel.h"
#include "rtc/wavo/qos/qos_controller.h"
#include "rtc/wavo/udt/udt_sequence_producer.h"

namespace wavo {

class SignalManager;
class TransportChannel;

// Owns the channels that the client publishes and their two threads, runs them while the room is connected, and keeps
// the server told of them. Made, used and destroyed on the signal thread. What it tells the server lies in
// local_channel_announcements.cpp, and what it does for the server in local_channel_feedback.cpp.
class LocalChannelManager final : public LocalChannelControl,
                                  public Loggable,
                                  private LocalChannelHost,
                                  private QosDelegate {
 public:
  class Client {
   public:
    // The pointer is shared: a client that stores it keeps the channel object alive beyond the
    // manager's own reference.
    virtual void OnLocalChannelAdded(std::shared_ptr<LocalChannel> channel) = 0;
    virtual void OnLocalChannelRemoved(std::shared_ptr<LocalChannel> channel) = 0;
    // On the channel's thread.
    virtual void OnSendFirstLocalFrame(StreamType type) = 0;

   protected:
    // Protected and not virtual, so nobody can delete a client through this interface. The manager
    // only borrows it.
    ~Client() = default;
  };

  // What is pointed at must outlive the manager.
  LocalChannelManager(Client* client, SignalManager* signal, TransportChannel* transport,
                      std::shared_ptr<mistra::OnlineLogger> logger);
  ~LocalChannelManager() override;

  task::WeakPtr<LocalChannelManager> GetWeakPtr() { return lifetime_.Weak(this); }
  std::string ToString() const override { return logger_->ToString(); }

  // From the engine.
  void CreateAudioChannel(AudioSourceInterface* source);
  void CreateVideoChannel(std::weak_ptr<VideoSourceInterface> source, StreamType type);
  void DestroyChannel(StreamType type);
  void OnConnectionServerChanged(uint32_t connection_id, TransportProtocol protocol);
  void OnRemoteUsersEmpty(bool empty);
  void SetQosConfigParams(const QosConfigParams& params);
  void SetEncodedDataProcessingListener(const EncodedDataListener& listener);
  void SetAudioPacketExtraDataListener(const AudioExtraDataListener& listener);
  void SetChorusParam(const ChorusParam& param);

  // From the signalling.
  void SetWavoInitParam(const WavoInitParams& params) override { room_params_ = params; }
  void Start() override;
  void Pause() override;
  void Stop() override;
  AbilityOptionsSettings GetAbilityOptions() override;
  MediaState GetExpectMediaState() override;
  std::vector<LocalChannelStats> GetStats() override;
  void OnMediaStateUpdated(MediaState state) override;
  void OnMediaSeatCleared() override;
  void OnRequestAuxVideoSeat(AuxVideoRequestType type, bool granted) override;
  void OnServerConfig(const WavoServerConfig& config) override;
  void OnControlOptionsChanged(const ControlOptions& options) override;
  void OnRemoteStatsReceived(const HeartbeatResponse& response) override;
  void UpdateLoss(int32_t percent) override;
  void OnArqRequest(const ServerArqRequestData& request) override;
  void OnKeyFrameRequest(const std::vector<StreamSource>& streams) override;
  void OnRpsAck(const std::vector<RpsAck>& acks) override;
  void EnterPerformanceMode(PerformanceMode mode) override;

 private:
  using ChannelPtr = std::shared_ptr<LocalChannelBase>;

  void SendPacket(udt::UdtPacket packet) override;
  // Forwards on the calling thread without a hop to the signal thread, hence the note on threads
  // at the client's method.
  void NotifyFirstFrameSent(StreamType type) override { client_->OnSendFirstLocalFrame(type); }
  void NotifyAbilityOptionsChanged() override;
  void NotifyMediaStateChanged() override;
  uint32_t NextRawSequence(StreamType type) override { return sequences_.NextRawSequence(type); }
  uint32_t NextFecSequence(StreamType type) override { return sequences_.NextFecSequence(type); }
  uint32_t NextMixedSequence(StreamType type) override { return sequences_.NextMixedSequence(type); }
  // The ids are kept here by stream type and not in the channel, so the numbering does not hang on
  // the life of one channel object.
  VideoFrameId NextVideoFrameId(StreamType type, VideoFrameType frame_type) override;
  std::optional<uint64_t> GetTransportSendCacheSize() override;
  void SetLastAudioFramePts(uint32_t pts) override { last_audio_pts_ = pts; }
  // Read by the video channel to compare its own latest timestamp with the audio's. Zero counts
  // there as no audio yet.
  uint32_t GetLastAudioFramePts() override { return last_audio_pts_; }

  void OnAudioQosChanged(const AudioQoSControl& control) override;
  void OnVideoQosChanged(const VideoQoSControl& control) override;
  std::optional<ChannelStatistics> GetChannelStatistics(StreamType type) override;

  // Null where there is none.
  LocalChannelBase* Find(StreamType type) const;
  LocalAudioChannel* FindAudio() const;
  LocalVideoChannel* FindVideo(StreamType type) const;
  void Adopt(const ChannelPtr& channel);
  void Connect(LocalChannelBase& channel);
  void StartChannel(const ChannelPtr& channel);
  void ResetChannel(LocalChannelBase& channel);
  void DropPendingSubChannel();
  void StopIdleThreads();
  uint32_t ArqCacheDuration() const;

  void UpdateQosSettings();
  void TellQosTheTarget(StreamType type);
  void DoNotifyMediaStateChanged();
  void CheckAuxVideoSeat();

  Client* const client_;
  SignalManager* const signal_;
  TransportChannel* const transport_;
  const std::shared_ptr<mistra::OnlineLogger> logger_;
  // Taken from whichever thread runs the constructor, so constructing the manager on another
  // thread would bind it to the wrong runner.
  const task::RunnerPtr signal_runner_ = task::CurrentRunner();

  // Shared with the channels' threads.
  std::atomic<uint32_t> connection_id_ = 0;
  std::atomic<uint32_t> last_audio_pts_ = 0;
  UdtSequenceProducer sequences_;
  std::map<StreamType, VideoFrameId> frame_ids_;

  bool started_ = false;
  TransportProtocol protocol_ = TransportProtocol::kUdp;
  // Keyed by type, so there is at most one channel for each stream type.
  std::map<StreamType, ChannelPtr> channels_;
  ChannelPtr pending_sub_channel_;  // Waits for the room's one screen seat.
  MediaState media_state_;          // As the server believes it to be.

  WavoInitParams room_params_;
  WavoServerConfig server_config_;
  QosConfigParams qos_params_;
  uint32_t pacing_strategy_ = ServerQosConfig().pacing_strategy;  // Bits as by StreamTypeToVideoSupportBitMask.
  bool fec_allowed_ = true;
  bool rps_and_svc_allowed_ = true;
  bool alone_ = true;
  ChorusParam chorus_;
  uint32_t chorus_bgm_delay_ms_ = 50;
  EncodedDataListener encoded_data_listener_;
  AudioExtraDataListener extra_data_listener_;

  // Declared after the settings and the channels, so it is destroyed before them.
  std::optional<QosController> qos_;  // While started.
  mistra::Throtter aux_log_throttle_{5000};
  task::Timer media_state_timer_;
  task::Timer aux_seat_timer_;
  // Both threads are declared after channels_ and are thus destroyed first, while the map still
  // holds its channels. Keep this order when adding members.
  std::optional<task::Thread> audio_thread_;
  std::optional<task::Thread> video_thread_;
  // Has to stay the last member: members are destroyed in reverse order, so this one, from which
  // the weak pointers are made, goes before anything those pointers could be used to reach.
  task::Lifetime lifetime_;
};

}  // namespace wavo
