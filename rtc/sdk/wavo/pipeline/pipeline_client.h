#pragma once

#include <json/value.h>

#include <memory>

#include "rtc/sdk/wavo/pipeline/records.h"
#include "rtc/video/frame/native_pixel_frame.h"
#include "rtc/wavo/records/events.h"

namespace mistra::audio {
class AudioFrame;
}
namespace mistra::manager::internal {
enum class MediaDeviceType : int32_t;
enum class MediaDeviceState : int32_t;
}  // namespace mistra::manager::internal

// The three interfaces through which a pipeline answers. It holds each weakly.
namespace mistra::wavo {

// Every call comes later, on the main runner or the one attached to the pipeline. Codes are the SDK's public ones.
class PipelineClient {
 public:
  using Text = const std::string&;
  using MediaDeviceType = manager::internal::MediaDeviceType;
  using MediaDeviceState = manager::internal::MediaDeviceState;

  virtual ~PipelineClient() = default;

  // The milliseconds that the entry took, or a negative code.
  virtual void OnEnterRoom(int /*result*/, Text /*message*/) {}
  // 0, or why the server ended the stay.
  virtual void OnExitRoom(int /*reason*/, Text /*message*/) {}
  virtual void OnSwitchRoom(int /*code*/, Text /*message*/) {}
  virtual void OnSwitchRole(int /*code*/, Text /*message*/) {}
  virtual void OnError(int /*code*/, Text /*message*/) {}
  virtual void OnWarning(int /*code*/, Text /*message*/, const Json::Value& /*extra*/) {}
  virtual void OnConnectionLost() {}
  virtual void OnTryToReconnect() {}
  virtual void OnConnectionRecovery() {}

  virtual void OnUserOnline(Text /*user_id*/) {}
  virtual void OnUserOffline(Text /*user_id*/, int /*reason*/) {}
  virtual void OnUserEnter(Text /*user_id*/) {}
  virtual void OnUserExit(Text /*user_id*/) {}
  virtual void OnUserVideoAvailable(Text /*user_id*/, WavoVideoStreamType, bool /*available*/) {}
  virtual void OnUserAudioAvailable(Text /*user_id*/, bool /*available*/) {}

  virtual void OnFirstAudioFrame(Text /*user_id*/) {}
  virtual void OnCaptureFirstLocalAudioFrame() {}
  virtual void OnSendFirstLocalAudioFrame() {}
  // The user id is empty for the local picture.
  virtual void OnFirstVideoFrame(Text /*user_id*/, WavoVideoStreamType, uint32_t /*width*/, uint32_t /*height*/) {}
  virtual void OnCaptureFirstLocalVideoFrame(WavoVideoStreamType) {}
  virtual void OnSendFirstLocalVideoFrame(WavoVideoStreamType) {}
  virtual void OnRemoteVideoStatusUpdate(Text /*user_id*/, WavoVideoStreamType, WavoAVStatusType) {}
  virtual void OnUserVideoSizeChanged(Text /*user_id*/, WavoVideoStreamType, uint32_t /*width*/, uint32_t /*height*/) {}

  virtual void OnScreenCaptureStarted() {}
  virtual void OnScreenCaptureStopped(int /*reason*/) {}
  virtual void OnScreenCapturePaused(int /*reason*/) {}
  virtual void OnScreenCaptureResumed(int /*reason*/) {}
  virtual void OnScreenCaptureCovered() {}

  virtual void OnCameraDidReady() {}
  virtual void OnMicDidReady() {}
  virtual void OnCameraDeviceStateChanged(Text /*device_id*/, int /*connected*/) {}
  virtual void OnDeviceChanged(Text /*device_id*/, MediaDeviceType, MediaDeviceState) {}
  virtual void OnAudioDevicePlayoutVolumeChanged(uint32_t /*volume*/, bool /*muted*/) {}
  virtual void OnAudioDeviceCaptureVolumeChanged(uint32_t /*volume*/, bool /*muted*/) {}
  // Also with 0, for a start that succeeded.
  virtual void OnAudioSystemLoopbackError(int /*code*/) {}
  virtual void OnTestMicVolume(uint32_t /*volume*/) {}
  virtual void OnTestSpeakerVolume(uint32_t /*volume*/) {}

