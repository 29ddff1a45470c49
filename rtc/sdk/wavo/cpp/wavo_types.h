/*
 * Defines the enumerations and plain records that callers of the native room API fill in and that
 * results come back in. Lists are passed as a pointer to the first entry and a count of entries,
 * and the defaults let a caller set only the fields that matter. Roles, scenes and log levels are
 * cast to the pipeline's own by number, so their values and order are part of the contract. The
 * one class with behaviour is the list of screen sources, which is ended by its own `release`.
 */
#pragma once

// The records of the native room API. Texts and lists are borrowed for the call; a null text counts as empty.

#include "rtc/sdk/wavo/cpp/wavo_media_types.h"

namespace mistra {

using VykView = uint64_t;  // A window of the desktop; 0 for none.

enum WavoRoleType : int { WavoRoleAnchor = 20, WavoRoleAudience = 21 };
// Counts from 0, and enterRoom casts the number, so a scene put in the middle would shift the ones
// after it.
enum WavoAppScene : int { WavoAppSceneVideoCall, WavoAppSceneLive, WavoAppSceneAudioCall, WavoAppSceneVoiceChatRoom };
// Starts at 1, so Default is 2 and Music is 3, and 0 stands for none of them.
enum WavoAudioQuality : int { WavoAudioQualitySpeech = 1, WavoAudioQualityDefault, WavoAudioQualityMusic };
enum WavoVideoFillMode : int { WavoVideoFillMode_Fill, WavoVideoFillMode_Fit };
enum WavoVideoMirrorType : int { WavoVideoMirrorType_Auto, WavoVideoMirrorType_Enable, WavoVideoMirrorType_Disable };
enum WavoBeautyStyle : int { WavoBeautyStyleSmooth, WavoBeautyStyleNature };
enum WavoWaterMarkSrcType : int { WavoWaterMarkSrcTypeFile, WavoWaterMarkSrcTypeBGRA32 };
enum WavoSnapshotSourceType : int { WavoSnapshotSourceTypeStream, WavoSnapshotSourceTypeView };
enum WavoAVStatusType : int { WavoAVStatusStopped, WavoAVStatusPlaying, WavoAVStatusLoading };
enum WavoAVStatusChangeReason : int { WavoAVStatusChangeReasonInternal };

// Runs from 0 to 6, and setLogLevel casts the number, so the order must not change.
enum WavoLogLevel : int {
  WavoLogLevelVerbose,
  WavoLogLevelDebug,
  WavoLogLevelInfo,
  WavoLogLevelWarn,
  WavoLogLevelError,
  WavoLogLevelFatal,
  WavoLogLevelNone,
};

// After 0, a higher number is a worse connection. Sort out 0 before comparing, or an unknown one
// looks better than Excellent.
enum WavoQuality : int {
  WavoQuality_Unknown,
  WavoQuality_Excellent,
  WavoQuality_Good,
  WavoQuality_Poor,
  WavoQuality_Bad,
  WavoQuality_VeryBad,
  WavoQuality_Down,
};

enum WavoScreenCaptureSourceType : int {
  // Below zero because 0 already means a window.
  WavoScreenCaptureSourceTypeUnknown = -1,
  WavoScreenCaptureSourceTypeWindow = 0,
  WavoScreenCaptureSourceTypeScreen = 1,
};

struct SIZE {
  int64_t width = 0;
  int64_t height = 0;
};

// Four edges, not a position with a size: left 100 and right 740 span a width of 640.
struct RECT {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

struct WavoParams {
  uint32_t sdkAppId = 0;
  const char* userId = nullptr;
  const char* userSig = nullptr;
  uint32_t roomId = 0;
  const char* strRoomId = nullptr;
  // A caller that leaves this alone enters as anchor, not as audience.
  WavoRoleType role = WavoRoleAnchor;
  const char* streamId = nullptr;
  const char* userDefineRecordId = nullptr;
  const char* privateMapKey = nullptr;
  const char* businessInfo = nullptr;
};

struct WavoSwitchRoomConfig {
  uint32_t roomId = 0;
  const char* strRoomId = nullptr;
  const char* userSig = nullptr;
  const char* privateMapKey = nullptr;
};

struct WavoVideoEncParam {
  int32_t videoResolution = 108;  // A code; this one is 640 x 360.
  // With the default code, portrait turns 640 x 360 into 360 x 640.
  int32_t resMode = 0;            // 1 is portrait.
  uint32_t videoFps = 15;
  // At 15 frames a second, 550 kbps leaves about 37 kilobits for each frame.
  uint32_t videoBitrate = 550;  // kbps, as is the minimum.
  uint32_t minVideoBitrate = 0;
  bool enableAdjustRes = false;
};

struct WavoNetworkQosParam {
  int32_t preference = 2;   // 1 smooth, 2 clear.
  int32_t controlMode = 1;  // 0 by the client, 1 by the server.
};

struct WavoRenderParams {
  WavoVideoRotation rotation = WavoVideoRotation0;
  WavoVideoFillMode fillMode = WavoVideoFillMode_Fill;
  // Starts as Disable, although a zeroed record would mean Auto, which is 0.
  WavoVideoMirrorType mirrorType = WavoVideoMirrorType_Disable;
};

// B, G, R, A pixels in rows without gaps.
struct WavoImageBuffer {
  const char* buffer = nullptr;
  // Four bytes a pixel: a picture of 640 x 360 takes 640 x 360 x 4 = 921600 bytes.
  uint32_t length = 0;
  uint32_t width = 0;
  uint32_t height = 0;
};

// A 0 leaves the choice to the SDK.
struct WavoAudioFrameCallbackFormat {
  int32_t sampleRate = 0;
  int32_t channel = 0;
  int32_t samplesPerCall = 0;
};

struct WavoAudioRecordingParams {
  const char* filePath = nullptr;
  int32_t recordingContent = 0;  // 0 everybody, 1 the local user, 2 the others.
};

struct WavoAudioParallelParams {
  uint32_t maxCount = 0;
  // An array of `includeUsersCount` texts, not one text.
  const char* const* includeUsers = nullptr;
  uint32_t includeUsersCount = 0;
};

struct WavoAudioEffectParam {
  // Chosen by the caller; later calls to pause, stop or set the volume find the effect by it.
  int32_t effectId = 0;
  const char* path = nullptr;
  int32_t loopCount = 0;
  bool publish = false;
  int32_t volume = 100;
};

struct WavoSpeedTestParams {
  uint32_t sdkAppId = 0;
  const char* userId = nullptr;
  const char* userSig = nullptr;
  uint32_t expectedUpBandwidth = 0;  // kbps, here and in the result.
  uint32_t expectedDownBandwidth = 0;
};

struct WavoSpeedTestResult {
  bool success = false;
  const char* errMsg = nullptr;
  const char* ip = nullptr;
  WavoQuality quality = WavoQuality_Unknown;
  float upLostRate = 0;
  float downLostRate = 0;
  uint32_t rtt = 0;
  uint32_t availableUpBandwidth = 0;
  uint32_t availableDownBandwidth = 0;
};

struct WavoPublishCDNParam {
  uint32_t appId = 0;
  uint32_t bizId = 0;
  const char* url = nullptr;
  const char* streamId = nullptr;
};

struct WavoMixUser {
  const char* userId = nullptr;
  const char* roomId = nullptr;
  RECT rect;
  int32_t zOrder = 0;
  WavoVideoStreamType streamType = WavoVideoStreamTypeBig;
  bool pureAudio = false;
  int32_t inputType = 0;
  int32_t renderMode = 0;
  const char* image = nullptr;  // The address of a placeholder.
};

struct WavoTranscodingConfig {
  int32_t mode = 0;  // 1 manual, 2 sound only, 3 preset layout, 4 screen sharing.
  uint32_t appId = 0;
  uint32_t bizId = 0;
  uint32_t videoWidth = 0;
  uint32_t videoHeight = 0;
  uint32_t videoBitrate = 0;
  uint32_t videoFramerate = 15;
  uint32_t videoGOP = 2;
  uint32_t backgroundColor = 0;
  const char* backgroundImage = nullptr;
  uint32_t audioSampleRate = 48000;
  uint32_t audioBitrate = 64;
  uint32_t audioChannels = 1;
  uint32_t audioCodec = 0;
  // `mixUsersArraySize` counts entries, not bytes, and each entry's own texts are borrowed as
  // well.
  const WavoMixUser* mixUsersArray = nullptr;
  uint32_t mixUsersArraySize = 0;
  const char* streamId = nullptr;
};

struct WavoUser {
  const char* userId = nullptr;
  uint32_t intRoomId = 0;
  const char* strRoomId = nullptr;
};

struct WavoPublishCdnUrl {
  const char* rtmpUrl = nullptr;
  // True unless cleared, so an address outside the internal line has to say so.
  bool isInternalLine = true;
};

struct WavoPublishTarget {
  int32_t mode = 0;  // To a CDN: 1 the big stream, 2 the sub stream, 3 a mix; 4 a mix into a room.
  const WavoPublishCdnUrl* cdnUrlList = nullptr;
  uint32_t cdnUrlListSize = 0;
  // A single user and not a list, so it has no count beside it.
  const WavoUser* mixStreamIdentity = nullptr;
};

// Everything starts at 0, unlike in WavoTranscodingConfig, whose frame rate and sound settings
// start with usable values.
struct WavoStreamEncoderParam {
  uint32_t videoEncodedWidth = 0;
  uint32_t videoEncodedHeight = 0;
  uint32_t videoEncodedFPS = 0;
  uint32_t videoEncodedGOP = 0;
  uint32_t videoEncodedKbps = 0;
  uint32_t audioEncodedSampleRate = 0;
  uint32_t audioEncodedChannelNum = 0;
  uint32_t audioEncodedKbps = 0;
  uint32_t audioEncodedCodecType = 0;
};

struct WavoVideoLayout {
  RECT rect;
  int32_t zOrder = 0;
  int32_t fillMode = 0;
  uint32_t backgroundColor = 0;
  const char* placeHolderImage = nullptr;
  // Null ties the place to no particular user.
  const WavoUser* fixedVideoUser = nullptr;
  WavoVideoStreamType fixedVideoStreamType = WavoVideoStreamTypeBig;
};

struct WavoWatermark {
  const char* watermarkUrl = nullptr;
  RECT rect;
  int32_t zOrder = 0;
};

struct WavoStreamMixingConfig {
  uint32_t backgroundColor = 0;
  const char* backgroundImage = nullptr;
  const WavoVideoLayout* videoLayoutList = nullptr;
  uint32_t videoLayoutListSize = 0;
  const WavoUser* audioMixUserList = nullptr;
  uint32_t audioMixUserListSize = 0;
  const WavoWatermark* watermarkList = nullptr;
  uint32_t watermarkListSize = 0;
};

struct WavoScreenCaptureSourceInfo {
  WavoScreenCaptureSourceType type = WavoScreenCaptureSourceTypeUnknown;
  // The number alone does not say which, so read it together with `type`.
  VykView sourceId = 0;  // A window or a display.
  const char* sourceName = nullptr;
  WavoImageBuffer thumbnail;
  WavoImageBuffer icon;
  bool isMinimized = false;
  bool isMainScreen = false;
};

// The first two flags are all that the older selectScreenCaptureTarget can set.
struct WavoScreenCaptureProperty {
  bool captureMouse = true;
  bool highlightWindow = true;
  bool highPerformance = true;
  uint32_t highlightColor = 0;  // 0 keeps the default, as it does for the width.
  uint32_t highlightWidth = 0;
  bool captureChildWindows = false;
};

class IWavoScreenCaptureSourceList {
 protected:
  // Protected, so that a user cannot delete the list and has to call `release`.
  virtual ~IWavoScreenCaptureSourceList() = default;

