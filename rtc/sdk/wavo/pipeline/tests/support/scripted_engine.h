#pragma once

#include <map>

#include "rtc/mistra_base/log/log.h"
#include "rtc/wavo/engine.h"

namespace wavo::test {

using mistra::Format;

// Keeps what it is sent.
struct ScriptedChannel : LocalChannel {
  explicit ScriptedChannel(StreamType type) : type(type) {}

  std::string ToString() const override { return "scripted"; }
  StreamType GetType() const override { return type; }
  LocalChannelStats GetStats() const override { return {}; }
  void SendFrame(std::unique_ptr<mistra::audio::AudioPacket> packet) override { audio.push_back(*packet); }
  void SendFrame(std::unique_ptr<mistra::video::VideoFrame> frame) override { video.push_back(*frame); }
  void SetAudioEncodeParams(const mistra::audio::AudioEncodeParams& params) override { audio_params = params; }

  const StreamType type;
  std::vector<mistra::audio::AudioPacket> audio;
  std::vector<mistra::video::VideoFrame> video;
  mistra::audio::AudioEncodeParams audio_params;
};

// An engine without a network. It writes down what it is asked, and the test speaks to the client in its place.
struct ScriptedEngine : Engine {
  explicit ScriptedEngine(Client* client) : client(client) {}

  void Open(StreamType type) {
    if (channels.contains(type)) return;
    channels[type] = std::make_shared<ScriptedChannel>(type);
    if (announces_channels) client->OnLocalChannelAdded(channels[type]);
  }

  int JoinRoom(const WavoInitParams& params) override {
    joins.push_back(params);
    return 0;
  }
  int LeaveRoom() override { return 0; }
  void SwitchRoom(const SwitchRoomParams& params) override {
    calls.push_back("switch " + ToStringRoomId(params.room_id, params.str_room_id));
  }
  void SwitchRole(WavoRole, Text, bool) override {}
  void CreateAudioChannel(AudioSourceInterface*) override { Open(StreamType::kAudio); }
  void CreateVideoChannel(std::weak_ptr<VideoSourceInterface> source, StreamType type) override {
    sources[type] = source;
    Open(type);
  }
  void DestroyChannel(StreamType type) override {
    if (const auto removed = channels.extract(type)) client->OnLocalChannelRemoved(removed.mapped());
  }
  void Subscribe(Text user_id, StreamType type, bool soft) override {
    calls.push_back(Format("subscribe {} {} {}", user_id, type, soft ? "soft" : "firm"));
  }
  void Unsubscribe(Text user_id, StreamType type, bool soft) override {
    calls.push_back(Format("unsubscribe {} {} {}", user_id, type, soft ? "soft" : "firm"));
  }
  void Subscribe(MediaType) override {}
  void Unsubscribe(MediaType) override {}
  void SetPreferredRemoteVideo(StreamType) override {}
  void SetUserPreferredRemoteVideo(Text user_id, StreamType type) override {
    calls.push_back(Format("prefer {} {}", user_id, type));
  }
  void SetQosConfigParams(const QosConfigParams& params) override {
    calls.push_back(Format("qos {}", *params.preference));
  }
  void DeliverPacket(const void*, size_t, const net::EndPoint&, TransportDelegate::Protocol) override {}
  void SendCustomMessage(const CustomMessageParams& params) override { calls.push_back("command " + params.data); }
  void JoinOtherRoom(const JoinOtherRoomParams& params) override {
    calls.push_back(Format("link {} {}>{} {} {} {}", params.link_type, params.origin_room_id,
                           params.destination_room_id, params.destination_user_id, params.numeric_room_ids,
                           params.signature));
  }
  void LeaveOtherRoom(const LeaveOtherRoomParams&) override {}
  void StartSpeedTest(const SpeedTestParams&) override {}
  void StopSpeedTest() override {}
  void SetRemoteAudioSelectorParams(const RemoteAudioSelectorParams&) override {}
  void StartCdnPublishing(Text, StreamType) override {}
  void StopCdnPublishing() override {}
  void StartThirdPartyCdnPublishing(const ThirdPartyCdnConfig&) override {}
  void StopThirdPartyCdnPublishing() override {}
  void StartMixedTranscoding(const MixedTranscodingConfig&) override {}
  void StopMixedTranscoding() override {}
  void StartPublishMediaStream(const PublishTarget&, std::shared_ptr<StreamEncoderParam>,
                               std::shared_ptr<StreamMixingConfig>) override {}
  void UpdatePublishMediaStream(Text, const PublishTarget&, std::shared_ptr<StreamEncoderParam>,
                                std::shared_ptr<StreamMixingConfig>) override {}
  void StopPublishMediaStream(Text) override {}
  void SetPerformanceMode(PerformanceMode) override {}
  std::shared_ptr<mistra::OnlineLogger> GetLogger() const override { return nullptr; }
  void AddMonitorEvent(const EventReport& event) override { events.push_back(event); }
  void AddKeyPathPoint(const KeyPathPoint&) override {}
  void SetSeiPayloadType(int) override {}
  void EnableReceiveSeiMessage(int, bool) override {}
  void SetFramework(std::optional<FrameworkType>, std::optional<ComponentType>) override {}
  void SetAudioCacheLimits(uint32_t, uint32_t) override {}
  void SetLogUploadMode(LogUploadMode) override {}
  void SendJsonCmd(Text) override {}
  void SetEncodedDataProcessingListener(EncodedDataListener) override {}
  void UpdatePrivateMapKey(Text) override {}
  void SetChorusParam(const ChorusParam&) override {}
  void SetAudioPacketExtraDataListener(AudioExtraDataListener) override {}

  Client* const client;
  bool announces_channels = true;
  std::vector<std::string> calls;
  std::vector<WavoInitParams> joins;
  std::vector<EventReport> events;
  std::map<StreamType, std::shared_ptr<ScriptedChannel>> channels;
  std::map<StreamType, std::weak_ptr<VideoSourceInterface>> sources;
};

}  // namespace wavo::test
