#pragma once

#include <memory>

#include "platform/net/address.h"
#include "rtc/wavo/encoded_data_interface.h"
#include "rtc/wavo/local_channel.h"
#include "rtc/wavo/network/transport_delegate.h"
#include "rtc/wavo/records/error.h"
#include "rtc/wavo/records/events.h"
#include "rtc/wavo/records/publishing.h"
#include "rtc/wavo/records/server_config.h"
#include "rtc/wavo/remote_channel.h"
#include "rtc/wavo/stats/stats_reports.h"
#include "rtc/wavo/video/video_source_interface.h"

namespace mistra {
class OnlineLogger;
class PersistStorage;
}  // namespace mistra

namespace wavo {

enum class KickOutError : int32_t { kOther = 0, kRemovedByServer = 1, kRoomDismissed = 2 };

// Enters, keeps and leaves a room, and carries its media. Call it from one thread; no call waits but Create, Destroy
// and StopSpeedTest. The two Add operations may come from any thread.
class Engine {
 public:
  using Text = const std::string&;
  using TransportDelegate = wavo::TransportDelegate;

  struct GlobalInitParams {
    uint32_t tag = 0;                                 // The caller's own; only carried.
    std::shared_ptr<mistra::PersistStorage> storage;  // For the room tokens. The global one unless given.
    bool disable_av_sync = false;
  };

  // Called on whichever of the engine's threads the event arises. A client overrides what it cares for.
  class Client {
   public:
    // The elapsed time comes with success only.
    virtual void OnJoinRoom(Error, std::optional<int> /*elapsed_ms*/) {}
    virtual void OnLeftRoom() {}
    // The engine leaves the room by itself.
    virtual void OnKickOut(KickOutError, Text /*message*/) {}
    virtual void OnSwitchRoom(Error, std::optional<int> /*elapsed_ms*/) {}
    virtual void OnSwitchRole(Error, Text /*message*/, WavoRole) {}
    virtual void OnError(Error, Text /*message*/) {}
    virtual void OnUserOnline(const std::vector<RemoteUserInfo>&) {}
    virtual void OnUserOffline(const std::vector<RemoteUserInfo>&) {}
    virtual void OnTokenReceived(Text /*token*/, uint32_t /*validity_seconds*/) {}
    virtual void OnConnectionStateChanged(ConnectionState /*from*/, ConnectionState /*to*/) {}

    // A channel may be kept for as long as one likes; once removed it carries no more media.
    virtual void OnRemoteChannelAdded(std::shared_ptr<RemoteChannel>) {}
    virtual void OnRemoteChannelRemoved(std::shared_ptr<RemoteChannel>) {}
    virtual void OnPlayFirstRemoteAudioFrame(Text /*user_id*/) {}
    virtual void OnRemoteChannelAvailable(Text /*user_id*/, StreamType, bool /*available*/) {}
    virtual void OnRemoteVideoChannelSwitched(std::shared_ptr<RemoteChannel>) {}
    virtual void OnLocalChannelAdded(std::shared_ptr<LocalChannel>) {}
    virtual void OnLocalChannelRemoved(std::shared_ptr<LocalChannel>) {}
    virtual void OnSendFirstLocalFrame(StreamType) {}

    virtual void OnJoinRoomServerConfig(const JoinRoomServerConfig&) {}
    virtual void OnServerConfig(const WavoServerConfig&) {}
    virtual void OnCustomMessageSent(uint32_t /*cmd_id*/, uint32_t /*seq*/) {}
    virtual void OnCustomMessageReceived(Text /*user_id*/, uint32_t /*cmd_id*/, uint32_t /*seq*/, Text /*data*/,
                                         uint32_t /*size*/) {}
    virtual void OnCustomMessageMissed(Text /*user_id*/, uint32_t /*cmd_id*/, int /*error*/, uint32_t /*missed*/) {}
    virtual void OnJoinOtherRoom(Text /*room_id*/, Text /*user_id*/, Error, Text /*message*/) {}
    virtual void OnLeftOtherRoom(Error, Text /*message*/) {}

    virtual void OnMixedTranscodingStarted(Error, Text /*message*/) {}
    virtual void OnMixedTranscodingStopped(Error, Text /*message*/) {}
    virtual void OnCdnPublishingStarted(StreamType, Error, Text /*message*/) {}
    virtual void OnCdnPublishingStopped(StreamType, Error, Text /*message*/) {}
    virtual void OnThirdPartyCdnPublishingStarted(Text /*url*/, Error, Text /*message*/) {}
    virtual void OnThirdPartyCdnPublishingStopped(Text /*url*/, Error, Text /*message*/) {}
    virtual void OnStartPublishMediaStream(Text /*task_id*/, Error, Text /*message*/, Text /*extra*/) {}
    virtual void OnUpdatePublishMediaStream(Text /*task_id*/, Error, Text /*message*/, Text /*extra*/) {}
    virtual void OnStopPublishMediaStream(Text /*task_id*/, Error, Text /*message*/, Text /*extra*/) {}
    virtual void OnCdnStreamStateChanged(Text /*url*/, uint32_t /*state*/, Error, Text /*message*/, Text /*extra*/) {}

