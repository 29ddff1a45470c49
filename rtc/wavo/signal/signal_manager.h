#pragma once

#include <list>
#include <unordered_map>

#include "platform/task/observer_list.h"
#include "rtc/mistra_base/config/environment_config.h"
#include "rtc/mistra_base/log/online_logger.h"
#include "rtc/wavo/crypto/packet_crypto.h"
#include "rtc/wavo/protocol/query_messages.h"
#include "rtc/wavo/signal/biz_info_parser.h"
#include "rtc/wavo/signal/collaborators.h"
#include "rtc/wavo/signal/remote_user_manager.h"
#include "rtc/wavo/signal/signal_manager_client.h"
#include "rtc/wavo/signal/signal_manager_proxy.h"
#include "rtc/wavo/signal/signal_server_resolver.h"
#include "rtc/wavo/signal/signal_task.h"
#include "rtc/wavo/signal/storage_proxy.h"
#include "rtc/wavo/signal/sub_packet_store.h"
#include "rtc/wavo/signal/switch_role_controller.h"
#include "rtc/wavo/stats/stats_collector.h"

namespace wavo {

class AbilityOptions;
class EnterRoomResponse;
class HostPushRequest;
class TransportChannel;

// The room's state machine. Every join, switch and leave ends in one result for the client.
//
//   None, LeftRoom -> RequestingAccessInfo -> RequestingJoinRoom -> JoinedRoom -> RequestingLeaveRoom -> LeftRoom
//                              ^---------- ReconnectScheduled <-- any of these three
//
// It is made, used and destroyed on the signal thread. Its topics lie in manager/, one file each.
class SignalManager final : public SignalManagerInterface,
                            public Loggable,
                            private RemoteUserManager::Observer,
                            private SignalServerResolver::Observer,
                            private SignalTask::Owner,
                            private MixedTranscodingControl::Client,
                            private PublishMediaStreamControl::Delegate {
 public:
  using Client = SignalManagerClient;

  // What is pointed at must outlive the manager.
  struct Dependencies {
    Client* client;
    TransportChannel* transport;
    std::shared_ptr<mistra::OnlineLogger> logger;
    SignalServerResolver* resolver;
    std::shared_ptr<mistra::PersistStorage> storage;
    mistra::EnvironmentConfig* environment;
    PingTool* ping_tool;

    // Make what the manager owns; the message channel is made anew for each join.
    std::function<std::unique_ptr<MixedTranscodingControl>(MixedTranscodingControl::Client*)> create_mixing;
    std::function<std::unique_ptr<PublishMediaStreamControl>(PublishMediaStreamControl::Delegate*)> create_publishing;
    std::function<std::unique_ptr<CustomMessageSink>()> create_message_channel;
    // Told the URL whenever a join finds another environment.
    std::function<void(const std::string&)> set_completion_report_server;
  };

  explicit SignalManager(Dependencies dependencies);
  ~SignalManager() override;

  // Before anything else. They too must outlive the manager.
  void SetChannelManagers(LocalChannelControl* local, RemoteChannelControl* remote);
  task::WeakPtr<SignalManager> GetWeakPtr() { return lifetime_.Weak(this); }
  std::string ToString() const override;

  // From the transport channel.
  void DeliverPacket(CopyOnWriteBuffer packet, const net::EndPoint& from, task::TimePoint arrival);
  void OnTransportChannelError(uint32_t channel_id);

  // The room.
  void JoinRoom(WavoInitParams params);
  void LeaveRoom(QuitRoomReason reason, bool without_clean_up = false);
  void SwitchRoom(const SwitchRoomParams& params);
  void SwitchRole(WavoRole role, const std::string& private_map_key, bool variant);
  // Tells the server once, without waiting.
  void OnAppTerminate();

  // Media.
  void Subscribe(const std::set<UserInfo>& users) override;
  void RequestKeyFrame(uint64_t tiny_id, StreamType type) override;
  void SendRpsAck(const RpsAck& ack) override;
  void SendArq(const ArqRequestData& request) override;
  void OnVideoDecodeAbilityChanged(const VideoDecodeAbility& ability) override;
  void RequestUpdateLocalMediaState(MediaState state);
  void RequestAuxVideoSeat(AuxVideoRequestType type);
  void SendArqResponse(const ServerArqResponseData& response);
  // A burst of these sends one request.
  void NotifyAbilityOptionsChanged();
  void AddRttObserver(RttObserver* observer) { rtt_observers_.Add(observer); }
  void RemoveRttObserver(RttObserver* observer) { rtt_observers_.Remove(observer); }

  // Messages and links to other rooms.
  void SendCustomMessage(const CustomMessageParams& params);
  void SendJsonCmd(const std::string& json);
  void JoinOtherRoom(const JoinOtherRoomParams& params);
  void LeaveOtherRoom(const LeaveOtherRoomParams& params);

  // Publishing beyond the room.
  void StartMixedTranscoding(const MixedTranscodingConfig& config);
  void StopMixedTranscoding();
  void StartCdnPublishing(const std::string& stream_id, StreamType type);
  void StopCdnPublishing();
  void StartThirdPartyCdnPublishing(const ThirdPartyCdnConfig& config);
  void StopThirdPartyCdnPublishing();
  void StartPublishMediaStream(const PublishTarget& target, std::shared_ptr<StreamEncoderParam> encoder,
                               std::shared_ptr<StreamMixingConfig> mixing);
  void UpdatePublishMediaStream(const std::string& task_id, const PublishTarget& target,
                                std::shared_ptr<StreamEncoderParam> encoder,
                                std::shared_ptr<StreamMixingConfig> mixing);
  void StopPublishMediaStream(const std::string& task_id);

  // Settings.
  void SetFixedTransportProtocol(TransportProtocol protocol);
  void SetCustomEncryption(bool enabled) { custom_encryption_ = enabled; }
  void SetPerformanceMode(PerformanceMode mode);
  void SetLogUploadMode(LogUploadMode mode);
  void SetQosAppScene(QosAppScene scene);
  void EnableChorus(bool on);
  void SetFramework(std::optional<FrameworkType> framework, std::optional<ComponentType> component);
  void UpdatePrivateMapKey(const std::string& key);

  // What the other components ask.
  bool IsJoinedRoom() const override { return state_ == RoomState::kJoinedRoom; }
  bool IsPassiveReceiver() const { return server_type_ == ServerType::kProxy; }
  bool IsUnlimitedGopEnabled(StreamType type) const { return StreamTypeToVideoSupportBitMask(type) & unlimited_gop_; }
  void GetIsDataFlagSet(std::function<void(bool)> done, const InnerChannelId& channel);
  // Empty and 0 for a user who is not in the room.
  std::string UserIdOf(uint64_t tiny_id) const;
  uint64_t TinyIdOf(const std::string& user_id) const;
  RoomState room_state() const { return state_; }
  const WavoInitParams& params() const { return params_; }
  const PlatformSettings& platform_settings() const { return platform_; }
  uint64_t tiny_id() const { return credentials_.tiny_id; }
  uint32_t room_id() const { return room_id_; }
  uint32_t room_index() const { return room_index_; }
  uint32_t location_id() const { return location_id_; }
  bool encryption_enabled() const { return !encryption_disabled_; }
  bool custom_encryption() const { return custom_encryption_; }
  const std::string& aes_key() const { return credentials_.aes_key; }
  int tag_length() const { return static_cast<int>(credentials_.tag_length); }
  std::optional<net::EndPoint> access_server() const;
  const net::EndPoint& self_address() const { return self_address_; }

  void SetSignalServersForTesting(const std::vector<ServerInfo>& servers);
  void SetAccessServersForTesting(const std::vector<ServerInfo>& servers);
  void SetFlakyAccessServersForTesting();

 private:
  friend class SwitchRoleController;

  struct ServerCandidate {
    ServerInfo server;
    bool reachable = true;
    bool tried = false;
  };
  enum class Sender { kUnknown, kSignalServer, kAccessServer };
  enum class Reset { kAll, kKeepEnterRequest, kForReconnect };

  // How a request ended.
  struct Outcome {
    enum Kind { kSuccess, kServerError, kTimeout };

    template <class T>
    T Select(T on_success, T on_server_error, T on_timeout) const {
      return kind == kSuccess ? on_success : kind == kServerError ? on_server_error : on_timeout;
    }
    std::string Text() const;

    Kind kind = kSuccess;
    int32_t code = 0;
    std::string reason;
  };

  struct Heartbeat {
    static constexpr int kTicksPerReport = 4;

    int64_t last_response_ms = 0;
    uint64_t server_time = 0;  // To be echoed.
    int rtt_ms = 0;
    uint32_t uplink_loss = 0;
    int missed = 0;
    int ticks = 0;  // Since the last full report.
  };

  // CDN publishing that waits for an anchor to be in a room.
  struct CdnRequests {
    std::map<StreamType, std::string> stream_ids;
    bool cached = false;
    ThirdPartyCdnConfig third_party;
    bool third_party_cached = false;
  };

  static constexpr char kOk[] = "OK.";
  static constexpr char kTimeoutText[] = "Request Timeout.";
  static constexpr char kNotJoined[] = "You haven't joined room";
  static constexpr char kNotAnchor[] = "You are not an anchor role";

  // core.cpp
  void ResetState(Reset extent);
  void SetConnectionState(ConnectionState state);
  void AddKeyPathPoint(KeyPathEvent event, int64_t value = 0);
  void AddEventReport(EventID id, std::optional<uint32_t> param = std::nullopt);
  void LogOnline(mistra::LogMessageLevel level, const std::string& message);
  bool IsAnchor() const { return params_.role == WavoRole::kAnchor; }
  std::string RoomIdText() const { return ToStringRoomId(params_.room_id, params_.str_room_id); }
  static std::string RequestToString(uint32_t command, uint32_t seq);

  // sending.cpp
  uint32_t GetNextSeq() { return ++last_seq_; }
  // A builder with the next sequence number and the room's head.
  template <class Request>
  typename Request::Builder NewRequest(auto... arguments) {
    return WithRoomHead(typename Request::Builder(arguments...), GetNextSeq());
  }
  template <class Builder>
  Builder WithRoomHead(Builder builder, uint32_t seq) const {
    builder.SetSeq(seq).SetSdkAppId(params_.sdk_app_id).SetTinyId(tiny_id()).SetRoomId(room_id_);
    return builder.SetRoomIndex(room_index_).SetLocationId(location_id_);
  }
  std::optional<CopyOnWriteBuffer> BuildPacket(CopyOnWriteBuffer frame);
  void SendOnce(CopyOnWriteBuffer frame);
  void SendOnce(SignalRequestBase request) { SendOnce(request.TakeBuffer()); }
  void SendReliably(SignalRequestBase request, Retries retries, SignalTask::Context context = {});
  void SendOnNewChannel(Command command, uint32_t seq, CopyOnWriteBuffer packet, const ServerInfo& server,
                        Retries retries);
  S2CResponseHeader ResponseHeader(uint32_t seq, uint32_t command, uint64_t tiny_id) const;
  void SendEmptyResponse(const AccessS2CRequest& request);
  void QueueTask(std::unique_ptr<SignalTask> task);
  SignalTask* PeekTask(uint32_t seq, uint32_t command) const;
  SignalTask* PeekTaskByChannelId(uint32_t channel_id) const;
  std::unique_ptr<SignalTask> TakeTask(const SignalTask& task);
  std::unique_ptr<SignalTask> RemoveTaskBySeq(uint32_t seq, uint32_t command);
  void RemoveTaskByCmd(uint32_t command);
  void RemoveTasksIf(const std::function<bool(const SignalTask&)>& doomed);
  void DropChannels();
  void SendPacket(const CopyOnWriteBuffer& packet, uint32_t channel_id) override;
  void QueryRetryInterval(uint32_t command, int retries_left, int* retries, int* interval_ms) const override;
  void RemoveChannelIfNeeded(uint32_t channel_id) override;

  // dispatch.cpp
  Sender FromServer(const net::EndPoint& from) const;
  bool IsSameSignalServer(const net::EndPoint& server, const net::EndPoint& from) const;
  void DispatchSignalFromSignalServer(ByteSpan head, ByteSpan body, const net::EndPoint& from);
  void DispatchSignalFromAccessServer(ByteSpan head, ByteSpan body, const net::EndPoint& from, task::TimePoint arrival);
  void HandleC2SResponse(const AccessC2SResponse& response, ByteSpan body, task::TimePoint arrival);
  void HandleS2CRequest(const AccessS2CRequest& request, ByteSpan body, const net::EndPoint& from,
                        task::TimePoint arrival);
  void HandleSignalTimeout(SignalTask& task) override;
  void FinishRequest(const SignalTask& task, const Outcome& outcome, ByteSpan body);

  // join.cpp
  std::pair<Error, std::string> CheckJoinRoomParam(const WavoInitParams& params) const;
  bool CheckRoomId(uint32_t room_id, const std::string& str_room_id) const;
  bool MakeWayForJoin(const WavoInitParams& params);
  void SetEnvAndChangeDomains(uint32_t sdk_app_id);
  void EnsureFreshJoinRoom(WavoInitParams params);
  void BeginEntry();
  void TellMixingTheUser();
  void FailEntry(int code, const std::string& message);
  bool IsEntryOverdue() const;
  bool TryEnterRoom();
  void RequestEnterRoom(const ServerInfo& server);
  void HandleEnterRoomResponse(const AccessC2SResponse& response, ByteSpan body, const SignalTask& task);
  void HandleUndecodableEntry();
  void TakeSeat(const AccessC2SResponse& response, const EnterRoomResponse& entry, const SignalTask& task);
  void ReportEntry();
  void ResumeInRoom(const EnterRoomResponse& entry);
  void HandleEnterRoomError(const Outcome& outcome);
  void HandleEnterRoomTimeout();

  // access_query.cpp
  void RequestAccessServerInfo();
  void RestoreTokens();
  bool HasUsableToken() const;
  std::optional<CopyOnWriteBuffer> BuildAccessQuery(uint32_t ip_stack);
  std::optional<std::string> AnycastKey() const;
  void RequestInfoToAllServer(const CopyOnWriteBuffer& packet, const std::vector<ServerInfo>& servers);
  void RequestInfoToServer(const CopyOnWriteBuffer& packet, const ServerInfo& server);
  bool IsHeldBackByOverload() const;
  void OnAddressResolved(const std::vector<ServerInfo>& servers) override;
  void HandleQueryAccessResponse(const SignalHeaderMessage& header, ByteSpan body, const ServerInfo& from);
  void HandleQueryAccessError(const SignalHeaderMessage& header);
  bool TakeAccessServers(const QueryAccessResponse& reply);
  void TakeCredentials(const QueryAccessResponse& reply, uint64_t tiny_id);
  void HandleQueryAccessTimeout(const net::EndPoint& server);
  void RetryIfNoServerReachable();
  void RequestQueryConfig();
  void HandleQueryConfigResponse(ByteSpan body);

  // heartbeat.cpp
  void StartHeartbeat();
  void StopHeartbeat();
  void DoHeartbeat();
  uint32_t CalculateNetworkQuality();
  bool CountMissedHeartbeat();
  void UpdateNetworkType();
  void UpdateBackgroundState();
  void HandleHeartbeatResponse(ByteSpan body, task::TimePoint arrival);
  void NotifyRtt(int rtt_ms);
  void ReconnectAfterLostLink(const std::string& log_line);
  void ScheduleReconnect(task::Duration delay);
  void DoReconnect();
  void HandleServerRedirectPushRequest(const AccessS2CRequest& request, ByteSpan body);

  // leave.cpp
  void RequestLeaveRoom(QuitRoomReason reason);
  void HandleQuitOutcome(const Outcome& outcome);
  void EnterLeftRoom();
  void ResumeHeldLeave(bool entered);
  void CleanUpOnLeaveRoom();
  void StopRoomServices();
  bool MakeWayForSwitch();
  bool IsInOrEnteringRoom() const;
  void HandleServerKickOutRequest(const AccessS2CRequest& request, ByteSpan body);

  // pushes.cpp
  void HandleHostPushRequest(const AccessS2CRequest& request, ByteSpan body);
  void ApplyHostPush(const HostPushRequest& push);
  void SetUserList(std::vector<UserInfo> users);
  void SetMixingRobots(std::vector<MixingRobotInfo> robots);
  bool CheckIfMixingRobotListChanged(const std::vector<MixingRobotInfo>& robots) const;
  void HandleIncSyncRequest(const AccessS2CRequest& request, ByteSpan body);
  void HandleFullSyncResponse(ByteSpan body);
  void HandleStreamingControlRequest(const AccessS2CRequest& request, ByteSpan body);
  void HandleServerArqRequest(const AccessS2CRequest& request, ByteSpan body);
  void HandleServerVideoControlRequest(ByteSpan body);
  void HandleServerSubPacketRequest(const AccessS2CRequest& request, ByteSpan body, const net::EndPoint& from,
                                    task::TimePoint arrival);
  void RequestFullSync(uint32_t last_sync_seq) override;
  void OnUserListChanged(const std::vector<RemoteUserInfo>& added, const std::vector<RemoteUserInfo>& removed) override;
  void OnUserAvStateChanged(const std::vector<std::string>& started, const std::vector<std::string>& stopped) override;
  void OnRemoteUsersEmpty(bool empty) override { client_->OnRemoteUsersEmpty(empty); }

  // media.cpp
  void AllowReceiveSubVideo(bool allowed);
  void HandleArqResponse(ByteSpan body);
  void HandleAuxVideoSeatResponse(AuxVideoRequestType type, const Outcome& outcome);
  AbilityOptionsSettings GetAbilityOptions(bool with_entry_params);
  AbilityOptions BuildAbilityOptions(bool with_entry_params);
  void RequestChangeAbility();

  // messages.cpp
  uint32_t GetStreamSeq(uint32_t stream_id);
  void HandleCustomMessage(const AccessChannelHeader& header, ByteSpan body);
  void HandleSendCustomMsgResponse(const AccessChannelHeader& header);
  void HandleSendCustomMsgPushRequest(const AccessChannelHeader& header, ByteSpan body);
  void SendCustomMsgPushResponse(const AccessChannelHeader& header);

  // room_links.cpp
  void NotifyJoinOtherRoomResult(const JoinOtherRoomParams& params, Error error, const std::string& message);
  void NotifyLeaveOtherRoomResult(const LeaveOtherRoomParams& params, Error error, const std::string& message);

  // publishing.cpp
  bool CheckRequestOperationValid(std::string* reason = nullptr) const;
  void HandleCachedSignal();
  void FinishCdnRequest(const SignalTask& task, const Outcome& outcome);
  void FinishCdnStreamRequest(const PublishCDNStreamTask& task, const Outcome& outcome, ByteSpan body);
  void HandleServerPublishCDNStreamStateRequest(const AccessS2CRequest& request, ByteSpan body);
  StreamEncoderParam GetDefaultStreamEncoderParam();
  void RequestStartMixedTranscoding(const MixedTranscodingConfig& config, const std::string& session_id,
                                    bool is_new) override;
  void RequestStopMixedTranscoding(const std::string& session_id, bool is_new) override;
  void OnMixedTranscodingResult(bool is_start, Error error, const std::string& message) override;
  uint64_t SendPublishMediaStreamSignal(const std::string& task_id, const std::string& session_id,
                                        PublishMediaStreamType type, const PublishMediaStreamParams& params) override;
  void NotifyPublishMediaStreamResult(PublishMediaStreamType type, const std::string& task_id, Error error,
                                      const std::string& message) override;
  void PutStringToStorage(const std::string& key, const std::string& text) override { storage_.Put(key, text); }
  std::optional<std::string> GetStringFromStorage(const std::string& key) override { return storage_.GetString(key); }
  void ClearStringInStorage(const std::string& key) override { storage_.Clear(key); }

  // reports.cpp
  StatsCollector::Sample TakeSample(std::vector<RemoteChannelStats> remote);
  void OnGotRemoteChannelStats(std::vector<RemoteChannelStats> remote);
  void DoHeartbeatReport(const StatsCollector::Sample& sample);
  std::optional<LocalChannelStatsReport> DoLocalChannelsReport(const StatsCollector::Sample& sample);
  std::vector<RemoteChannelStatsReport> DoRemoteChannelsReport(const StatsCollector::Sample& sample);
  bool IsRemoteAudioOnlyAndMuted(uint64_t tiny_id) const;
  void RequestStatsReport(const std::optional<LocalChannelStatsReport>& local,
                          std::span<const RemoteChannelStatsReport> remote);
  void DoPerformanceCheck();
  void EnterPerformanceMode();
  void StartLogUploading();
  void UploadLastFailedLog();

  const Dependencies deps_;
  Client* const client_ = deps_.client;
  LocalChannelControl* local_ = nullptr;
  RemoteChannelControl* remote_ = nullptr;

  // Settings.
  WavoInitParams params_;
  PlatformSettings platform_;
  std::optional<ServerEnv> environment_;
  mistra::EnvironmentConfig::WavoEnvInfo servers_env_;
  std::optional<TransportProtocol> fixed_protocol_;
  bool custom_encryption_ = false;
  bool chorus_ = false;
  QosAppScene qos_app_scene_ = QosAppScene::kNone;
  LogUploadMode log_upload_mode_ = LogUploadMode::kOnJoinAndQuitRoom;
  PerformanceMode performance_mode_ = PerformanceMode::kDefault;
  uint32_t unlimited_gop_ = 0;

  // Where the join stands.
  RoomState state_ = RoomState::kNone;
  ConnectionState connection_state_ = ConnectionState::kInit;
  EnterRoomReason enter_reason_ = EnterRoomReason::kUser;
  uint32_t redirect_flag_ = 0;
  bool first_join_ = false;
  bool switching_room_ = false;
  bool leave_pending_ = false;
  bool report_left_room_ = true;
  bool pinging_ = false;
  task::TimePoint join_start_;
  std::optional<task::TimePoint> first_reconnect_;
  task::TaskHandle scheduled_reconnect_;

  // The access query and its answer.
  uint32_t query_seq_ = 0;
  TransportProtocol query_protocol_ = TransportProtocol::kUdp;
  std::optional<CopyOnWriteBuffer> pending_query_;  // For the servers that the resolver has yet to find.
  std::vector<task::TaskHandle> query_steps_;       // Its staggered sends.
  std::vector<ServerCandidate> signal_candidates_;
  std::vector<ServerCandidate> access_candidates_;
  std::optional<net::EndPoint> signal_server_;
  std::map<WavoRole, task::WallTime> overloaded_until_;
  StorageProxy::TokenInfo credentials_;
  std::string room_key_;
  bool encryption_disabled_ = false;
  bool is_bgp_ = false;
  ServerType server_type_ = ServerType::kProxy;
  std::optional<SignalRetryControl> retry_control_;
  std::optional<ServerStreamEncodeConfig> stream_encode_config_;
  PacketCrypto crypto_;

  // The room.
  std::optional<SignalTask::Route> access_;
  uint32_t room_id_ = 0;
  uint32_t room_index_ = 0;
  uint32_t location_id_ = 0;
  net::EndPoint self_address_;
  std::vector<UserInfo> publishers_;
  std::vector<MixingRobotInfo> robots_;
  std::unordered_map<uint64_t, std::string> user_ids_;
  bool first_push_seen_ = false;
  ControlOptions control_options_;
  SubPacketStore sub_packets_;
  bool in_rebuilt_frame_ = false;
  std::map<uint32_t, uint32_t> stream_seqs_;
  std::optional<VideoDecodeAbility> decode_ability_;
  bool ability_change_pending_ = false;
  task::TaskHandle ability_change_;
  CdnRequests cdn_;
  bool start_mixing_pending_ = false;
  bool stop_mixing_pending_ = false;

  // The link.
  Heartbeat heartbeat_;
  task::Timer heartbeat_timer_;
  NetworkQualityIndicator quality_;
  task::ObserverList<RttObserver> rtt_observers_;
  bool in_background_ = false;
  int low_performance_count_ = 0;
  bool performance_mode_entered_ = false;
  std::vector<EventReport> event_reports_;

  // Requests in flight, oldest first. A channel lasts as long as its task, or as the room that was entered on it.
  uint32_t last_seq_;
  std::set<uint32_t> channels_;
  std::list<std::unique_ptr<SignalTask>> tasks_;

  BizInfoParser biz_info_parser_;
  StorageProxy storage_;
  RemoteUserManager users_;
  StatsCollector collector_;
  SwitchRoleController role_switch_{*this};
  std::unique_ptr<MixedTranscodingControl> mixing_;
  std::unique_ptr<PublishMediaStreamControl> publishing_;
  std::unique_ptr<CustomMessageSink> message_channel_;
  task::Lifetime lifetime_;
};

}  // namespace wavo
