/*
 * Declares the hub of the receiving side. User lists and the caller's wishes are kept per user,
 * and from them comes the request sent to the server through the signal manager; arriving packets
 * go to channels keyed by user and stream type. Channels report back through RemoteChannelHost,
 * inherited privately so that only the manager can pass itself on as host, and those reports are
 * forwarded to the signal manager or the client. Settings live in fields of their own, apart from
 * the state of the room, because they outlast a Stop.
 */
#pragma once

#include "platform/task/thread.h"
#include "platform/task/weak.h"
#include "rtc/wavo/crypto/packet_crypto.h"
#include "rtc/wavo/remote/remote_audio_channel.h"
#include "rtc/wavo/remote/remote_video_channel.h"
#include "rtc/wavo/remote/subscription_state.h"
#include "rtc/wavo/signal/signal_manager_proxy.h"

namespace wavo {

// The receiving side: one channel for each stream that arrives, and the choice of which should. Made, used and
// destroyed on the network thread; others reach it through its proxy. Its topics lie in manager/, one file each.
class RemoteChannelManager final : public Loggable, private RemoteChannelHost {
 public:
  // The last three also come on the worker threads.
  class Client {
   public:
    virtual void OnChannelAdded(std::shared_ptr<RemoteChannel> channel) = 0;
    // The channel comes as a shared pointer, so a client that keeps its copy also keeps the object
    // alive after the removal.
    virtual void OnChannelRemoved(std::shared_ptr<RemoteChannel> channel) = 0;
    virtual void OnChannelAvailable(const std::string& user_id, StreamType type, bool available) = 0;
    virtual void OnVideoChannelSwitched(std::shared_ptr<RemoteChannel> channel) = 0;
    virtual void OnRecvFirstRemoteAudioFrame(uint64_t tiny_id) = 0;
    virtual void OnPlayFirstRemoteAudioFrame(const std::string& user_id, uint64_t tiny_id) = 0;
    // AddKeyPathPoint calls this directly, without a hop. A video channel reports its milestones
    // from its worker, so an implementation must be thread-safe and must not assume the network
    // thread.
    virtual void OnKeyPathPointAdded(const KeyPathPoint& point) = 0;
    virtual void OnVideoReferenceStrategy(uint64_t tiny_id, StreamType type, VideoReferenceStrategy strategy) = 0;
    virtual void OnVideoOutputStatusUpdate(const VideoOutputStatus& status) = 0;

   protected:
    // Protected and not virtual, so nobody can delete a client through this interface. The manager
    // only borrows it.
    ~Client() = default;
  };

  // What is pointed at must outlive the manager.
  RemoteChannelManager(Client* client, SignalManagerInterface* signal, std::shared_ptr<mistra::OnlineLogger> logger);
  ~RemoteChannelManager() override;

  // The proxy binds its posted calls to this pointer, so a call that is still queued when the
  // manager goes away is dropped instead of reaching a dead object.
  task::WeakPtr<RemoteChannelManager> GetWeakPtr() { return lifetime_.Weak(this); }
  // Uses the same tag as the channels, which add their id after it, so the log lines of both can
  // be found together.
  std::string ToString() const override { return logger_->ToString() + "Remote-Network:"; }

  // channels.cpp
  void SetKey(const std::string& key, int tag_length) { crypto_.emplace().SetKey(key, tag_length); }
  // Independent of SetKey: a key alone does not turn decryption on, and switching this flag leaves
  // the key as it is. SetKey replaces any earlier PacketCrypto with a new one.
  void EnableDecryption(bool on) { decryption_enabled_ = on; }
  void Start(const net::EndPoint& server, uint64_t own_tiny_id, uint32_t room_index);
  // Forgets the room and what was decided in it, but keeps the settings.
  void Stop();
  // For a new connection to the same room.
  void ResetState();
  void DeliverPacket(CopyOnWriteBuffer packet, const net::EndPoint& from, task::TimePoint arrival);
  void UpdateRtt(int rtt_ms);
  void HandleArqResponse(const std::vector<ArqResponseData>& responses);
  std::vector<RemoteChannelStats> GetStats(bool brief);

  // user_lists.cpp
  void UpdateAVUserList(std::vector<UserInfo> users);
  void UpdateHostUserList(const std::vector<RemoteUserInfo>& added, const std::vector<RemoteUserInfo>& removed);
  void UpdateMixingRobotList(const std::vector<MixingRobotInfo>& robots);
  bool IsDataFlagSet(const InnerChannelId& id) const;

  // wishes.cpp
  void SetSubscription(const std::string& user_id, StreamType type, bool subscribe, bool soft);
  void SetAllUserSubscription(MediaType media, bool subscribe);
  void SetPreferredRemoteVideo(StreamType type);
  void SetUserPreferredRemoteVideo(const std::string& user_id, StreamType type);
  // Changes the field alone; this call does not itself review the subscriptions that already
  // exist.
  void SetStreamRecvMode(StreamRecvMode mode) { recv_mode_ = mode; }

