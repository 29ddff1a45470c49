#include "rtc/video/producer/client_bridge.h"

#include "rtc/video/capture/capture_config.h"
#include "rtc/video/encode/encode_config.h"

namespace mistra::video {
namespace {

using Bridge = VykCVideoProducerDelegateBridge;
using enum VideoStatsEvent;

std::string Actor(int reason) { return reason == VideoProducer::kByUser ? "user" : "system"; }

VykMistraError CodeOf(const VideoError& error) {
  if (error == VykCVideoCaptureError::unauthorized) return VykMistraError::kCameraNotAuthorized;
  if (error == VykCVideoCaptureError::screenCaptureStartFailed) return VykMistraError::kScreenCaptureStartFailed;
  if (error == VykCVideoCaptureError::noDevice) return VykMistraError::kScreenCaptureStopped;
  return error.domain == VykCVideoEncodeError::kDomain ? VykMistraError::kEncodeFailed
                                                       : VykMistraError::kCameraStartFailed;
}

}  // namespace

void Bridge::onScreenStopped(int reason) const {
  Tell(&Client::OnScreenStopped, reason, EventMsg("Video: Screen capture stop.", " stopped by " + Actor(reason)));
}

void Bridge::onScreenPaused(int reason) const {
  Tell(&Client::OnScreenPaused, reason, EventMsg("Video: Screen capture pause.", " pause by " + Actor(reason)));
}

void Bridge::onScreenResumed(int reason) const {
  Tell(&Client::OnScreenResumed, reason, EventMsg("Video: Screen capture resume.", " resume by " + Actor(reason)));
}

void Bridge::onEncoderTypeChanged(VideoStreamType stream, const EncoderProperty& property) {
  stats_.SendVideoStatsEvent(kEncoderType, static_cast<uint32_t>(property.encoder_type));
  stats_.SendVideoStatsEvent(kEncoderCodec, static_cast<uint32_t>(property.codec));
  Tell(&Client::OnEncoderTypeChanged, stream, property, EventMsg(GetEncodePropertyChangedBaseMsg(stream, property)));
}

void Bridge::onEncodeVideoFrame(const VykCVideoFrame& frame, VideoStreamType stream) {
  stats_.SendEncodedVideoFrameEvent(stream, frame.encodedData.get());
  stats_.SendVideoStatsEvent(kEncodeCost, frame.encodeCost);
  Tell(&Client::OnEncodedFrame, stream, std::make_unique<VideoFrame>(*frame.encodedData));
}

void Bridge::resultHandlerOnError(const VideoError& error) {
  const VykMistraError code = CodeOf(error);
  Tell(&Client::OnError, code, EventMsg(GetBaseMsgFromErrorCode(code)));
}

void Bridge::onRenderFrame(const FrameRef& frame, bool is_first) {
  const NativePixelFrame picture(frame);
  stats_.SendVideoFrameEvent(kFrameRendered, &picture);
  if (!is_first) return;
  Tell(&Client::OnRenderFirstFrame, picture.GetWidth(), picture.GetHeight(),
       MakeRenderFirstFrameEventMsg(picture.GetWidth(), picture.GetHeight()));
}

void Bridge::onCustomRenderVideoFrame(const FrameRef& frame) {
  Tell(&Client::OnCustomRenderFrame, std::make_unique<NativePixelFrame>(frame));
}

bool Bridge::onCustomProcessVideoFrame(const FrameRef& source, const FrameRef& destination) {
  const NativePixelFrame from(source);
  const NativePixelFrame to(destination);
  return Tell(&Client::OnCustomPreprocessFrame, &from, &to);
}

}  // namespace mistra::video
