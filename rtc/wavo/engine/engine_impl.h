/*
 * Declares the engine behind the public interface, which is at the same time the listener of its
 * own components through private bases. Calls come in on the application's thread and are posted
 * to the signal or network thread, and results come back through the overrides to client_. State
 * without a lock belongs to one thread, as marked at the fields, and the PostTo helpers are the
 * way to reach it from outside. The order of the fields matters, because some initializers read
 * earlier ones.
 */
#pragma once

#include "platform/task/event.h"
#include "rtc/wavo/completion_report/completion_reporter.h"
#include "rtc/wavo/diagnosis/speed_test.h"
#include "rtc/wavo/engine.h"
#include "rtc/wavo/local/local_channel_manager.h"
#include "rtc/wavo/network/transport_channel.h"
#include "rtc/wavo/online_log.h"
#include "rtc/wavo/remote/remote_channel_manager_proxy.h"
#include "rtc/wavo/signal/signal_manager.h"

namespace wavo {

// Owns the two threads and what lives on them. engine_impl.cpp takes each call to the thread of its target, and
// engine_events.cpp brings the events back.
class EngineImpl final : public Engine,
                         private SignalManager::Client,
                         private SpeedTest::Client,
                         private LocalChannelManager::Client,
                         private RemoteChannelManager::Client,
                         private TransportChannel::Delegate,
                         private CompletionReporter::Room {
 public:
  using Client = Engine::Client;
  using Text = Engine::Text;

  // Returns once all components exist. The transport and the logger may be null.
  EngineImpl(Client* client, TransportDelegate* transport, std::shared_ptr<mistra::OnlineLogger> logger,
             GlobalInitParams globals, SignalServerResolver* resolver);
  // Blocks the caller: up to a second for a pending leave, then until both sides have been taken
  // down on their own threads.
  ~EngineImpl() override;

  // The 0 it returns just means that the request was queued. Success or failure arrives later
  // through the client's OnJoinRoom().
  int JoinRoom(const WavoInitParams& params) override;
  // Returns 0 at once as well; the end of the leave is told by OnLeftRoom().
  int LeaveRoom() override;
  void SwitchRoom(const SwitchRoomParams& params) override;
  void SwitchRole(WavoRole role, Text private_map_key, bool key_given) override;
  void CreateAudioChannel(AudioSourceInterface* source) override;
  void CreateVideoChannel(std::weak_ptr<VideoSourceInterface> source, StreamType type) override;
  void DestroyChannel(StreamType type) override;
  void Subscribe(Text user_id, StreamType type, bool soft) override;
  void Unsubscribe(Text user_id, StreamType type, bool soft) override;
  void Subscribe(MediaType type) override;
  void Unsubscribe(MediaType type) override;
  void SetPreferredRemoteVideo(StreamType type) override;
  void SetUserPreferredRemoteVideo(Text user_id, StreamType type) override;
  void SetQosConfigParams(const QosConfigParams& params) override;
  // Meant for an engine created with a TransportDelegate. Without one the packet is rejected with
  // an error in the log.
  void DeliverPacket(const void* data, size_t size, const net::EndPoint& from,
                     TransportDelegate::Protocol protocol) override;
  void SendCustomMessage(const CustomMessageParams& params) override;
  void JoinOtherRoom(const JoinOtherRoomParams& params) override;
  void LeaveOtherRoom(const LeaveOtherRoomParams& params) override;
  // Works on speed_test_ directly and without a lock, so starting, stopping and destroying the
  // engine belong on the same thread.
  void StartSpeedTest(const SpeedTestParams& params) override;
  void StopSpeedTest() override;
  void SetRemoteAudioSelectorParams(const RemoteAudioSelectorParams& params) override;
  void StartCdnPublishing(Text stream_id, StreamType type) override;
  void StopCdnPublishing() override;
  void StartThirdPartyCdnPublishing(const ThirdPartyCdnConfig& config) override;
  void StopThirdPartyCdnPublishing() override;
  void StartMixedTranscoding(const MixedTranscodingConfig& config) override;
  void StopMixedTranscoding() override;
  void StartPublishMediaStream(const PublishTarget& target, std::shared_ptr<StreamEncoderParam> encoder,
                               std::shared_ptr<StreamMixingConfig> mixing) override;
  void UpdatePublishMediaStream(Text task_id, const PublishTarget& target, std::shared_ptr<StreamEncoderParam> encoder,
                                std::shared_ptr<StreamMixingConfig> mixing) override;
  void StopPublishMediaStream(Text task_id) override;
  void SetPerformanceMode(PerformanceMode mode) override;
  // Needs no thread change, since logger_ is set in the constructor and const from then on.
  std::shared_ptr<mistra::OnlineLogger> GetLogger() const override { return logger_; }
  // May be called from different threads, as the set has its own mutex.
  void AddMonitorEvent(const EventReport& event) override;
  // Brings the point to the signal thread itself, so callers need not care where they are.
  void AddKeyPathPoint(const KeyPathPoint& point) override;
  void SetSeiPayloadType(int payload_type) override;
  void EnableReceiveSeiMessage(int payload_type, bool on) override;
  void SetFramework(std::optional<FrameworkType> framework, std::optional<ComponentType> component) override;
  void SetAudioCacheLimits(uint32_t min_ms, uint32_t max_ms) override;
  void SetLogUploadMode(LogUploadMode mode) override;
  void SendJsonCmd(Text json) override;
  void SetEncodedDataProcessingListener(EncodedDataListener listener) override;
  void UpdatePrivateMapKey(Text key) override;
  void SetChorusParam(const ChorusParam& param) override;
  void SetAudioPacketExtraDataListener(AudioExtraDataListener listener) override;

 private:
  using Local = LocalChannelManager;
  using Remote = RemoteChannelManager;
  using Users = const std::vector<RemoteUserInfo>&;

  // The room API learns from the upstream lines that its own audio goes out, and knows the engine's lines by the
  // origin that they name, so all of them name one file.
  void Log(const std::string& message, std::source_location at = std::source_location::current()) const {
    // As a default argument, the location is evaluated at the call of Log(), so the number is the
    // line of the caller even though the file name is fixed.
    LogOnline(*logger_, message, mistra::LogMessageLevel::kInfo, {"engine_impl.cc", static_cast<int>(at.line())});
  }
  // Runs on the signal thread, before StartNetworkSide(), which uses the proxy made here.
  void StartSignalSide(SignalServerResolver* resolver);
  void StartNetworkSide();

  // Each posts to the signal thread, where it is dropped once the engine is being destroyed.
  void Post(task::Task task);
  // The arguments are taken by value, so what was passed by reference is copied before the caller
  // returns. A bare pointer is copied as a pointer, and what it points to must outlive the wait.
  template <class Method, class... Args>
  void PostToSignal(Method method, Args... args) {
    // The manager is looked up when the task runs, after the check in Post(), and not when it is
    // posted. The lambda is not mutable, so the method receives its arguments as const lvalues and
    // cannot move from them.
    Post([this, method, ... args = std::move(args)] { std::invoke(method, *signal_, args...); });
  }
  template <class Method, class... Args>
  void PostToLocal(Method method, Args... args) {
    // The local manager shares the signal thread, so calls made through here and through
    // PostToSignal() pass through one queue.
    Post([this, method, ... args = std::move(args)] { std::invoke(method, *local_, args...); });
  }
  // By way of the signal thread, so that a wish stays behind the join or leave that was asked for before it.
  template <class Method, class... Args>
  void PostToRemote(Method method, Args... args) {
    // Two hops: the task runs on the signal thread and from there posts to the network thread. It
    // costs a little time but keeps the order.
    Post([this, method, ... args = std::move(args)] { remote_proxy_->Post(method, args...); });
  }

  void AddMilestone(KeyPathEvent event, int64_t value = 0, uint64_t tiny_id = 0, StreamType type = StreamType::kNone);
  // Handles success and failure for both joining and switching; is_switch selects the callback and
  // the start time.
  void ReportEntry(int code, Text message, WavoRole role, bool is_switch);
  // Records which step a failed entry is charged to, as a milestone that carries the error code.
  void RecordFailedEntry(int code);

  // From the signalling.
  void OnError(Error error, Text message) override;
  void OnTokenReceived(Text token, uint32_t validity_seconds) override;
  void OnJoinRoom(int code, Text message, WavoRole role) override { ReportEntry(code, message, role, false); }
  void OnSwitchRoom(int code, Text message, WavoRole role) override { ReportEntry(code, message, role, true); }
  void OnLeftRoom() override;
  void OnKickOut(int code, Text reason) override;
  void OnSwitchRole(Error error, Text message, WavoRole role) override;
  void OnConnectionStateChanged(ConnectionState from, ConnectionState to) override;
  void OnConnectionServerChanged(uint32_t channel_id, TransportProtocol protocol) override;
  void OnCustomMessageReceived(const RecvCustomMessage& message) override;
  // Uses reporter_ without posting or a null check, so it has to be called on the signal thread
  // while the reporter exists.
  void OnUpdateRoomStats(const RoomStats& stats) override { reporter_->UpdateRoomStats(stats); }
  // Empties the set as it reads it, so a second call returns just what has been added since.
  EventReportSet GetEventReports() override;
  // Points that come from the signalling take the same path as the engine's own.
  void OnKeyPathPointAdded(const KeyPathPoint& point) override { AddKeyPathPoint(point); }
  void OnFirstUserListReceived(const std::vector<UserInfo>& users) override { reporter_->SetJoinRoomUserList(users); }
  // Not passed to the client: the local side alone is told whether remote users are left.
  void OnRemoteUsersEmpty(bool empty) override { local_->OnRemoteUsersEmpty(empty); }

  // Passed on as they are.
  void OnUserOnline(Users users) override { client_->OnUserOnline(users); }
  void OnUserOffline(Users users) override { client_->OnUserOffline(users); }
  void OnUserEnter(const std::vector<std::string>& ids) override { client_->OnUserEnter(ids); }
  void OnUserExit(const std::vector<std::string>& ids) override { client_->OnUserExit(ids); }
  void OnServerConfig(const WavoServerConfig& config) override { client_->OnServerConfig(config); }
  void OnJoinRoomServerConfig(const JoinRoomServerConfig& config) override { client_->OnJoinRoomServerConfig(config); }
  void OnCustomMessageSent(uint32_t cmd_id, uint32_t seq) override { client_->OnCustomMessageSent(cmd_id, seq); }
  void OnJoinOtherRoom(Text room, Text user, Error e, Text why) override {
    client_->OnJoinOtherRoom(room, user, e, why);
  }
  void OnLeftOtherRoom(Error e, Text why) override { client_->OnLeftOtherRoom(e, why); }
  void OnMixedTranscodingStarted(Error e, Text why) override { client_->OnMixedTranscodingStarted(e, why); }
  void OnMixedTranscodingStopped(Error e, Text why) override { client_->OnMixedTranscodingStopped(e, why); }
  void OnCdnPublishingStarted(StreamType t, Error e, Text why) override { client_->OnCdnPublishingStarted(t, e, why); }
  void OnCdnPublishingStopped(StreamType t, Error e, Text why) override { client_->OnCdnPublishingStopped(t, e, why); }
  void OnThirdPartyCdnPublishingStarted(Text url, Error e, Text why) override {
    client_->OnThirdPartyCdnPublishingStarted(url, e, why);
  }
  void OnThirdPartyCdnPublishingStopped(Text url, Error e, Text why) override {
    client_->OnThirdPartyCdnPublishingStopped(url, e, why);
  }
  void OnStartPublishMediaStream(Text task_id, Error e, Text why, Text extra) override {
    client_->OnStartPublishMediaStream(task_id, e, why, extra);
  }
  void OnUpdatePublishMediaStream(Text task_id, Error e, Text why, Text extra) override {
    client_->OnUpdatePublishMediaStream(task_id, e, why, extra);
  }
  void OnStopPublishMediaStream(Text task_id, Error e, Text why, Text extra) override {
    client_->OnStopPublishMediaStream(task_id, e, why, extra);
  }
  void OnCdnStreamStateChanged(Text url, uint32_t state, Error e, Text why, Text extra) override {
    client_->OnCdnStreamStateChanged(url, state, e, why, extra);
  }
  void OnStatsCollected(const WavoStats& stats) override { client_->OnStatsCollected(stats); }
  // A question and not an event: the answer comes back through the same call, so the asker waits
  // for the client.
  AudioDeviceStats GetAudioDeviceStats() override { return client_->GetAudioDeviceStats(); }
  void OnNetworkQuality(const std::vector<WavoQualityInfo>& grades) override { client_->OnNetworkQuality(grades); }
  void OnSpeedTestProgress(const SpeedInfo& result, uint32_t index, uint32_t count) override {
    client_->OnSpeedTest(result, index, count);
  }
  // Calls the same client method as the progress report, but without index and count, which is how
  // the client can tell the final result from an intermediate one.
  void OnSpeedTestFinished(const SpeedInfo& result) override { client_->OnSpeedTest(result); }

  // From the channel managers.
  void OnLocalChannelAdded(std::shared_ptr<LocalChannel> channel) override;
  void OnLocalChannelRemoved(std::shared_ptr<LocalChannel> channel) override;
  void OnSendFirstLocalFrame(StreamType type) override;
  void OnChannelAdded(std::shared_ptr<RemoteChannel> channel) override;
  void OnChannelRemoved(std::shared_ptr<RemoteChannel> channel) override;
  void OnChannelAvailable(Text user_id, StreamType type, bool available) override;
  void OnVideoChannelSwitched(std::shared_ptr<RemoteChannel> channel) override;
  void OnRecvFirstRemoteAudioFrame(uint64_t tiny_id) override;
  void OnPlayFirstRemoteAudioFrame(Text user_id, uint64_t tiny_id) override;
  void OnVideoReferenceStrategy(uint64_t tiny_id, StreamType type, VideoReferenceStrategy strategy) override;
  void OnVideoOutputStatusUpdate(const VideoOutputStatus& status) override;

  // From the transport.
  void OnSignalPacketReceived(CopyOnWriteBuffer packet, const net::EndPoint& from, task::TimePoint arrival) override;
  // Media packets go to the remote proxy without touching the signal thread, so a busy signal
  // thread does not delay them.
  void OnMediaPacketReceived(CopyOnWriteBuffer packet, const net::EndPoint& from, task::TimePoint arrival) override;
  void OnChannelError(uint32_t channel_id) override;

  // For the completion reporter.
  CompletionReporter::RoomFacts GetRoomFacts() const override;
  // Reads signal_ directly, so it is bound to the signal thread like GetRoomFacts().
  std::string GetUserId(uint64_t tiny_id) const override { return signal_->UserIdOf(tiny_id); }
  void GetIsDataFlagSet(std::function<void(bool)> done, const InnerChannelId& channel) override;

  // Not owned and used without a null check, so the client has to be valid and outlive the engine.
  Client* const client_;
  // Null unless the application carries the packets itself. Declared before transport_, whose
  // initializer reads it.
  TransportDelegate* const outside_transport_;
  // A private copy, so a later Engine::Initialize() with other params does not change an engine
  // that already exists.
  const GlobalInitParams globals_;
  const std::shared_ptr<mistra::OnlineLogger> logger_;
  // Signalled while no leave is pending, reset by LeaveRoom() and signalled again by OnLeftRoom().
  // The destructor is what waits for it.
  task::Event left_room_;

  // Guards monitor_events_ and nothing else.
  std::mutex monitor_mutex_;
  EventReportSet monitor_events_;

  // Both threads are declared before transport_ and the managers, and since members are destroyed
  // in reverse order, they are destroyed after them.
  task::Thread signal_thread_{"WAVO_SignalThread"};
  task::Thread network_thread_{"WAVO_NetworkThread"};
  // Needs outside_transport_ and network_thread_ to be initialized, so it must stay below both.
  TransportChannel transport_{this, outside_transport_, network_thread_.runner()};
  // The proxies are optional because they can be made only once their managers exist, which
  // happens in the constructor body.
  std::optional<SignalManagerProxy> signal_proxy_;
  std::optional<RemoteChannelManagerProxy> remote_proxy_;

  // Signal thread.
  std::unique_ptr<SignalManager> signal_;
  std::unique_ptr<LocalChannelManager> local_;
  std::unique_ptr<CompletionReporter> reporter_;
  // A plain bool suffices, since it is both set and read on the signal thread.
  bool closing_ = false;
  // Taken from the params as the join task runs, before the outcome is known, so ReportEntry() can
  // rely on it.
  WavoMode mode_ = WavoMode::kNone;
  // The role last confirmed by the signalling, not the one asked for. It starts as audience, so on
  // the first connection it is ReportEntry() that starts an anchor's local side, not the
  // connection event.
  WavoRole role_ = WavoRole::kAudience;
  task::TimePoint join_start_;
  // Kept apart from join_start_, so a switch does not overwrite the start of the join.
  task::TimePoint switch_start_;

  std::unique_ptr<RemoteChannelManager> remote_;  // Network thread.
  // Exists from the first StartSpeedTest() until StopSpeedTest(), and the destructor drops it
  // before all else because it reports to this engine.
  std::unique_ptr<SpeedTest> speed_test_;         // The caller's thread.
};

}  // namespace wavo
