#pragma once

// The delegates of the object API. All are held weakly, and all their methods are optional.

#include <map>

#include "rtc/sdk/wavo/apple/wavo_frames.h"
#include "rtc/sdk/wavo/apple/wavo_values.h"

// On the main thread. Codes are 0 for success.
class WavoCloudDelegate {
 public:
  using Text = const std::string&;
  using Info = const std::map<std::string, int>&;

  virtual ~WavoCloudDelegate() = default;

  // The milliseconds that entering took, or an error code.
  virtual void onEnterRoom(int /*result*/) {}
  virtual void onExitRoom(int /*reason*/) {}
  virtual void onSwitchRoom(int /*code*/, Text /*errMsg*/) {}
  virtual void onSwitchRole(int /*code*/, Text /*errMsg*/) {}
  virtual void onError(int /*code*/, Text /*errMsg*/, Info /*extInfo*/) {}
  virtual void onWarning(int /*code*/, Text /*warningMsg*/, Info /*extInfo*/) {}
  virtual void onConnectionLost() {}
  virtual void onTryToReconnect() {}
  virtual void onConnectionRecovery() {}

  virtual void onRemoteUserEnterRoom(Text /*userId*/) {}
  virtual void onRemoteUserLeaveRoom(Text /*userId*/, int /*reason*/) {}
  virtual void onUserEnter(Text /*userId*/) {}
  virtual void onUserExit(Text /*userId*/, int /*reason*/) {}
  virtual void onUserVideoAvailable(Text /*userId*/, bool /*available*/) {}
  virtual void onUserSubStreamAvailable(Text /*userId*/, bool /*available*/) {}
  virtual void onUserAudioAvailable(Text /*userId*/, bool /*available*/) {}
  virtual void onFirstAudioFrame(Text /*userId*/) {}
  virtual void onSendFirstLocalAudioFrame() {}
  virtual void onFirstVideoFrame(Text /*userId*/, int /*streamType*/, int /*width*/, int /*height*/) {}
  virtual void onSendFirstLocalVideoFrame(int /*streamType*/) {}
  virtual void onRemoteVideoStatusUpdated(Text /*userId*/, int /*streamType*/, int /*status*/, int /*reason*/, Info) {}
  virtual void onUserVideoSizeChanged(Text /*userId*/, int /*streamType*/, int /*width*/, int /*height*/) {}

  virtual void onScreenCaptureStarted() {}
  virtual void onScreenCaptureStoped(int /*reason*/) {}
  virtual void onScreenCapturePaused(int /*reason*/) {}
  virtual void onScreenCaptureResumed(int /*reason*/) {}

  virtual void onCameraDidReady() {}
  virtual void onMicDidReady() {}
  // The state is 1 for a device that came and 0 for one that went.
  virtual void onDevice(Text /*deviceId*/, int /*type*/, int /*state*/) {}
  virtual void onSystemAudioLoopbackError(int /*code*/) {}
  virtual void onAudioEffectFinished(int /*effectId*/, int /*code*/) {}

  virtual void onUserVoiceVolume(const std::vector<WavoVolumeInfo>&, int /*totalVolume*/) {}
  virtual void onStatistics(const WavoStatistics&) {}
  virtual void onNetworkQuality(const WavoQualityInfo& /*local*/, const std::vector<WavoQualityInfo>& /*remote*/) {}
  virtual void onSpeedTestResult(const WavoSpeedTestResult&) {}

  virtual void onRecvCustomCmdMsgUserId(Text /*userId*/, int /*cmdID*/, uint32_t /*seq*/, const WavoData& /*message*/) {
  }
  virtual void onMissCustomCmdMsgUserId(Text /*userId*/, int /*cmdID*/, int /*errCode*/, int /*missed*/) {}
  virtual void onRecvSEIMsg(Text /*userId*/, const WavoData& /*message*/) {}

  virtual void onLocalRecordBegin(int /*code*/, Text /*storagePath*/) {}
  virtual void onLocalRecording(int64_t /*durationMs*/, Text /*storagePath*/) {}
  virtual void onLocalRecordComplete(int /*code*/, Text /*storagePath*/) {}

  virtual void onConnectOtherRoom(Text /*userId*/, int /*code*/, Text /*errMsg*/) {}
  virtual void onDisconnectOtherRoom(int /*code*/, Text /*errMsg*/) {}
  virtual void onStartPublishing(int /*code*/, Text /*errMsg*/) {}
  virtual void onStopPublishing(int /*code*/, Text /*errMsg*/) {}
  virtual void onStartPublishCDNStream(int /*code*/, Text /*errMsg*/) {}
  virtual void onStopPublishCDNStream(int /*code*/, Text /*errMsg*/) {}
  virtual void onSetMixTranscodingConfig(int /*code*/, Text /*errMsg*/) {}
  virtual void onStartPublishMediaStream(Text /*taskId*/, int /*code*/, Text /*message*/, Info) {}
  virtual void onUpdatePublishMediaStream(Text /*taskId*/, int /*code*/, Text /*message*/, Info) {}
  virtual void onStopPublishMediaStream(Text /*taskId*/, int /*code*/, Text /*message*/, Info) {}
  virtual void onCdnStreamStateChanged(Text /*url*/, int /*status*/, int /*code*/, Text /*message*/, Info) {}
};

// On the thread that logs.
class WavoLogDelegate {
 public:
  virtual ~WavoLogDelegate() = default;
  virtual void onLog(const std::string& /*line*/, int /*level*/, const std::string& /*module*/) {}
};

// The next three are called on the media threads.
class WavoVideoFrameDelegate {
 public:
  virtual ~WavoVideoFrameDelegate() = default;
  // Fills the destination.
  virtual void onProcessVideoFrame(const WavoVideoFrame& srcFrame, WavoVideoFrame& dstFrame) { dstFrame = srcFrame; }
};

class WavoVideoRenderDelegate {
 public:
  virtual ~WavoVideoRenderDelegate() = default;
  virtual void onRenderVideoFrame(const WavoVideoFrame&, const std::string& /*userId*/, int /*streamType*/) {}
};

// Samples changed in the first two are what goes on to the room.
class WavoAudioFrameDelegate {
 public:
  virtual ~WavoAudioFrameDelegate() = default;
  virtual void onCapturedRawAudioFrame(WavoAudioFrame&) {}
  virtual void onLocalProcessedAudioFrame(WavoAudioFrame&) {}
  virtual void onRemoteUserAudioFrame(WavoAudioFrame&, const std::string& /*userId*/) {}
  virtual void onMixedPlayAudioFrame(WavoAudioFrame&) {}
  virtual void onMixedAllAudioFrame(WavoAudioFrame&) {}
};