    virtual void OnStatsCollected(const WavoStats&) {}
    virtual AudioDeviceStats GetAudioDeviceStats() { return {}; }
    virtual void OnNetworkQuality(const std::vector<WavoQualityInfo>&) {}
    // For each node measured, and for the end of a bandwidth test.
    virtual void OnSpeedTest(const SpeedInfo&, uint32_t /*index*/, uint32_t /*count*/) {}
    virtual void OnSpeedTest(const SpeedInfo&) {}
    virtual void OnRemoteVideoOutputStatusUpdate(const VideoOutputStatus&) {}
    // Users who began and ceased to publish.
    virtual void OnUserEnter(const std::vector<std::string>& /*user_ids*/) {}
    virtual void OnUserExit(const std::vector<std::string>& /*user_ids*/) {}
    virtual ~Client() = default;
  };

  // Start and stop what all engines of the process share. A second Initialize does nothing.
  static void Initialize(const GlobalInitParams& params);
  static void Terminate();

  // Null before Initialize. The client and the transport must outlive the engine.
  static Engine* Create(Client* client);
  static Engine* Create(Client* client, std::shared_ptr<mistra::OnlineLogger> logger);
  static Engine* Create(Client* client, TransportDelegate* transport);
  // Waits up to a second for a leave that is under way. No event follows its return.
  static void Destroy(Engine* engine);

  static void SetEnv(uint32_t sdk_app_id, ServerEnv env);
  // Has no effect on the desktop, where a process is not ended without running its destructors.
  static void SetLeaveRoomOnTerminateEnable(bool enabled);

  virtual ~Engine() = default;

  // Both return 0; the results come as events.
  virtual int JoinRoom(const WavoInitParams& params) = 0;
  virtual int LeaveRoom() = 0;
  virtual void SwitchRoom(const SwitchRoomParams& params) = 0;
  virtual void SwitchRole(WavoRole role, Text private_map_key, bool key_given) = 0;

  // Without a source the channel takes PCM and encodes it. A source must outlive its channel.
  virtual void CreateAudioChannel(AudioSourceInterface* source) = 0;
  virtual void CreateVideoChannel(std::weak_ptr<VideoSourceInterface> source, StreamType type) = 0;
  virtual void DestroyChannel(StreamType type) = 0;

  // A soft wish yields to an explicit one. Video that nobody asks for stops after five seconds.
  virtual void Subscribe(Text user_id, StreamType type, bool soft) = 0;
  virtual void Unsubscribe(Text user_id, StreamType type, bool soft) = 0;
  // Of all users.
  virtual void Subscribe(MediaType type) = 0;
  virtual void Unsubscribe(MediaType type) = 0;
  virtual void SetPreferredRemoteVideo(StreamType type) = 0;
  virtual void SetUserPreferredRemoteVideo(Text user_id, StreamType type) = 0;

  virtual void SetQosConfigParams(const QosConfigParams& params) = 0;
  // What the transport given to Create has received.
  virtual void DeliverPacket(const void* data, size_t size, const net::EndPoint& from,
                             TransportDelegate::Protocol protocol) = 0;
  virtual void SendCustomMessage(const CustomMessageParams& params) = 0;
  virtual void JoinOtherRoom(const JoinOtherRoomParams& params) = 0;
  virtual void LeaveOtherRoom(const LeaveOtherRoomParams& params) = 0;
  virtual void StartSpeedTest(const SpeedTestParams& params) = 0;
  virtual void StopSpeedTest() = 0;
  virtual void SetRemoteAudioSelectorParams(const RemoteAudioSelectorParams& params) = 0;

  virtual void StartCdnPublishing(Text stream_id, StreamType type) = 0;
  virtual void StopCdnPublishing() = 0;
  virtual void StartThirdPartyCdnPublishing(const ThirdPartyCdnConfig& config) = 0;
  virtual void StopThirdPartyCdnPublishing() = 0;
  virtual void StartMixedTranscoding(const MixedTranscodingConfig& config) = 0;
  virtual void StopMixedTranscoding() = 0;
  virtual void StartPublishMediaStream(const PublishTarget& target, std::shared_ptr<StreamEncoderParam> encoder,
                                       std::shared_ptr<StreamMixingConfig> mixing) = 0;
  virtual void UpdatePublishMediaStream(Text task_id, const PublishTarget& target,
                                        std::shared_ptr<StreamEncoderParam> encoder,
                                        std::shared_ptr<StreamMixingConfig> mixing) = 0;
  virtual void StopPublishMediaStream(Text task_id) = 0;

  virtual void SetPerformanceMode(PerformanceMode mode) = 0;
  virtual std::shared_ptr<mistra::OnlineLogger> GetLogger() const = 0;
  virtual void AddMonitorEvent(const EventReport& event) = 0;
  virtual void AddKeyPathPoint(const KeyPathPoint& point) = 0;
  virtual void SetSeiPayloadType(int payload_type) = 0;
  virtual void EnableReceiveSeiMessage(int payload_type, bool on) = 0;
  virtual void SetFramework(std::optional<FrameworkType> framework, std::optional<ComponentType> component) = 0;
  virtual void SetAudioCacheLimits(uint32_t min_ms, uint32_t max_ms) = 0;
  virtual void SetLogUploadMode(LogUploadMode mode) = 0;
  virtual void SendJsonCmd(Text json) = 0;
  virtual void SetEncodedDataProcessingListener(EncodedDataListener listener) = 0;
  virtual void UpdatePrivateMapKey(Text key) = 0;
  virtual void SetChorusParam(const ChorusParam& param) = 0;
  virtual void SetAudioPacketExtraDataListener(AudioExtraDataListener listener) = 0;
};

struct EngineDeleter {
  void operator()(Engine* engine) const { Engine::Destroy(engine); }
};
using EnginePtr = std::unique_ptr<Engine, EngineDeleter>;

}  // namespace wavo
