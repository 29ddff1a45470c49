#pragma once

// The values of the object API for rooms, encoding and reports. Enumerations are plain numbers: stream types are 0 big,
// 1 small and 2 sub; rotations count quarter turns; bitrates and bandwidths are in kbps.

#include "rtc/sdk/wavo/pipeline/pipeline_client.h"
#include "rtc/sdk/wavo/pipeline/pipeline_interface.h"

struct WavoParams {
  mistra::wavo::WavoParams convertToCppParams() const;

  uint32_t sdkAppId = 0;
  std::string userId;
  std::string userSig;
  uint32_t roomId = 0;
  std::string strRoomId;
  int role = 20;  // An anchor; 21 is the audience.
  std::string streamId;
  std::string userDefineRecordId;
  std::string privateMapKey;
  std::string bussInfo;
};

struct WavoSwitchRoomConfig {
  mistra::wavo::WavoSwitchRoomConfig convertToCppParams() const { return {roomId, strRoomId, userSig, privateMapKey}; }

  uint32_t roomId = 0;
  std::string strRoomId;
  std::string userSig;
  std::string privateMapKey;
};

struct WavoVideoEncParam {
  mistra::wavo::WavoVideoEncParams convertToCppParams() const;
  std::string description() const;
  // An unknown code gives 120 x 120.
  mistra::video::Size resolution() const;

  // These five leave the choice to the SDK unless they are set.
  int rcMethod = 0;  // 1 constant, 2 variable bitrate.
  std::optional<int> gop;
  std::optional<int> minQP;
  std::optional<int> maxQP;
  std::optional<int> codecType;  // 1 prefers hardware, anything else software.

  int videoResolution = 108;  // A code; this one is 640 x 360.
  int resMode = 0;            // 1 is portrait.
  int videoFps = 15;
  int videoBitrate = 500;
  int minVideoBitrate = 0;
  bool enableAdjustRes = false;
};

struct WavoRenderParams {
  mistra::video::RenderParams convertToCppParams() const;
  std::string description() const;

  int rotation = 0;
  int fillMode = 0;         // 0 fills, 1 fits.
  unsigned mirrorType = 0;  // 0 automatic, 1 on, 2 off.
};

struct WavoNetworkQosParam {
  mistra::wavo::WavoNetworkQosParam convertToCppParams() const;

  int preference = 2;   // 1 smooth, 2 clear.
  int controlMode = 1;  // 0 by the client, 1 by the server.
};

struct WavoAudioFrameDelegateFormat {
  int sampleRate = 0;
  int channels = 0;
  int samplesPerCall = 0;
};

struct WavoAudioRecordingParams {
  std::string filePath;
  unsigned recordingContent = 0;  // 0 everybody, 1 the local user, 2 the others.
};

struct WavoLocalRecordingParams {
  std::string filePath;
  unsigned recordType = 2;  // 0 sound, 1 picture, 2 both.
  int interval = -1;        // Milliseconds between progress events.
};

struct WavoAudioEffectParam {
  static WavoAudioEffectParam initWith(int effectId, std::string path) {
    return {.effectId = effectId, .path = std::move(path), .volume = 100};
  }

  int effectId = 0;
  std::string path;
  int loopCount = 0;
  bool publish = false;
  int volume = 0;
};

struct WavoAudioParallelParams {
  wavo::RemoteAudioSelectorParams convertToCppParams() const;

  uint32_t maxCount = 0;
  std::vector<std::string> includeUsers;
};

// In these two the local user's id is empty.
struct WavoVolumeInfo {
  std::string userId;
  unsigned volume = 0;
  int vad = 0;
};

struct WavoQualityInfo {
  std::string userId;
  int quality = 0;
};

struct WavoLocalStatistics {
  static WavoLocalStatistics initWithCppParams(const mistra::wavo::WavoLocalStatistics& figures);
  std::string description() const;

  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t frameRate = 0;
  uint32_t videoBitrate = 0;
  uint32_t audioSampleRate = 0;
  uint32_t audioBitrate = 0;
  int streamType = 0;
  uint32_t audioCaptureState = 0;
};

struct WavoRemoteStatistics {
  static WavoRemoteStatistics initWithCppParams(const mistra::wavo::WavoRemoteStatistics& figures);
  std::string description() const;

  std::string userId;
  uint32_t audioPacketLoss = 0;
  uint32_t videoPacketLoss = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t frameRate = 0;
  uint32_t videoBitrate = 0;
  uint32_t audioSampleRate = 0;
  uint32_t audioBitrate = 0;
  uint32_t jitterBufferDelay = 0;
  uint32_t point2PointDelay = 0;
  uint32_t audioTotalBlockTime = 0;
  uint32_t audioBlockRate = 0;
  uint32_t videoTotalBlockTime = 0;
  uint32_t videoBlockRate = 0;
  uint32_t finalLoss = 0;
  int streamType = 0;
};

struct WavoStatistics {
  static WavoStatistics initWithCppParams(const mistra::wavo::WavoStatistics& figures);
  std::string description() const;

  uint32_t appCpu = 0;
  uint32_t systemCpu = 0;
  uint32_t upLoss = 0;
  uint32_t downLoss = 0;
  uint32_t rtt = 0;
  uint32_t gatewayRtt = 0;
  uint64_t sentBytes = 0;
  uint64_t receivedBytes = 0;
  std::vector<WavoLocalStatistics> localStatistics;
  std::vector<WavoRemoteStatistics> remoteStatistics;
};

struct WavoSpeedTestParams {
  wavo::SpeedTestParams convertToCppParams() const;
  // Without the signature.
  std::string description() const;

  uint32_t sdkAppId = 0;
  std::string userId;
  std::string userSig;
  int expectedUpBandwidth = 0;
  int expectedDownBandwidth = 0;
};

struct WavoSpeedTestResult {
  static WavoSpeedTestResult initWithCppParams(const wavo::SpeedInfo& info);
  std::string description() const;

  bool success = false;
  std::string errMsg;
  std::string ip;
  int quality = 0;
  float upLostRate = 0;  // Fractions of 1.
  float downLostRate = 0;
  uint32_t rtt = 0;
  int64_t availableUpBandwidth = 0;
  int64_t availableDownBandwidth = 0;
};

struct WavoScreenCaptureSourceInfo {
  static WavoScreenCaptureSourceInfo initWithSource(const mistra::video::VykCScreenSourceInfo& source);

  // Taken anew on every call.
  mistra::video::ImageRef thumbnail() const { return info ? info->thumbnail() : nullptr; }
  mistra::video::ImageRef fittedThumbnail() const { return info ? info->fittedThumbnail() : nullptr; }
  mistra::video::ImageRef icon() const { return info ? info->icon() : nullptr; }

  std::optional<mistra::video::VykCScreenSourceInfo> info;
  int type = -1;         // 0 a window, 1 a screen.
  std::string sourceId;  // Decimal.
  std::string sourceName;
  std::optional<mistra::video::VykCWindowInfo> extInfo;
};
