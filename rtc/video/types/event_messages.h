/*
 * Declares the numeric codes for video errors and warnings and the functions that word them and
 * other video events. Errors are negative and warnings positive, so the two ranges cannot collide.
 * A code gets its text from a table in event_messages.cpp, and a new one needs a row there.
 */
#pragma once

#include "rtc/mistra_base/util/event_msg.h"
#include "rtc/video/types/params.h"

namespace mistra::video {

// Ends with a space, so the texts are appended directly.
inline constexpr char kTag[] = "Video: ";

// The numbers are written out and have gaps, so a cast number may match no enumerator: -1302 lies
// between two codes and gets an empty text.
enum class VykMistraError : int32_t {
  kCameraStartFailed = -1301,
  kEncodeFailed = -1303,
  kUnsupportedResolution = -1305,
  kScreenCaptureStartFailed = -1308,
  kScreenCaptureUnsupported = -1309,
  kCameraNotAuthorized = -1314,
  kCameraSetParamsFailed = -1315,
  kCameraOccupied = -1316,
  kUnsupportedPixelFormat = -1327,
  kUnsupportedBufferType = -1328,
  kNoHevcDecoder = -2304,
  kScreenCaptureStopped = -7001,
  kScreenShareNotAuthorized = -102015,
  kScreenShareOccupied = -102016,
};

// kCameraNotAuthorized and kScreenShareNotAuthorized exist here and as errors with other numbers,
// so the enum type matters as well as the name.
enum class VykMistraWarning : int32_t {
  kHardwareEncoderStartFailed = 1103,
  kEncodeTypeChanged = 1104,
  kEncoderSwitchedToHardware = 1107,
  kInsufficientCaptureFps = 1108,
  kSoftwareEncoderStartFailed = 1109,
  kCaptureResolutionReduced = 1110,
  kNoCamera = 1111,
  kCameraNotAuthorized = 1112,
  kScreenShareNotAuthorized = 1206,
  kDecodeFailed = 2101,
  kHardwareDecoderStartFailed = 2106,
  kDecoderSwitchedToSoftware = 2108,
  kSoftwareDecoderStartFailed = 2109,
  kRenderFailed = 2110,
};

// Empty for an unknown code.
std::string GetBaseMsgFromErrorCode(VykMistraError code);
std::string GetBaseMsgFromWarningCode(VykMistraWarning code);
// False for the warnings that may come with every frame.
bool IsNeedReportWarningEvent(VykMistraWarning code);

std::string GetEncodePropertyChangedBaseMsg(EncoderProperty property);
std::string GetEncodePropertyChangedBaseMsg(VideoStreamType stream, EncoderProperty property);
std::string GetDecoderPropertyChangedBaseMsg(DecoderProperty property);

EventMsg MakeRenderFreezeEventMsg(uint32_t duration_ms);
EventMsg MakeRenderFirstFrameEventMsg(uint32_t width, uint32_t height);
EventMsg MakeResolutionChangedEventMsg(uint32_t width, uint32_t height);
EventMsg MakeRenderFirstFrameInViewEventMsg(uint32_t width, uint32_t height);
EventMsg MakeCameraDeviceStateChangedEventMsg(const std::string& device_id, bool connected);

}  // namespace mistra::video
