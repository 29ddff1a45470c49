#pragma once

#include "rtc/sdk/common/manager/public/i_vyk_device_manager.h"
#include "rtc/sdk/wavo/cpp/wavo_types.h"

namespace mistra {

// The SDK's codes, which are negative for errors and 0 for success.
using VykMistraError = int32_t;
using VykMistraWarning = int32_t;

// What happens in a room, on the main thread. Texts and lists are valid only during the call; `extraInfo` is null.
class IWavoCloudCallback {
 public:
  virtual ~IWavoCloudCallback() = default;

  virtual void onError(VykMistraError /*code*/, const char* /*message*/, void* /*extraInfo*/) {}
  virtual void onWarning(VykMistraWarning /*code*/, const char* /*message*/, void* /*extraInfo*/) {}
  // The milliseconds that entering took, or an error code.
  virtual void onEnterRoom(int /*result*/) {}
  // 0 when the application left; otherwise why the server ended the stay.
  virtual void onExitRoom(int /*reason*/) {}
  virtual void onSwitchRole(VykMistraError /*code*/, const char* /*message*/) {}
  virtual void onSwitchRoom(VykMistraError /*code*/, const char* /*message*/) {}
  virtual void onConnectOtherRoom(const char* /*userId*/, VykMistraError /*code*/, const char* /*message*/) {}
  virtual void onDisconnectOtherRoom(VykMistraError /*code*/, const char* /*message*/) {}

  virtual void onRemoteUserEnterRoom(const char* /*userId*/) {}
  virtual void onRemoteUserLeaveRoom(const char* /*userId*/, int /*reason*/) {}
  virtual void onUserVideoAvailable(const char* /*userId*/, bool /*available*/) {}
  virtual void onUserSubStreamAvailable(const char* /*userId*/, bool /*available*/) {}
  virtual void onUserAudioAvailable(const char* /*userId*/, bool /*available*/) {}
  virtual void onFirstVideoFrame(const char* /*userId*/, WavoVideoStreamType, int /*width*/, int /*height*/) {}
  virtual void onFirstAudioFrame(const char* /*userId*/) {}
  virtual void onSendFirstLocalVideoFrame(WavoVideoStreamType) {}
  virtual void onSendFirstLocalAudioFrame() {}
  virtual void onRemoteVideoStatusUpdated(const char* /*userId*/, WavoVideoStreamType, WavoAVStatusType,
                                          WavoAVStatusChangeReason, void* /*extraInfo*/) {}
  virtual void onUserVideoSizeChanged(const char* /*userId*/, WavoVideoStreamType, int /*width*/, int /*height*/) {}

  virtual void onNetworkQuality(WavoQualityInfo /*local*/, const WavoQualityInfo* /*remote*/, uint32_t /*count*/) {}
  virtual void onStatistics(const WavoStatistics&) {}
  virtual void onSpeedTestResult(const WavoSpeedTestResult&) {}
  virtual void onConnectionLost() {}
  virtual void onTryToReconnect() {}
  virtual void onConnectionRecovery() {}

  virtual void onCameraDidReady() {}
  virtual void onMicDidReady() {}
  virtual void onUserVoiceVolume(const WavoVolumeInfo* /*volumes*/, uint32_t /*count*/, uint32_t /*totalVolume*/) {}
  virtual void onDeviceChange(const char* /*deviceId*/, VykMediaDeviceType, VykMediaDeviceState) {}
  virtual void onAudioDeviceCaptureVolumeChanged(uint32_t /*volume*/, bool /*muted*/) {}
  virtual void onAudioDevicePlayoutVolumeChanged(uint32_t /*volume*/, bool /*muted*/) {}
  virtual void onSystemAudioLoopbackError(VykMistraError /*code*/) {}
  virtual void onTestMicVolume(uint32_t /*volume*/) {}
  virtual void onTestSpeakerVolume(uint32_t /*volume*/) {}

  virtual void onRecvCustomCmdMsg(const char* /*userId*/, int32_t /*cmdId*/, uint32_t /*seq*/,
                                  const uint8_t* /*message*/, uint32_t /*size*/) {}
  virtual void onMissCustomCmdMsg(const char* /*userId*/, int32_t /*cmdId*/, int32_t /*code*/, int32_t /*missed*/) {}
  virtual void onRecvSEIMsg(const char* /*userId*/, const uint8_t* /*message*/, uint32_t /*size*/) {}

  virtual void onStartPublishing(int /*code*/, const char* /*message*/) {}
  virtual void onStopPublishing(int /*code*/, const char* /*message*/) {}
  virtual void onStartPublishCDNStream(int /*code*/, const char* /*message*/) {}
  virtual void onStopPublishCDNStream(int /*code*/, const char* /*message*/) {}
  virtual void onSetMixTranscodingConfig(int /*code*/, const char* /*message*/) {}
  virtual void onStartPublishMediaStream(const char* /*taskId*/, int /*code*/, const char* /*message*/,
                                         void* /*extraInfo*/) {}
  virtual void onUpdatePublishMediaStream(const char* /*taskId*/, int /*code*/, const char* /*message*/,
                                          void* /*extraInfo*/) {}
  virtual void onStopPublishMediaStream(const char* /*taskId*/, int /*code*/, const char* /*message*/,
                                        void* /*extraInfo*/) {}
  virtual void onCdnStreamStateChanged(const char* /*url*/, int /*state*/, int /*code*/, const char* /*message*/,
                                       void* /*extraInfo*/) {}

  virtual void onScreenCaptureStarted() {}
  virtual void onScreenCapturePaused(int /*reason*/) {}
  virtual void onScreenCaptureResumed(int /*reason*/) {}
  virtual void onScreenCaptureStoped(int /*reason*/) {}

  virtual void onLocalRecordBegin(int /*code*/, const char* /*path*/) {}
  virtual void onLocalRecording(int64_t /*durationMs*/, const char* /*path*/) {}
  virtual void onLocalRecordComplete(int /*code*/, const char* /*path*/) {}
  // Null and zeros when there was no picture to take.
  virtual void onSnapshotComplete(const char* /*userId*/, WavoVideoStreamType, const char* /*data*/,
                                  uint32_t /*length*/, uint32_t /*width*/, uint32_t /*height*/, WavoVideoPixelFormat) {}

  // Of the older generation, of which only the last still fires.
  virtual void onUserEnter(const char* /*userId*/) {}
  virtual void onUserExit(const char* /*userId*/, int /*reason*/) {}
  virtual void onAudioEffectFinished(int /*effectId*/, int /*code*/) {}
  virtual void onSpeedTest(const WavoSpeedTestResult&, uint32_t /*finished*/, uint32_t /*total*/) {}
};

class IWavoLogCallback {
 public:
  virtual ~IWavoLogCallback() = default;
  // On the thread that logs. It must not call into the SDK.
  virtual void onLog(const char* message, WavoLogLevel level, const char* module) = 0;
};

}  // namespace mistra