  // The total is the loudest remote user's.
  virtual void OnUserVoiceVolume(const std::vector<WavoVolumeInfo>& /*volumes*/, uint16_t /*total*/) {}
  virtual void OnStatsCollected(const WavoStatistics&) {}
  virtual void OnNetworkQuality(const WavoQualityInfo& /*local*/, const std::vector<WavoQualityInfo>& /*remote*/) {}
  virtual void OnSpeedTest(const ::wavo::SpeedInfo&, uint32_t /*finished_count*/, uint32_t /*total_count*/) {}
  virtual void OnSpeedTest(const ::wavo::SpeedInfo&) {}

  virtual void OnCustomMessageReceived(Text /*user_id*/, uint32_t /*cmd_id*/, uint32_t /*seq*/, Text /*data*/,
                                       uint32_t /*data_length*/) {}
  virtual void OnCustomMessageMissed(Text /*user_id*/, uint32_t /*cmd_id*/, int /*code*/, uint32_t /*missed*/) {}
  virtual void OnSEIMessageReceived(Text /*user_id*/, WavoVideoStreamType, const CopyOnWriteBuffer& /*data*/,
                                    uint8_t /*payload_type*/) {}

  virtual void OnLocalRecordBegin(int /*code*/, Text /*path*/) {}
  virtual void OnLocalRecording(int64_t /*duration_ms*/, Text /*path*/) {}
  virtual void OnLocalRecordComplete(int /*code*/, Text /*path*/) {}

  virtual void OnConnectOtherRoom(Text /*room_id*/, Text /*user_id*/, int /*code*/, Text /*message*/) {}
  virtual void OnDisconnectOtherRoom(int /*code*/, Text /*message*/) {}
  virtual void OnStartPublishing(int /*code*/, Text /*message*/) {}
  virtual void OnStopPublishing(int /*code*/, Text /*message*/) {}
  virtual void OnStartPublishCDNStream(int /*code*/, Text /*message*/) {}
  virtual void OnStopPublishCDNStream(int /*code*/, Text /*message*/) {}
  virtual void OnSetMixTranscodingConfig(int /*code*/, Text /*message*/) {}
  virtual void OnStartPublishMediaStream(Text /*task_id*/, int /*code*/, Text /*message*/, Text /*extra*/) {}
  virtual void OnUpdatePublishMediaStream(Text /*task_id*/, int /*code*/, Text /*message*/, Text /*extra*/) {}
  virtual void OnStopPublishMediaStream(Text /*task_id*/, int /*code*/, Text /*message*/, Text /*extra*/) {}
  virtual void OnCdnStreamStateChanged(Text /*url*/, uint32_t /*status*/, int /*code*/, Text /*message*/,
                                       Text /*extra*/) {}
};

// Called on the video threads.
class VideoDataClient {
 public:
  virtual ~VideoDataClient() = default;

  virtual int OnPreprocessVideoFrame(WavoVideoStreamType, const video::NativePixelFrame* /*source*/,
                                     const video::NativePixelFrame* /*destination*/) {
    return 0;
  }
  // The user id is empty for the local picture.
  virtual void OnRenderVideoFrame(const std::string& /*user_id*/, WavoVideoStreamType,
                                  std::unique_ptr<video::NativePixelFrame>) {}
};

// Called on the audio threads. A frame is valid during the call only.
class AudioDataClient {
 public:
  virtual ~AudioDataClient() = default;

  virtual void OnCaptureProcessedData(audio::AudioFrame*) {}
  virtual void OnPlayoutData(audio::AudioFrame*) {}
  virtual void OnMixedAllData(audio::AudioFrame*) {}
  virtual void OnLocalAudioStreamData(audio::AudioFrame*) {}
  virtual void OnRemoteAudioStreamData(audio::AudioFrame*, const std::string& /*user_id*/) {}
};

}  // namespace mistra::wavo
