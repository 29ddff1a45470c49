/*
 * Builds and takes down the two-threaded engine and routes the public calls. Most calls become
 * tasks on the signal thread, which owns the signal and local managers and passes wishes for the
 * remote side on through its proxy. Some remote settings skip that detour and go straight to the
 * proxy. Construction and destruction block until both threads have done their part, and once
 * closing_ is set, tasks sent through Post() are dropped.
 */
#include "rtc/wavo/engine/engine_impl.h"

#include "rtc/wavo/diagnosis/ping_tool_impl.h"
#include "rtc/wavo/mixed_transcoding/mixed_transcoding_manager.h"
#include "rtc/wavo/mixed_transcoding/publish_media_stream_manager.h"
#include "rtc/wavo/remote/remote_message_channel.h"

namespace wavo {

EngineImpl::EngineImpl(Client* client, TransportDelegate* transport, std::shared_ptr<mistra::OnlineLogger> logger,
                       GlobalInitParams globals, SignalServerResolver* resolver)
    : client_(client),
      outside_transport_(transport),
      globals_(std::move(globals)),
      logger_(logger ? std::move(logger)
                     : mistra::OnlineLogger::CreateOnlineLogger(mistra::OnlineLogger::ProductType::kRoom)) {
  // No leave is pending yet, so the event starts out signalled and an engine that never leaves a
  // room is destroyed without the wait.
  left_room_.Signal();
  if (transport) MISTRA_LOG(kInfo, "Use TransportDelegate, create Default MessagePump for NetworkThread");
  // The steps depend on each other: the remote manager needs signal_proxy_, made in the first
  // step, and the signal manager gets both channel managers once the second has made the remote
  // one. Capturing by reference works because PostAndWait() returns after the task has run.
  signal_thread_.PostAndWait([&] { StartSignalSide(resolver); });
  network_thread_.PostAndWait([this] { StartNetworkSide(); });
  signal_thread_.PostAndWait([this] { signal_->SetChannelManagers(local_.get(), &*remote_proxy_); });
  // Comes last, when the managers that its packets and errors are handed to exist.
  transport_.Init();
}

void EngineImpl::StartSignalSide(SignalServerResolver* resolver) {
  // The factories below capture this and use logger_ and signal_thread_, so signal_ must be gone
  // before those members are. The destructor resets it explicitly.
  signal_ = std::make_unique<SignalManager>(SignalManager::Dependencies{
      .client = this,
      .transport = &transport_,
      .logger = logger_,
      .resolver = resolver,
      .storage = globals_.storage,
      .environment = mistra::EnvironmentConfig::GetInstance(),
      .ping_tool = PingToolImpl::GetInstance(),
      .create_mixing =
          [this](auto* client) {
            return std::make_unique<MixedTranscodingManager>(client, logger_, signal_thread_.runner());
          },
      .create_publishing =
          [this](auto* delegate) { return std::make_unique<PublishMediaStreamManager>(delegate, logger_); },
      .create_message_channel =
          [this] {
            return std::make_unique<RemoteMessageChannel>(std::bind_front(&EngineImpl::OnCustomMessageReceived, this));
          },
      .set_completion_report_server = [](Text url) { GetCompletionReportChannel().SetServerDomain(url); }});
  // DeliverPacket() takes nothing but datagrams from an outside transport, so the signalling is
  // held to UDP.
  if (outside_transport_) signal_->SetFixedTransportProtocol(TransportProtocol::kUdp);
  signal_proxy_.emplace(signal_->GetWeakPtr(), signal_thread_.runner());
  // The casts are needed because the client bases are private: inside make_unique the conversion
  // from EngineImpl would not be accessible, while here it is.
  local_ = std::make_unique<Local>(static_cast<Local::Client*>(this), signal_.get(), &transport_, logger_);
  reporter_ = std::make_unique<CompletionReporter>(static_cast<CompletionReporter::Room*>(this));
}

void EngineImpl::StartNetworkSide() {
  // The remote manager keeps to the network thread from its creation on and reaches the signalling
  // through signal_proxy_, whose address it is given, so that optional must not be refilled while
  // remote_ lives.
  remote_ = std::make_unique<Remote>(static_cast<Remote::Client*>(this), &*signal_proxy_, logger_);
  remote_proxy_.emplace(remote_->GetWeakPtr(), network_thread_.runner());
}

// The network side goes first, so that nothing arrives for a signal side that has gone.
EngineImpl::~EngineImpl() {
  speed_test_.reset();
  // Returns at once unless LeaveRoom() has reset the event and OnLeftRoom() has not come yet.
  // After a second the teardown goes on without the answer.
  left_room_.WaitFor(std::chrono::seconds(1));
  network_thread_.PostAndWait([this] {
    remote_.reset();
    transport_.Close();
  });
  network_thread_.Stop();
  signal_thread_.PostAndWait([this] {
    // Set first, so that a milestone added while the three members below are torn down finds it
    // and does not touch a reporter that has gone.
    closing_ = true;
    // Users go before what they use: the reporter reads from signal_, and local_ was built with a
    // pointer to it.
    reporter_.reset();
    local_.reset();
    signal_.reset();
    signal_thread_.Stop();
  });
  signal_thread_.Stop();
}

void EngineImpl::Post(task::Task task) {
  signal_thread_.Post([this, task = std::move(task)]() mutable {
    // The flag is read when the task runs, not when it is posted, so a call still in the queue at
    // shutdown is dropped too. Reading and writing it on one thread makes a lock unnecessary.
    if (!closing_) task();
  });
}

int EngineImpl::JoinRoom(const WavoInitParams& params) {
  // The time is taken on the caller's thread, so the elapsed time given to OnJoinRoom() includes
  // the wait in the queue.
  Post([this, params, now = task::Now()] {
    join_start_ = now;
    mode_ = params.mode;
    signal_->JoinRoom(params);
    remote_proxy_->Post(&Remote::DisableAVSync, globals_.disable_av_sync);
    // The role from the params sets the cache type right away, but role_ stays as it was until the
    // entry succeeds.
    remote_proxy_->Post(&Remote::SetAudioPlayCacheType, params.role);
  });
  return 0;
}

int EngineImpl::LeaveRoom() {
  // Has to come before the post. Otherwise a quick OnLeftRoom() could signal first, the reset
  // would wipe that out, and the destructor would wait its full second.
  left_room_.Reset();
  PostToSignal(&SignalManager::LeaveRoom, QuitRoomReason::kUser, /*without_clean_up=*/false);
  return 0;
}

void EngineImpl::SwitchRoom(const SwitchRoomParams& params) {
  Post([this, params, now = task::Now()] {
    switch_start_ = now;
    signal_->SwitchRoom(params);
  });
}

void EngineImpl::SwitchRole(WavoRole role, Text private_map_key, bool key_given) {
  // Set before the server has answered; OnSwitchRole() sets it again from the result.
  PostToRemote(&Remote::SetAudioPlayCacheType, role);
  PostToSignal(&SignalManager::SwitchRole, role, private_map_key, key_given);
}

void EngineImpl::CreateAudioChannel(AudioSourceInterface* source) {
  Log("Local-Network: start AddUpStream: Audio");
  // The bare pointer crosses to the signal thread, so the source has to live at least until the
  // task has run there.
  PostToLocal(&Local::CreateAudioChannel, source);
}

void EngineImpl::CreateVideoChannel(std::weak_ptr<VideoSourceInterface> source, StreamType type) {
  Log("Local-Network: start AddUpStream: " + StreamTypeToString(type));
  // The weak pointer lets the source go away while the task is queued.
  PostToLocal(&Local::CreateVideoChannel, source, type);
}

void EngineImpl::DestroyChannel(StreamType type) {
  Log("Local-Network: RemoveUpStream with stream_type: " + StreamTypeToString(type));
  PostToLocal(&Local::DestroyChannel, type);
}

void EngineImpl::Subscribe(Text user_id, StreamType type, bool soft) {
  // Both directions share SetSubscription(), with true for subscribing and false for the opposite.
  PostToRemote(&Remote::SetSubscription, user_id, type, true, soft);
}

void EngineImpl::Unsubscribe(Text user_id, StreamType type, bool soft) {
  PostToRemote(&Remote::SetSubscription, user_id, type, false, soft);
}

void EngineImpl::Subscribe(MediaType type) { PostToRemote(&Remote::SetAllUserSubscription, type, true); }

void EngineImpl::Unsubscribe(MediaType type) { PostToRemote(&Remote::SetAllUserSubscription, type, false); }

void EngineImpl::SetPreferredRemoteVideo(StreamType type) { PostToRemote(&Remote::SetPreferredRemoteVideo, type); }

void EngineImpl::SetUserPreferredRemoteVideo(Text user_id, StreamType type) {
  PostToRemote(&Remote::SetUserPreferredRemoteVideo, user_id, type);
}

void EngineImpl::SetQosConfigParams(const QosConfigParams& params) {
  // The two parts have different owners and are independent: params with just an app_scene leave
  // the local side alone, and params with neither post nothing.
  if (params.preference) PostToLocal(&Local::SetQosConfigParams, params);
  if (params.app_scene) PostToSignal(&SignalManager::SetQosAppScene, *params.app_scene);
}

void EngineImpl::DeliverPacket(const void* data, size_t size, const net::EndPoint& from,
                               TransportDelegate::Protocol protocol) {
  if (!outside_transport_) return MISTRA_LOG(kError, "DeliverPacket w/o TransportDelegate");
  // Other protocols are dropped without a log line.
  if (protocol != TransportDelegate::Protocol::kDatagram) return;
  // Handed over on the caller's thread, with the present moment as the arrival time.
  transport_.OnPacketReceived(CopyOnWriteBuffer(static_cast<const uint8_t*>(data), size), from, task::Now());
}

void EngineImpl::SendCustomMessage(const CustomMessageParams& params) {
  PostToSignal(&SignalManager::SendCustomMessage, params);
}

void EngineImpl::SendJsonCmd(Text json) { PostToSignal(&SignalManager::SendJsonCmd, json); }

void EngineImpl::JoinOtherRoom(const JoinOtherRoomParams& params) {
  PostToSignal(&SignalManager::JoinOtherRoom, params);
}

void EngineImpl::LeaveOtherRoom(const LeaveOtherRoomParams& params) {
  PostToSignal(&SignalManager::LeaveOtherRoom, params);
}

void EngineImpl::StartSpeedTest(const SpeedTestParams& params) {
  // A test that is already there is started again with the new params instead of being replaced.
  if (!speed_test_) speed_test_ = std::make_unique<SpeedTest>(static_cast<SpeedTest::Client*>(this));
  speed_test_->Start(params);
}

void EngineImpl::StopSpeedTest() {
  // Moving the pointer out empties the member first, and the test is destroyed as the statement
  // ends. Stopping without a test does nothing.
  if (const auto test = std::move(speed_test_)) test->Stop();
}

void EngineImpl::StartCdnPublishing(Text stream_id, StreamType type) {
  PostToSignal(&SignalManager::StartCdnPublishing, stream_id, type);
}

void EngineImpl::StopCdnPublishing() { PostToSignal(&SignalManager::StopCdnPublishing); }

void EngineImpl::StartThirdPartyCdnPublishing(const ThirdPartyCdnConfig& config) {
  PostToSignal(&SignalManager::StartThirdPartyCdnPublishing, config);
}

void EngineImpl::StopThirdPartyCdnPublishing() { PostToSignal(&SignalManager::StopThirdPartyCdnPublishing); }

void EngineImpl::StartMixedTranscoding(const MixedTranscodingConfig& config) {
  PostToSignal(&SignalManager::StartMixedTranscoding, config);
}

void EngineImpl::StopMixedTranscoding() { PostToSignal(&SignalManager::StopMixedTranscoding); }

void EngineImpl::StartPublishMediaStream(const PublishTarget& target, std::shared_ptr<StreamEncoderParam> encoder,
                                         std::shared_ptr<StreamMixingConfig> mixing) {
  PostToSignal(&SignalManager::StartPublishMediaStream, target, encoder, mixing);
}

void EngineImpl::UpdatePublishMediaStream(Text task_id, const PublishTarget& target,
                                          std::shared_ptr<StreamEncoderParam> encoder,
                                          std::shared_ptr<StreamMixingConfig> mixing) {
  PostToSignal(&SignalManager::UpdatePublishMediaStream, task_id, target, encoder, mixing);
}

void EngineImpl::StopPublishMediaStream(Text task_id) { PostToSignal(&SignalManager::StopPublishMediaStream, task_id); }

void EngineImpl::SetPerformanceMode(PerformanceMode mode) { PostToSignal(&SignalManager::SetPerformanceMode, mode); }

void EngineImpl::SetFramework(std::optional<FrameworkType> framework, std::optional<ComponentType> component) {
  PostToSignal(&SignalManager::SetFramework, framework, component);
}

void EngineImpl::SetLogUploadMode(LogUploadMode mode) { PostToSignal(&SignalManager::SetLogUploadMode, mode); }

void EngineImpl::UpdatePrivateMapKey(Text key) { PostToSignal(&SignalManager::UpdatePrivateMapKey, key); }

void EngineImpl::SetRemoteAudioSelectorParams(const RemoteAudioSelectorParams& params) {
  Log("Set remote audio selector with params: " + params.ToString());
  // Goes straight to the proxy and not by way of the signal thread, so it has no fixed order with
  // a join or leave asked for just before. The same holds for the SEI and cache limit settings
  // below.
  remote_proxy_->Post(&Remote::SetAudioSelectorParams, params);
}

void EngineImpl::SetSeiPayloadType(int payload_type) { remote_proxy_->Post(&Remote::SetSeiPayloadType, payload_type); }

void EngineImpl::EnableReceiveSeiMessage(int payload_type, bool on) {
  remote_proxy_->Post(&Remote::EnableReceiveSeiMessage, payload_type, on);
}

void EngineImpl::SetAudioCacheLimits(uint32_t min_ms, uint32_t max_ms) {
  remote_proxy_->Post(&Remote::SetAudioCacheLimits, min_ms, max_ms);
}

void EngineImpl::SetEncodedDataProcessingListener(EncodedDataListener listener) {
  PostToLocal(&Local::SetEncodedDataProcessingListener, listener);
  // The signalling needs to know just whether a listener is there, so an empty listener switches
  // custom encryption off again while the two media sides receive the listener itself.
  PostToSignal(&SignalManager::SetCustomEncryption, listener.has_value());
  remote_proxy_->Post(&Remote::SetEncodedDataProcessingListener, listener);
}

void EngineImpl::SetAudioPacketExtraDataListener(AudioExtraDataListener listener) {
  PostToLocal(&Local::SetAudioPacketExtraDataListener, listener);
  remote_proxy_->Post(&Remote::SetAudioPacketExtraDataListener, listener);
}

void EngineImpl::SetChorusParam(const ChorusParam& param) {
  Log(Format("Local-Network: EnableChorus: {} with audio type: {}", param.enabled, param.audio_type));
  PostToLocal(&Local::SetChorusParam, param);
  // The local side takes the whole param, while the remote side and the signalling get just the
  // switch.
  remote_proxy_->EnableChorus(param.enabled);
  PostToSignal(&SignalManager::EnableChorus, param.enabled);
}

void EngineImpl::AddMonitorEvent(const EventReport& event) {
  const std::lock_guard lock(monitor_mutex_);
  monitor_events_.insert(event);
}

EventReportSet EngineImpl::GetEventReports() {
  const std::lock_guard lock(monitor_mutex_);
  // Takes the set and leaves an empty one in a single step under the lock, so an event is handed
  // out once and none added meanwhile is lost.
  return std::exchange(monitor_events_, {});
}

void EngineImpl::AddKeyPathPoint(const KeyPathPoint& point) {
  // Written as point = point because a plain copy of the const reference would be const inside the
  // lambda, even a mutable one, and tiny_id could not be filled in.
  signal_thread_.runner()->RunOrPost([this, point = point]() mutable {
    if (closing_) return;
    // The lookup waits until here because signal_ belongs to this thread. A point with neither id
    // is recorded with tiny_id 0.
    if (point.tiny_id == 0 && !point.user_id.empty()) point.tiny_id = signal_->TinyIdOf(point.user_id);
    reporter_->AddKeyPathPoint(point);
  });
}

}  // namespace wavo
