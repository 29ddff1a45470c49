// What the producers report, on its way to the logs, the engine and the client.
#include "rtc/sdk/wavo/pipeline/video/local_video_stream.h"

namespace mistra::wavo {
namespace {

using video::VykMistraError;
using video::VykMistraWarning;

// Values of monitor events.
constexpr uint32_t kCameraPermissionDenied = 5;
constexpr uint32_t kInterruptionBegan = 3;
constexpr uint32_t kInterruptionEnded = 0;

// Codes for a camera that did not come up. Any other code passes OnError with only the trace and
// the client's callback.
bool IsCameraFailure(VykMistraError code) {
  using enum VykMistraError;
  return code == kCameraStartFailed || code == kCameraSetParamsFailed || code == kCameraOccupied ||
         code == kCameraNotAuthorized;
}

}  // namespace

// Takes every producer error to the logs and the client, and adds monitor reports for camera
// trouble. kCameraNotAuthorized passes both tests below, so it yields two monitor events,
// kMediaError with value 5 and then kVideoProducerError with value 0, while kCameraOccupied yields
// just the second.
void LocalVideoStream::OnError(const Producer*, VykMistraError code, const EventMsg& message) {
  Trace("OnVideoError", message, LogMessageLevel::kError);
  if (code == VykMistraError::kCameraNotAuthorized) Report(EventID::kMediaError, kCameraPermissionDenied, engine_type_);
  if (IsCameraFailure(code)) {
    Report(EventID::kVideoProducerError, 0, engine_type_);
    // The milestone is shared with OnCaptureFirstFrame, which sends it without a code. Sending it
    // here too lets a failed start reach its end in the key path, with the error as its result.
    context_.NotifyKeyPathPoint(CreateKeyPathPoint(KeyPathEvent::kCameraInitFinished, static_cast<int>(code)));
  }
  context_.client.Post(&PipelineClient::OnError, static_cast<int>(code), message.text);
}

// Called by the producer and also directly by OnEncoderTypeChanged. The filter below limits the
// event log alone; the dashboard and the client get every code.
void LocalVideoStream::OnWarning(const Producer*, VykMistraWarning code, const EventMsg& message) {
  if (video::IsNeedReportWarningEvent(code)) {
    context_.LogEvent(LogMessageLevel::kWarning, "OnVideoWarning", Format("Warning Code: {}", code));
  }
  AppendDashboardLog(engine_type_, message);
  if (code == VykMistraWarning::kHardwareEncoderStartFailed || code == VykMistraWarning::kSoftwareEncoderStartFailed) {
    context_.NotifyKeyPathPoint(CreateKeyPathPoint(KeyPathEvent::kErrorOrWarning, static_cast<int>(code)));
  }
  Json::Value extra(Json::objectValue);
  // The client gets an empty object for other codes, and also for this one until a codec has been
  // recorded. With H.265 recorded "type" is 1, with another codec 0.
  if (code == VykMistraWarning::kEncodeTypeChanged && encoder_codec_) {
    extra["type"] = encoder_codec_ == video::VideoCodec::kH265 ? 1 : 0;
  }
  context_.client.Post(&PipelineClient::OnWarning, static_cast<int>(code), message.text, extra);
}

void LocalVideoStream::OnCaptureFirstFrame(const Producer*, const EventMsg& message) {
  Trace("OnVideoCaptureFirstFrame", message);
  context_.NotifyKeyPathPoint(CreateKeyPathPoint(KeyPathEvent::kCameraInitFinished));
  context_.client.Post(&PipelineClient::OnCaptureFirstLocalVideoFrame, type_);
}

void LocalVideoStream::OnCameraStarted(const Producer*, const EventMsg& message) {
  Trace("OnCameraStarted", message);
  Report(EventID::kCameraStarted, 0, engine_type_);
  context_.client.Post(&PipelineClient::OnCameraDidReady);
}

void LocalVideoStream::OnCameraDeviceStateChanged(const Producer*, const std::string& device_id, bool connected,
                                                  const EventMsg& message) {
  Trace("OnCameraDeviceStateChanged", message);
  context_.client.Post(&PipelineClient::OnCameraDeviceStateChanged, device_id, connected);
}

// The interruption's own number is dropped here; the monitor event carries began or ended instead.
void LocalVideoStream::OnCameraInterrupted(const Producer*, int, const EventMsg& message) {
  Trace("OnCameraInterrupted", message);
  SetCameraInterrupted(true);
}

void LocalVideoStream::OnCameraInterruptionEnd(const Producer*, const EventMsg& message) {
  Trace("OnCameraInterruptionEnd", message);
  SetCameraInterrupted(false);
}

// Reports at once on the calling thread but leaves the state to the pipeline's runner, where the
// stream is controlled. The task holds the stream weakly, so a pending change does not keep it
// alive.
void LocalVideoStream::SetCameraInterrupted(bool interrupted) {
  Report(EventID::kCameraInterrupted, interrupted ? kInterruptionBegan : kInterruptionEnded, engine_type_);
  context_.runner->Post(task::BindWeak(weak_from_this(), [interrupted](LocalVideoStream& self) {
    // The engine is looked up when the task runs, not when it is posted, since it may have gone in
    // between.
    if (self.context_.engine) self.Set(self.camera_interrupted_, interrupted);
  }));
}

void LocalVideoStream::OnScreenStarted(const Producer*, const EventMsg& message) {
  Trace("OnScreenStarted", message);
  context_.client.Post(&PipelineClient::OnScreenCaptureStarted);
}

void LocalVideoStream::OnScreenStopped(const Producer*, int reason, const EventMsg& message) {
  Trace("OnScreenStopped", message);
  // Reasons above kByUser did not come from the user's own stop, so the stream has to end its
  // capture itself. That is posted to the runner rather than done inside the producer's callback.
  // The client hears of the stop for every reason, possibly before StopCapture has run.
  if (reason > Producer::kByUser) {
    context_.runner->Post(task::BindWeak(weak_from_this(), [](LocalVideoStream& self) {
      if (self.context_.engine) self.StopCapture();
    }));
  }
  context_.client.Post(&PipelineClient::OnScreenCaptureStopped, reason);
}

void LocalVideoStream::OnScreenPaused(const Producer*, int reason, const EventMsg& message) {
  Trace("OnScreenPaused", message);
  context_.client.Post(&PipelineClient::OnScreenCapturePaused, reason);
}

void LocalVideoStream::OnScreenResumed(const Producer*, int reason, const EventMsg& message) {
  Trace("OnScreenResumed", message);
  context_.client.Post(&PipelineClient::OnScreenCaptureResumed, reason);
}

// Goes to the ordinary log instead of through Trace, so this makes no entry in the event log.
void LocalVideoStream::OnScreenCovered(const Producer*, const EventMsg& message) {
  MISTRA_LOG(kInfo, "{} {}", *this, Describe(message));
  AppendDashboardLog(engine_type_, message);
  context_.client.Post(&PipelineClient::OnScreenCaptureCovered);
}

// One producer can report on more than one encoded stream, so the dashboard line and both monitor
// events use the type worked out from the stream argument, not engine_type_.
void LocalVideoStream::OnEncoderTypeChanged(const Producer* producer, video::VideoStreamType stream,
                                            const video::EncoderProperty& property, const EventMsg& message) {
  const StreamType type = TransferWavoVideoStreamType(ToWavoStreamType(stream));
  MISTRA_LOG(kInfo, "{} Encoder type changed:{}, msg:{}", *this, video::VideoStreamTypeToString(stream), message);
  AppendDashboardLog(type, message);
  // Must be stored before the OnWarning call below, which reads it to fill in "type".
  encoder_codec_ = property.codec;
  // Only a change on the big stream becomes a warning for the client. Changes on other streams end
  // in the logs and the monitor.
  if (stream == video::VideoStreamType::kBigStream) {
    constexpr auto kCode = VykMistraWarning::kEncodeTypeChanged;
    OnWarning(producer, kCode, EventMsg(video::GetBaseMsgFromWarningCode(kCode)));
  }
  // Both reports carry a yes or no as 1 or 0: first whether the encoder is hardware, then whether
  // the codec is H.265. A hardware H.264 encoder gives 1 and 0.
  Report(EventID::kEncoderTypeChanged, video::IsHardwareEncoderType(property.encoder_type), type);
  Report(EventID::kEncoderTypeChanged2, property.codec == video::VideoCodec::kH265, type);
}

void LocalVideoStream::OnRenderFirstFrame(const Producer*, uint32_t width, uint32_t height, const EventMsg& message) {
  Trace("OnVideoRenderFirstFrame", message);
  context_.client.Post(&PipelineClient::OnFirstVideoFrame, std::string(), type_, width, height);
}

// Writes the message twice: to the event log with this stream's type in front, and to the
// dashboard as it came, filed under engine_type_.
void LocalVideoStream::Trace(std::string_view label, const EventMsg& message, LogMessageLevel level) const {
  context_.LogEvent(level, label, Describe(message));
  AppendDashboardLog(engine_type_, message);
}

std::string LocalVideoStream::Describe(const EventMsg& message) const {
  return Format("Local video stream type:{}, msg:{}", VideoStreamTypeToString(type_), message);
}

// Always files under the local user. The type is a parameter because an encoder's message may
// belong to another stream than engine_type_.
void LocalVideoStream::AppendDashboardLog(StreamType type, const EventMsg& message) const {
  context_.dashboard->AppendDashboardLog(context_.dashboard->GetDashboardLocalUser(), type, message.ToString());
}

void LocalVideoStream::Report(EventID id, uint32_t value, StreamType type) const {
  context_.NotifyMonitorEvent(CreateEventReport(id, "", value, {}, type));
}

}  // namespace mistra::wavo
