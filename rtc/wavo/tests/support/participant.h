/*
 * Wraps one signal manager so that tests can act as a room member and read the outcome as text.
 * Calls go in through the arrow operator; callbacks are appended to results or, for other members
 * and their messages, to members. Packets and channel errors come from the network side and are
 * posted to the main runner, so the manager handles them there. Media, mixing, publishing and ping
 * are stubs that answer at once or not at all.
 */
#pragma once

#include "platform/task/thread.h"
#include "rtc/wavo/network/transport_channel.h"
#include "rtc/wavo/protocol/custom_messages.h"
#include "rtc/wavo/signal/signal_manager.h"

namespace wavo::test {

// The media side, which only hands over prepared figures and remembers what it is told.
struct FakeLocal : LocalChannelControl {
  void SetWavoInitParam(const WavoInitParams&) override {}
  void Start() override {}
  void Pause() override {}
  void Stop() override {}
  AbilityOptionsSettings GetAbilityOptions() override { return {}; }
  MediaState GetExpectMediaState() override { return {}; }
  std::vector<LocalChannelStats> GetStats() override { return stats; }
  void OnMediaStateUpdated(MediaState) override {}
  void OnMediaSeatCleared() override {}
  void OnRequestAuxVideoSeat(AuxVideoRequestType, bool) override {}
  // Keeps just the fact that a configuration came, which a test compares with being joined.
  void OnServerConfig(const WavoServerConfig&) override { configured = true; }
  void OnControlOptionsChanged(const ControlOptions&) override {}
  void OnRemoteStatsReceived(const HeartbeatResponse&) override {}
  void UpdateLoss(int32_t) override {}
  void OnArqRequest(const ServerArqRequestData&) override {}
  void OnKeyFrameRequest(const std::vector<StreamSource>&) override {}
  void OnRpsAck(const std::vector<RpsAck>&) override {}
  void EnterPerformanceMode(PerformanceMode) override {}

  std::vector<LocalChannelStats> stats;
  bool configured = false;
};

struct FakeRemote : RemoteChannelControl {
  void SetKey(const std::string&, int) override {}
  void EnableDecryption(bool) override {}
  void Start(const net::EndPoint&, uint64_t, uint32_t) override {}
  void Stop() override {}
  void ResetState() override {}
  // Replaces the list, so publishers holds the latest full update and becomes empty when the last
  // one leaves.
  void UpdateAVUserList(std::vector<UserInfo> users) override { publishers = std::move(users); }
  void UpdateHostUserList(const std::vector<RemoteUserInfo>&, const std::vector<RemoteUserInfo>&) override {}
  void UpdateMixingRobotList(const std::vector<MixingRobotInfo>&) override {}
  void UpdateRtt(int rtt_ms) override { rtt = rtt_ms; }
  void HandleArqResponse(const std::vector<ArqResponseData>&) override {}
  void OnServerConfig(const WavoServerConfig&) override {}
  void SetMaxAudioChannelsToPlay(int) override {}
  void SetStreamRecvMode(StreamRecvMode) override {}
  void SetAuxVideoAutoRecv(bool) override {}
  void EnableServerAudioMix(bool) override {}
  void EnableChorus(bool) override {}
  void GetStats(std::function<void(std::vector<RemoteChannelStats>)> done, bool) override { done(stats); }
  void IsDataFlagSet(std::function<void(bool)> done, const InnerChannelId&) override { done(false); }

  std::vector<UserInfo> publishers;
  std::vector<RemoteChannelStats> stats;
  // Stays -1 until the first measurement, so a missing one cannot pass for a small round trip.
  int rtt = -1;
};

using Text = const std::string&;

struct FakeMixing : MixedTranscodingControl {
  void SetUserInfo(uint32_t, Text, Text, Text, Text) override {}
  void SetLocalMediaState(MediaState) override {}
  void SetRemoteUserInfo(const std::vector<UserInfo>&) override {}
  void SetPublishedCdnStreamId(Text, StreamType) override {}
  void SetHttpsMixedTranscodingEnabled(bool) override {}
  void StartMixedTranscoding(const MixedTranscodingConfig&) override {}
  void StopMixedTranscoding() override {}
  void TriggerMixedTranscoding() override {}
  void ResetRequesting(bool) override {}
  void ProcessMixedTranscodingResponse(bool, MixedTranscodingErrorCode, Text) override {}
};

struct FakePublishing : PublishMediaStreamControl {
  using Encoder = std::shared_ptr<StreamEncoderParam>;
  using Mix = std::shared_ptr<StreamMixingConfig>;
  void SetUserInfo(uint32_t, Text, Text) override {}
  void StartPublishMediaStream(const PublishTarget&, Encoder, Mix, const StreamEncoderParam&) override {}
  void UpdatePublishMediaStream(Text, const PublishTarget&, Encoder, Mix, const StreamEncoderParam&) override {}
  void StopPublishMediaStream(Text) override {}
  void TriggerPublishMediaStream() override {}
  void ProcessPublishMediaStreamResponse(Text, Text, PublishMediaStreamType, const PublishMediaStreamParams&, Error,
                                         Text) override {}
  void Reset() override {}
};

struct FakePing : PingTool {
  void Init() override {}
  void Terminate() override {}
  void Start() override {}
  void Stop() override {}
  void SetPingPolicy(const PingPolicy&) override {}
  void SetDefaultPingIpList(const std::vector<std::string>&) override {}
  void SignalTimeOut() override {}
  void UpdateNetworkQuality(uint32_t) override {}
  void RequestPingFromServer() override {}
  uint32_t GetGatewayRtt() override { return 0; }
  uint32_t GetIpListRtt() override { return 0; }
};

// Puts custom messages into the log it is given, as user:text. It holds a reference, so the string
// must outlive the sink; Participant passes its own members string and destroys the manager first.
struct MessageLog : CustomMessageSink {
  explicit MessageLog(std::string& log) : log(log) {}
  void HandleS2CPushCustomMsg(const AccessChannelHeader&, const CustomMessagePushRequest& push, Text user_id) override {
    log += Format("{}:{} ", user_id, push.GetMessage());
  }
  std::string& log;
};

// A signal manager on the main runner, with real sockets on a network thread. It writes what it hears into two logs.
class Participant : SignalManagerClient, TransportChannel::Delegate {
 public:
  // The manager already exists when this body runs, as a member initialiser built it; here its
  // transport is opened and it gets its media sides before a test can call it.
  Participant() {
    resolver_.Initialize();
    transport_.Init();
    manager_->SetChannelManagers(&local, &remote);
    manager_->SetPerformanceMode(PerformanceMode::kHighQuality);
  }
  // The manager goes first because it uses the transport, the stubs and the logs. The transport is
  // closed while its network thread still runs, and the thread stops last.
  ~Participant() override {
    manager_.reset();
    transport_.Close();
    network_.Stop();
  }

