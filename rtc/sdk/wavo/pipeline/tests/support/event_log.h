#pragma once

#include "rtc/mistra_base/log/log.h"
#include "rtc/sdk/wavo/pipeline/pipeline_client.h"

namespace mistra::wavo::test {

using Lines = std::vector<std::string>;

// A client that writes down what it hears, on the main runner.
class EventLog : public PipelineClient {
 public:
  Lines Take() { return std::exchange(lines, {}); }
  size_t Count(std::string_view prefix) const {
    return std::ranges::count_if(lines, [&](Text line) { return line.starts_with(prefix); });
  }

  Lines lines;
  WavoStatistics statistics;
  std::vector<std::vector<WavoVolumeInfo>> volumes;

 private:
  using Type = WavoVideoStreamType;

  template <class... Args>
  void Note(std::string line, const Args&... args) {
    ((line += Format(" {}", args)), ...);
    lines.push_back(std::move(line));
  }

  void OnEnterRoom(int result, Text) override { Note(result >= 0 ? "entered" : "refused", result); }
  void OnExitRoom(int reason, Text message) override { Note("exit", reason, message); }
  void OnSwitchRoom(int code, Text) override { Note("switched", code); }
  void OnSwitchRole(int code, Text) override { Note("role", code); }
  void OnError(int code, Text message) override { Note("error", code, message); }
  void OnWarning(int code, Text message, const Json::Value&) override {
    if (code != kEncoderChosen) Note("warning", code, message);
  }
  void OnConnectionLost() override { Note("lost"); }
  void OnTryToReconnect() override { Note("reconnecting"); }
  void OnConnectionRecovery() override { Note("recovered"); }
  void OnUserOnline(Text user) override { Note("online", user); }
  void OnUserOffline(Text user, int reason) override { Note("offline", user, reason); }
  void OnUserVideoAvailable(Text user, Type type, bool on) override { Note("video", user, type, on); }
  void OnUserAudioAvailable(Text user, bool on) override { Note("audio", user, on); }
  void OnFirstVideoFrame(Text user, Type type, uint32_t width, uint32_t height) override {
    Note("picture", user, type, width, height);
  }
  void OnCaptureFirstLocalAudioFrame() override { Note("captured audio"); }
  void OnAudioDeviceCaptureVolumeChanged(uint32_t volume, bool muted) override { Note("input", volume, muted); }
  void OnAudioDevicePlayoutVolumeChanged(uint32_t volume, bool muted) override { Note("output", volume, muted); }
  void OnDeviceChanged(Text id, MediaDeviceType type, MediaDeviceState state) override {
    Note("device", id, type, state);
  }
  void OnScreenCaptureStarted() override { Note("share started"); }
  void OnScreenCapturePaused(int reason) override { Note("share paused", reason); }
  void OnScreenCaptureResumed(int reason) override { Note("share resumed", reason); }
  void OnScreenCaptureStopped(int reason) override { Note("share stopped", reason); }
  void OnMicDidReady() override { Note("microphone"); }
  void OnNetworkQuality(const WavoQualityInfo& local, const std::vector<WavoQualityInfo>& remote) override {
    Note("quality", local.quality, remote.size());
  }
  void OnCustomMessageReceived(Text user, uint32_t id, uint32_t, Text data, uint32_t) override {
    Note("command", user, id, data);
  }
  void OnSEIMessageReceived(Text user, Type type, const CopyOnWriteBuffer& data, uint8_t) override {
    Note("sei", user, type, std::string(data.begin(), data.end()));
  }
  void OnLocalRecordBegin(int code, Text path) override { Note("begin", code, path); }
  void OnLocalRecording(int64_t duration, Text path) override { Note("progress", duration, path); }
  void OnLocalRecordComplete(int code, Text path) override { Note("complete", code, path); }
  void OnConnectOtherRoom(Text room, Text user, int code, Text) override { Note("linked", room, user, code); }
  void OnDisconnectOtherRoom(int code, Text) override { Note("unlinked", code); }
  void OnStartPublishing(int code, Text) override { Note("publishing", code); }
  void OnStopPublishing(int code, Text) override { Note("not publishing", code); }
  void OnStartPublishCDNStream(int code, Text) override { Note("relaying", code); }
  void OnStopPublishCDNStream(int code, Text) override { Note("not relaying", code); }
  void OnSetMixTranscodingConfig(int code, Text) override { Note("mixing", code); }
  void OnStartPublishMediaStream(Text, int code, Text, Text) override { Note("task started", code); }
  void OnSpeedTest(const ::wavo::SpeedInfo& info, uint32_t, uint32_t) override { Note("speed", info.success); }
  void OnSpeedTest(const ::wavo::SpeedInfo& info) override { Note("speed", info.success); }
  void OnStatsCollected(const WavoStatistics& value) override { statistics = value; }
  void OnUserVoiceVolume(const std::vector<WavoVolumeInfo>& value, uint16_t) override { volumes.push_back(value); }

  static constexpr int kEncoderChosen = 1104;
};

}  // namespace mistra::wavo::test
