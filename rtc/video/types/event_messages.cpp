/*
 * Builds the texts that go with errors, warnings and events of the video code, each opening with
 * the common tag. Errors and warnings are looked up by code in two fixed tables, while the other
 * messages are formatted from the values passed in. Property changes reuse the text conversions of
 * the property types, so their wording follows those. The functions keep no state, and the first
 * group returns plain strings where the Make functions return an EventMsg.
 */
#include "rtc/video/types/event_messages.h"

#include "rtc/mistra_base/log/log.h"

namespace mistra::video {
namespace {

// Has a row for each code of the enum. The tag is left out here because the lookup adds it.
constexpr std::pair<VykMistraError, const char*> kErrorTexts[] = {
    {VykMistraError::kCameraStartFailed, "Start camera failed."},
    {VykMistraError::kEncodeFailed, "Video encode failed."},
    {VykMistraError::kUnsupportedResolution, "Unsupport video resolution."},
    {VykMistraError::kScreenCaptureStartFailed, "Start screen capture failed."},
    {VykMistraError::kScreenCaptureUnsupported, "Unsupport screen caputure."},
    {VykMistraError::kCameraNotAuthorized, "Start camera permission denied."},
    {VykMistraError::kCameraSetParamsFailed, "Set camera params failed."},
    {VykMistraError::kCameraOccupied, "Camera is occupied."},
    {VykMistraError::kUnsupportedPixelFormat, "Unsupport video pixel format."},
    {VykMistraError::kUnsupportedBufferType, "Unsupport video buffer type."},
    {VykMistraError::kNoHevcDecoder, "Could not find available hevc decoder."},
    {VykMistraError::kScreenCaptureStopped, "Screen caputure has been stopped."},
    {VykMistraError::kScreenShareNotAuthorized, "Screen shared permission denied."},
    {VykMistraError::kScreenShareOccupied, "Screen shared occupied by others."},
};

// Also has a row for each code, including the warnings that IsNeedReportWarningEvent() holds back.
constexpr std::pair<VykMistraWarning, const char*> kWarningTexts[] = {
    {VykMistraWarning::kHardwareEncoderStartFailed, "Start hardware encoder failed, switch to software encoder."},
    {VykMistraWarning::kEncodeTypeChanged, "Current encoded type changed."},
    {VykMistraWarning::kEncoderSwitchedToHardware, "Software encoder switch to hardware encoder."},
    {VykMistraWarning::kInsufficientCaptureFps, "Capture fps is insfficient."},
    {VykMistraWarning::kSoftwareEncoderStartFailed, "Start software encoder failed."},
    {VykMistraWarning::kCaptureResolutionReduced, "Capture resolution has been reduced."},
    {VykMistraWarning::kNoCamera, "Can't find camera devices."},
    {VykMistraWarning::kCameraNotAuthorized, "Start camera permission denied."},
    {VykMistraWarning::kScreenShareNotAuthorized, "Screen shared permission denied."},
    {VykMistraWarning::kDecodeFailed, "Current video frame decode failed."},
    {VykMistraWarning::kHardwareDecoderStartFailed, "Start hardware decode failed, switch to software decoder."},
    {VykMistraWarning::kDecoderSwitchedToSoftware, "Hardware decoder switch to software decoder."},
    {VykMistraWarning::kSoftwareDecoderStartFailed, "Start software decoder failed."},
    {VykMistraWarning::kRenderFailed, "Video render failed."},
};

// Serves both tables by a search from the start, and the first match wins. kNoCamera gives "Video:
// Can't find camera devices.", while an unlisted code gives an empty string without even the tag,
// so callers can test for empty.
std::string TextOf(const auto& table, auto wanted) {
  for (const auto& [code, text] : table) {
    if (code == wanted) return std::string(kTag) + text;
  }
  return {};
}

}  // namespace

std::string GetBaseMsgFromErrorCode(VykMistraError code) { return TextOf(kErrorTexts, code); }

std::string GetBaseMsgFromWarningCode(VykMistraWarning code) { return TextOf(kWarningTexts, code); }

bool IsNeedReportWarningEvent(VykMistraWarning code) {
  using enum VykMistraWarning;
  // Lists the exceptions only, so a new warning, or a number outside the enum, is reported unless
  // it is added here.
  return code != kInsufficientCaptureFps && code != kDecodeFailed && code != kRenderFailed;
}

std::string GetEncodePropertyChangedBaseMsg(EncoderProperty property) {
  return Format("{}Encoder property changed to ({}).", kTag, EncoderPropertyToString(property));
}

// Names the stream between the tag and the text, as in "Video: SubStream, Encoder property changed
// to (...).", for when several streams are encoded at once.
std::string GetEncodePropertyChangedBaseMsg(VideoStreamType stream, EncoderProperty property) {
  return Format("{}{}, Encoder property changed to ({}).", kTag, VideoStreamTypeToString(stream),
                EncoderPropertyToString(property));
}

std::string GetDecoderPropertyChangedBaseMsg(DecoderProperty property) {
  return Format("{}Decoder property changed to ({}).", kTag, DecoderPropertyToString(property));
}

// 300 gives "Video: Render freeze with 300ms."; the duration is neither checked nor rounded.
EventMsg MakeRenderFreezeEventMsg(uint32_t duration_ms) {
  return EventMsg(Format("{}Render freeze with {}ms.", kTag, duration_ms));
}

EventMsg MakeRenderFirstFrameEventMsg(uint32_t width, uint32_t height) {
  return EventMsg(Format("{}First frame has been rendered, width:{}, height:{}", kTag, width, height));
}

// Reports the new size only, so a reader has to find the old one in an earlier message. 640 by 480
// gives "(width:640|height:480)".
EventMsg MakeResolutionChangedEventMsg(uint32_t width, uint32_t height) {
  return EventMsg(Format("{}Resolution changed to (width:{}|height:{}).", kTag, width, height));
}

// Differs from MakeRenderFirstFrameEventMsg() only by the words "in view", which are what tells
// the two events apart in a log.
EventMsg MakeRenderFirstFrameInViewEventMsg(uint32_t width, uint32_t height) {
  return EventMsg(Format("{}First frame has been rendered in view, width:{}, height:{}", kTag, width, height));
}

// One message covers both directions, so the flag at its end is what tells plugging in from
// removal.
EventMsg MakeCameraDeviceStateChangedEventMsg(const std::string& device_id, bool connected) {
  return EventMsg(Format("{}Camera device state changed, device id: {}, connected: {}", kTag, device_id, connected));
}

}  // namespace mistra::video