 public:
  // Indices run from 0 to this count minus 1: with 3 sources, index 3 is already past the end.
  virtual uint32_t getCount() = 0;
  // Its texts and images are valid until `release`. An index past the end gives an unknown, empty source.
  virtual WavoScreenCaptureSourceInfo getSourceInfo(uint32_t index) = 0;
  // Copy what must last before this call, as the texts and images of the sources end with it.
  virtual void release() = 0;
};

struct WavoQualityInfo {
  const char* userId = nullptr;
  WavoQuality quality = WavoQuality_Unknown;
};

struct WavoVolumeInfo {
  const char* userId = nullptr;
  uint32_t volume = 0;
  uint32_t vad = 0;
};

struct WavoLocalStatistics {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t frameRate = 0;
  uint32_t videoBitrate = 0;
  uint32_t audioSampleRate = 0;
  uint32_t audioBitrate = 0;
  // Tells the local entries apart, as the camera and a shared screen are separate streams.
  WavoVideoStreamType streamType = WavoVideoStreamTypeBig;
  uint32_t audioCaptureState = 0;
};

struct WavoRemoteStatistics {
  const char* userId = nullptr;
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
  WavoVideoStreamType streamType = WavoVideoStreamTypeBig;
};

// Processor use and losses are percentages.
struct WavoStatistics {
  uint32_t appCpu = 0;
  uint32_t systemCpu = 0;
  uint32_t upLoss = 0;
  uint32_t downLoss = 0;
  uint32_t rtt = 0;
  uint32_t gatewayRtt = 0;
  // Thirty-two bits hold at most 4294967295 bytes, about 4.3 GB.
  uint32_t sentBytes = 0;
  uint32_t receivedBytes = 0;
  const WavoLocalStatistics* localStatisticsArray = nullptr;
  uint32_t localStatisticsArraySize = 0;
  // The entries and their user ids are borrowed, so copy them to keep them longer than the
  // callback.
  const WavoRemoteStatistics* remoteStatisticsArray = nullptr;
  uint32_t remoteStatisticsArraySize = 0;
};

}  // namespace mistra