  // settings.cpp
  void OnServerConfig(const WavoServerConfig& config);
  void SetMaxAudioChannelsToPlay(int count);
  void SetAudioSelectorParams(const RemoteAudioSelectorParams& params);
  void SetAudioPlayCacheType(WavoRole role);
  void SetAudioCacheLimits(uint32_t min_ms, uint32_t max_ms);
  void EnableChorus(bool on);
  void SetSeiPayloadType(int payload_type);
  void EnableReceiveSeiMessage(int payload_type, bool on);
  void SetEncodedDataProcessingListener(const EncodedDataListener& listener);
  void SetAudioPacketExtraDataListener(const AudioExtraDataListener& listener);
  // Both count for the channels that come after.
  void EnableServerAudioMix(bool on) { server_audio_mix_ = on; }
  // Mind the sense of the argument: true turns the synchronisation off, false allows it again.
  void DisableAVSync(bool disabled) { av_sync_disabled_ = disabled; }

 private:
  using ChannelPtr = std::shared_ptr<RemoteChannelBase>;
  using Decision = subscription::Decision;
  using State = AvSubscriptionState;
  using Requests = std::map<uint64_t, MediaState>;  // What is asked of each user.

  // This and the two below run on the thread of the calling channel, which for video is its
  // worker. They use nothing but the constant pointer `signal_`; touching the maps or settings of
  // the manager here would race with the network thread.
  void RequestKeyFrame(const InnerChannelId& id) override { signal_->RequestKeyFrame(id.tiny_id, id.stream_type); }
  void SendArq(const ArqRequestData& request) override { signal_->SendArq(request); }
  void SendRpsAck(const RpsAck& ack) override { signal_->SendRpsAck(ack); }
  void OnVideoDecodeAbilityChanged(const VideoDecodeAbility& ability) override;
  void NotifyVideoReferenceStrategy(uint64_t tiny_id, StreamType type, VideoReferenceStrategy strategy) override;
  void NotifyFirstAudioFrameRecv(uint64_t tiny_id) override { client_->OnRecvFirstRemoteAudioFrame(tiny_id); }
  void NotifyFirstAudioFramePlay(uint64_t tiny_id) override;
  void AddKeyPathPoint(const KeyPathPoint& point) override { client_->OnKeyPathPointAdded(point); }
  // Also called from a worker, so the same restraint applies: it may use `client_` but not the
  // state of the room.
  void UpdateVideoOutputStatus(const VideoOutputStatus& status) override { client_->OnVideoOutputStatusUpdate(status); }

  // channels.cpp
  ChannelPtr FindChannel(uint64_t tiny_id, StreamType type) const;
  ChannelPtr EnsureChannelAdded(const InnerChannelId& id);
  std::optional<std::string> NameToAnnounce(uint64_t tiny_id, StreamType type);
  ChannelPtr AddChannel(const InnerChannelId& id);
  ChannelPtr MakeAudioChannel(const InnerChannelId& id);
  ChannelPtr MakeVideoChannel(const InnerChannelId& id);
  std::shared_ptr<AudioSyncTimeSourceBridge> BridgeFor(uint64_t tiny_id);
  bool RemoveChannel(uint64_t tiny_id, StreamType type);
  void ReleaseIdleResources();
  void Announce(const ChannelPtr& channel);
  void Withdraw(const ChannelPtr& channel);
  template <class Channel, class Action>
  void ForEach(Action action) const {
    // The cast selects by actual class: with RemoteAudioChannel as the argument a video channel
    // gives null and is skipped, while RemoteChannelBase matches every entry. The action must not
    // remove channels, since erasing the current map entry would invalidate the iterator of this
    // loop.
    for (const auto& [key, channel] : channels_) {
      if (auto* match = dynamic_cast<Channel*>(channel.get())) action(*match);
    }
  }

  // user_lists.cpp
  void UpdateRemoteChannel(const UserInfo& user);
  void RemoveRemoteChannel(const UserInfo& user);
  void DoHeartbeat();
  bool MixesSelf(const MixingRobotInfo& robot) const;
  // The pointer is borrowed, so do not hold on to it across a change of the user lists.
  const UserInfo* FindPublisher(uint64_t tiny_id) const;
  std::optional<std::string> QueryUserId(uint64_t tiny_id) const;
  std::optional<uint64_t> QueryTinyid(const std::string& user_id) const;