  SignalManager* operator->() { return manager_.get(); }

  FakeLocal local;
  FakeRemote remote;
  std::string results;
  std::string members;
  TransportProtocol protocol{};

 private:
  void OnJoinRoom(int code, Text, WavoRole) override { results += Format("join:{} ", code); }
  void OnLeftRoom() override { results += "left "; }
  void OnSwitchRoom(int code, Text, WavoRole) override { results += Format("switch:{} ", code); }
  void OnSwitchRole(Error code, Text, WavoRole role) override { results += Format("{}:{} ", RoleToString(role), code); }
  void OnError(Error code, Text) override { results += Format("error:{} ", code); }
  void OnKickOut(int code, Text) override {
    results += Format("kicked:{} ", code);
    // Leaving is the client's task after a kick, which is why the log reads kicked:2 and then
    // left.
    manager_->LeaveRoom(QuitRoomReason::kKickedOut);
  }
  void OnConnectionStateChanged(ConnectionState from, ConnectionState to) override {
    // The step out of kInit belongs to the first join and is left out, so a plain join logs join:0
    // alone and later drops show as DISCONNECTED CONNECTING CONNECTED.
    if (from != ConnectionState::kInit) results += ConnectionStateToString(to) + ' ';
  }
  void OnCustomMessageSent(uint32_t stream_id, uint32_t) override { results += Format("sent:{} ", stream_id); }
  void OnCdnPublishingStarted(StreamType, Error code, Text) override { results += Format("cdn:{} ", code); }
  void OnJoinOtherRoom(Text, Text, Error, Text message) override { results += message + ' '; }
  void OnConnectionServerChanged(uint32_t, TransportProtocol used) override { protocol = used; }
  void OnUserOnline(const std::vector<RemoteUserInfo>& users) override {
    for (const auto& user : users) members += '+' + user.user_id + ' ';
  }
  void OnUserOffline(const std::vector<RemoteUserInfo>& users) override {
    for (const auto& user : users) members += '-' + user.user_id + ' ';
  }

  void OnSignalPacketReceived(CopyOnWriteBuffer packet, const net::EndPoint& from, task::TimePoint arrival) override {
    // This arrives on the network side, so delivery is posted to the manager's runner. The weak
    // pointer covers a packet whose turn comes after the destructor has reset the manager.
    signal_runner_->Post(task::BindWeak(weak_manager_, &SignalManager::DeliverPacket, packet, from, arrival));
  }
  void OnMediaPacketReceived(CopyOnWriteBuffer, const net::EndPoint&, task::TimePoint) override {}
  void OnChannelError(uint32_t id) override {
    signal_runner_->Post(task::BindWeak(weak_manager_, &SignalManager::OnTransportChannelError, id));
  }

  const task::RunnerPtr signal_runner_ = task::CurrentRunner();
  task::Thread network_{"network"};
  // Needs network_ above it, because its runner is asked for here; manager_ likewise takes the
  // addresses of the transport, resolver and ping tool. Keep this order of declaration.
  TransportChannel transport_{this, nullptr, network_.runner()};
  SignalServerResolver resolver_;
  FakePing ping_;
  // Each Participant opens the storage by the same name, which is how a later one finds a token
  // left by an earlier one.
  std::unique_ptr<SignalManager> manager_ = std::make_unique<SignalManager>(SignalManager::Dependencies{
      this, &transport_, mistra::OnlineLogger::CreateOnlineLogger({}), &resolver_,
      mistra::PersistStorageFactory::GetStorage("rooms"), mistra::EnvironmentConfig::GetInstance(), &ping_,
      [](auto) { return std::make_unique<FakeMixing>(); }, [](auto) { return std::make_unique<FakePublishing>(); },
      [this] { return std::make_unique<MessageLog>(members); }, [](Text) {}});
  // Made once during construction, so that network callbacks only copy it and never ask the
  // manager for one.
  const task::WeakPtr<SignalManager> weak_manager_ = manager_->GetWeakPtr();
};

// Joins as an anchor, so a role change refused while leaving is logged as anchor:-4. The default
// room 7 matches the fixture's.
inline WavoInitParams Entry(Text user_id, Text signature, uint32_t room_id = 7) {
  return {1400000001, user_id, signature, room_id, "", WavoMode::kLive, WavoRole::kAnchor};
}

}  // namespace wavo::test