  // wishes.cpp
  State* FindState(const std::string& user_id);
  State& AddState(const std::string& user_id, State state);
  bool SetSubscriptionInternal(State& state, StreamType type, bool subscribe, bool soft, bool in_room,
                               const std::string& user_id);
  Decision AdjustBySubscribeAllFlag(State& state, StreamType type) const;
  Decision CheckAutoRecvAndUpdateSubscription(const UserInfo& user, StreamType type, bool ensure_channel);
  bool IsStreamAutoRecv(StreamType type) const;
  void CheckAndUpdateStreamTypeSwitch(const std::string& user_id, StreamType type);
  void CheckAndUpdateStreamTypeSwitch(const std::string& user_id, const ChannelPtr& channel);

  // subscriptions.cpp
  void CheckAndUpdateSubscription(bool immediate);
  bool ReviewUser(const UserInfo& user, State& state);
  bool ShouldUpdateSubscription(const UserInfo& user, State& state, StreamType type);
  bool ShouldAskAgainForWanted(const UserInfo& user, State& state, StreamType type, bool receiving);
  bool CheckAndRemoveTimeoutChannel(const State& state, StreamType type, uint64_t tiny_id);
  void CheckPKChannel(const UserInfo& user, const State& state, StreamType type);
  bool IsChannelReceiving(uint64_t tiny_id, StreamType type, task::Duration within) const;
  bool IsAudioInMixingSubscription(uint64_t tiny_id) const;
  MediaState RequestFor(const UserInfo& user) const;
  void UpdateSubscription(bool immediate, std::optional<uint64_t> again);
  void DoSubscribe(const Requests& requests);

  // settings.cpp
  void UpdateRemoteChannelCache(RemoteChannelBase& channel) const;
  void UpdateAllCaches() const;
  void SetSeiTypes(std::set<uint8_t> types);

  Client* const client_;
  SignalManagerInterface* const signal_;
  const std::shared_ptr<mistra::OnlineLogger> logger_;
  // Built from `logger_`, so it must stay declared after it: members are initialised in the order
  // of their declaration. It is shared because the audio channels hold it too.
  const std::shared_ptr<AudioChannelSelector> selector_ = std::make_shared<AudioChannelSelector>(logger_);

  // Settings.
  std::optional<PacketCrypto> crypto_;
  bool decryption_enabled_ = false;
  StreamRecvMode recv_mode_ = StreamRecvMode::kManual;
  StreamType preferred_video_ = StreamType::kBigStream;
  WavoRole play_cache_role_ = WavoRole::kAnchor;
  mistra::ServerAudioPlayConfig audio_play_config_;
  // Empty means that no value has been set, which is not the same as a limit of zero. The same
  // holds for the cache limits below.
  std::optional<uint32_t> freeze_delimit_ms_;
  std::optional<CacheParams> cache_limits_;
  bool chorus_ = false;
  bool server_audio_mix_ = false;
  bool av_sync_disabled_ = false;
  // Starts with the payload type that SeiSendOptions uses by default, so messages from a sender
  // with default options are recognised without any setup.
  std::set<uint8_t> sei_types_ = {static_cast<uint8_t>(SeiSendOptions().payload_type)};
  EncodedDataListener encoded_data_listener_;
  AudioExtraDataListener extra_data_listener_;

  // The room.
  bool started_ = false;
  net::EndPoint server_;
  uint64_t own_tiny_id_ = 0;
  uint32_t room_index_ = 0;
  std::map<uint64_t, UserInfo> publishers_;
  std::map<uint64_t, std::string> user_ids_;  // Of all members.
  // The reverse of `user_ids_`. A change to one needs the matching change to the other, or lookups
  // by name and by number will disagree.
  std::map<std::string, uint64_t> tiny_ids_;
  std::vector<MixingRobotInfo> robots_;
  task::TimePoint robots_updated_;

  // What is wanted, and what the server has been told.
  std::map<std::string, State> states_;
  // A missing entry is a third state beside true and false: nothing has been said for that medium.
  // Look it up with find, because operator[] would insert false.
  std::map<MediaType, bool> subscribe_all_;
  Requests requested_;
  task::TimePoint last_request_time_;

  // The key allows one channel per stream, and map order keeps the streams of a user together: all
  // entries of user 7 come before those of user 8.
  std::map<std::pair<uint64_t, StreamType>, ChannelPtr> channels_;
  // Closing a video channel posts to its worker and waits, so the thread must still be running
  // then: close the channels of a user before dropping the entry. As the pictures share the
  // thread, a long task of one holds up the others.
  std::map<uint64_t, task::Thread> workers_;  // One for all the pictures of a user.
  std::map<uint64_t, std::shared_ptr<AudioSyncTimeSourceBridge>> bridges_;
  task::Timer heartbeat_timer_;
  task::Timer subscription_timer_;
  // Kept as the last member, so that it is destroyed first, before the timers, channels and maps
  // that a late call could otherwise touch.
  task::Lifetime lifetime_;
};

}  // namespace wavo
