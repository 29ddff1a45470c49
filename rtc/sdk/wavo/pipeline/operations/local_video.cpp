// Capturing, previewing and sharing.
#include "rtc/sdk/wavo/pipeline/audio/local_audio_manager.h"
#include "rtc/sdk/wavo/pipeline/pipeline.h"
#include "rtc/sdk/wavo/pipeline/video/local_video_manager.h"

namespace mistra::wavo {
namespace {

using video::SourceType;
using video::VideoProducer;

// Optional fields are printed only when set. The source is not optional, so it comes last and
// without a closing bar. A request that sets only the front camera begins with
// "is_front:True|source:".
std::string VideoCaptureParamToString(const video::CaptureParams& params) {
  const auto flag = [](bool value) { return value ? "True" : "False"; };
  std::string text;
  if (params.is_front) text += Format("is_front:{}|", flag(*params.is_front));
  if (params.width) text += Format("width:{}|", *params.width);
  if (params.height) text += Format("height:{}|", *params.height);
  if (params.mode) text += Format("mode:{}|", video::ProducerModeToString(*params.mode));
  // The picture itself is not printed, only whether there is one. The field may be set and still
  // hold a null handle, or a handle without an object, and both print False.
  if (params.image) text += Format("image:{}|", flag(*params.image && (*params.image)->object));
  if (params.framerate) text += Format("framerate:{}|", *params.framerate);
  if (params.is_screen_auto_rotate) text += Format("is_screen_auto_rotate:{}|", flag(*params.is_screen_auto_rotate));
  return text + "source:" + video::SourceTypeToString(params.source);
}

// Both kinds of screen capture count as sharing. Pausing and resuming ask this first, so a camera
// or custom capture on the same stream is left running.
bool IsSharing(const LocalVideoStream& stream) {
  const SourceType source = stream.GetCaptureSource();
  return source == SourceType::kScreenShare || source == SourceType::kIosAppScreenShare;
}

}  // namespace

// Gives an empty text when no field is set, so a log line ending in a bare bar means that the
// caller passed no changes.
std::string Pipeline::RenderParamsToString(const video::RenderParams& params) {
  std::string text;
  if (params.render_mode) text += Format("render_mode:{}|", video::FillModeToString(*params.render_mode));
  if (params.mirror_mode) text += Format("mirror_mode:{}|", video::MirrorModeToString(*params.mirror_mode));
  if (params.rotation) text += Format("rotation:{}|", *params.rotation);
  return text;
}

void Pipeline::StartLocalPreview(bool front_camera, video::ViewHandle view) {
  TrackApi(ApiCode::kStartLocalPreview, __func__,
           Format("front_camera:{}|view:{}", Flag(front_camera), ViewToString(view)));
  Run([this, front_camera, view] { DoStartLocalCapture(front_camera, view); });
}

// Works on the big stream only. A screen share or custom capture there makes it return before the
// view is touched. A camera that is already running is let through, so a second call can change
// the camera side and the view.
void Pipeline::DoStartLocalCapture(bool front_camera, const video::ViewHandle& view) {
  if (!IsFreeFor(Type::kBig, {SourceType::kCamera})) return;
  // Capture is started before the view is attached, both within the same task.
  DoStartCapture(Type::kBig, {.source = SourceType::kCamera, .is_front = front_camera});
  local_video_->GetVideoProducer(Type::kBig)->SetDisplayView(view);
}

// A stream is free when nothing captures on it or when its current source is one of those listed.
// With only the camera listed, camera over camera passes and camera over a screen share is
// refused. The stream is used without a null check, so the type must be valid before this is
// called.
bool Pipeline::IsFreeFor(Type type, std::initializer_list<SourceType> sources) const {
  const SourceType current = local_video_->GetVideoStream(type)->GetCaptureSource();
  if (current == SourceType::kNone || std::ranges::count(sources, current) > 0) return true;
  MISTRA_LOG(kInfo, "wavo_api Already start capture, type:{}", current);
  return false;
}

// The reference strategy is set first, so it is in place before the first captured picture can
// arrive.
void Pipeline::DoStartCapture(Type type, const video::CaptureParams& params) {
  EnableUnlimitedGop(type);
  local_video_->StartCapture(type, params);
}

void Pipeline::EnableUnlimitedGop(Type type) {
  // unlimited_gop_ holds a bit for each stream type. Without the bit for this one, the producer's
  // parameters stay untouched.
  if ((unlimited_gop_ & ::wavo::StreamTypeToVideoSupportBitMask(TransferWavoVideoStreamType(type))) == 0) return;
  // Names only the reference strategy and leaves the other parameters at their defaults.
  local_video_->GetVideoProducer(type)->SetEncodeParams(
      ToVideoStreamType(type), {.reference_strategy = video::ReferenceStrategy::kUnlimitedGop});
}

void Pipeline::StopLocalPreview() {
  TrackApi(ApiCode::kStopLocalPreview, __func__);
  // Stopping the camera and taking away the view are one task, so no other task given to Run is
  // meant to come between them.
  Run([this] {
    local_video_->StopCapture(Type::kBig, SourceType::kCamera);
    local_video_->GetVideoProducer(Type::kBig)->SetDisplayView(nullptr);
  });
}

void Pipeline::UpdateLocalView(Type type, video::ViewHandle view) {
  LogApi(__func__, Format("{}|view:{}", TypeArgument(type), ViewToString(view)));
  // A null view is a valid argument, as StopLocalPreview passes one to detach the display.
  RunWithProducer(type, [view](VideoProducer& producer) { producer.SetDisplayView(view); });
}

void Pipeline::SetLocalRenderParams(Type type, const video::RenderParams& params) {
  LogApi(__func__, Format("{}|{}", TypeArgument(type), RenderParamsToString(params)));
  RunWithProducer(type, [params](VideoProducer& producer) { producer.SetRenderParams(params); });
}

void Pipeline::SetCaptureParams(Type type, const video::CaptureParams& params) {
  TrackApi(ApiCode::kSetCaptureParams, __func__,
           Format("{}|{}", TypeArgument(type), VideoCaptureParamToString(params)));
  RunWithProducer(type, [params](VideoProducer& producer) { producer.SetCaptureParams(params); });
}

// Shorthand for the big stream, which also logs through the overload above.
void Pipeline::SetCaptureParams(const video::CaptureParams& params) { SetCaptureParams(Type::kBig, params); }

// Home orientation and camera focus take no stream type and go to the producer of the big stream.
void Pipeline::SetHomeOrientation(int32_t orientation) {
  RunWithProducer(Type::kBig, [orientation](VideoProducer& producer) { producer.SetHomeOrientation(orientation); });
}

void Pipeline::SetCameraFocusPosition(int x, int y) {
  RunWithProducer(Type::kBig, [x, y](VideoProducer& producer) { producer.SetCameraFocusPosition(x, y); });
}

void Pipeline::EnableCustomVideoCapture(Type type, bool enable) {
  TrackApi(ApiCode::kEnableCustomVideoCapture, __func__, Format("{}|enable:{}", TypeArgument(type), Flag(enable)));
  if (!CheckStreamType(type)) return;
  // The stream type has been checked by now, so the task may ask for its stream and producer. Both
  // branches return void, which lets the conditional stand as a statement.
  Run([this, type, enable] {
    // Custom capture does not ask IsFreeFor. The request goes to the manager whatever source the
    // stream has at that moment.
    enable ? DoStartCapture(type, {.source = SourceType::kCustom})
           : local_video_->StopCapture(type, SourceType::kCustom);
  });
}

// Takes ownership of the frame. A null frame is dropped here, so the producer never sees one from
// this path.
void Pipeline::SendCustomVideoFrame(Type type, std::unique_ptr<video::NativePixelFrame> frame) {
  if (!frame) return;
  // The frame cannot be copied, so the lambda can only be moved, and it must be mutable to give
  // the frame away. It may run just once, because a second run would send a null frame.
  RunWithProducer(type, [frame = std::move(frame)](VideoProducer& producer) mutable {
    producer.SendCustomVideoFrame(std::move(frame));
  });
}

void Pipeline::MuteLocalVideo(Type type, bool mute) {
  TrackApi(ApiCode::kMuteLocalVideo, __func__, Format("{}|mute:{}", TypeArgument(type), Flag(mute)));
  // The type is checked before the task is made, so a bad type costs a log entry and nothing else.
  if (CheckStreamType(type)) Run([this, type, mute] { local_video_->Mute(type, mute); });
}

void Pipeline::SetMuteImage(Type type, video::ImageHandle image, uint32_t fps) {
  LogApi(__func__, Format("{}|fps:{}", TypeArgument(type), fps));
  if (CheckStreamType(type)) Run([this, type, image, fps] { local_video_->SetMuteImage(type, image, fps); });
}

void Pipeline::EnableBlackStream(Type type, video::CaptureParams params, bool enable) {
  LogApi(__func__, Format("{}|enable:{}|source:{}|width:{}|height:{}", TypeArgument(type), enable, params.source,
                          params.width.value_or(0), params.height.value_or(0)));
  if (CheckStreamType(type))
    Run([this, params, enable] { local_video_->EnableBlackFrame(Type::kBig, params, enable); });
}

// The callback runs inside the task and not before Run has been given it. Whatever it captures
// must live until then. An empty callback is ignored, as is a bad type.
void Pipeline::GetCaptureInfo(Type type, CaptureInfoCallback callback) {
  if (!CheckStreamType(type) || !callback) return;
  Run([this, type, callback] {
    // Hands out the producer together with the current source, the same pair that SetCaptureInfo
    // accepts.
    callback(local_video_->GetVideoProducer(type), local_video_->GetVideoStream(type)->GetCaptureSource());
  });
}

// The producer is captured as a shared pointer, which keeps it alive until the stream has been
// given it.
void Pipeline::SetCaptureInfo(Type type, std::optional<SourceType> source, std::shared_ptr<VideoProducer> producer) {
  if (!CheckStreamType(type)) return;
  Run([this, type, source, producer] { local_video_->GetVideoStream(type)->SetCaptureInfo(source, producer); });
}

void Pipeline::StartScreenCapture(Type type, const video::CaptureParams& params) {
  LogApi(__func__, Format("{}|{}", TypeArgument(type), VideoCaptureParamToString(params)));
  if (!CheckStreamType(type)) return;
  Run([this, type, params] {
    // The two sources listed are those that may already be running, not a check of params.source.
    // One kind of screen share may follow the other without a stop between them, while a running
    // camera makes the request end with a log line.
    if (IsFreeFor(type, {SourceType::kScreenShare, SourceType::kIosAppScreenShare})) DoStartCapture(type, params);
  });
}

// The caller names the source to be stopped, since two kinds of screen capture exist and this
// method does not work out which one is active.
void Pipeline::StopScreenCapture(Type type, SourceType source) {
  LogApi(__func__, TypeArgument(type));
  if (CheckStreamType(type)) Run([this, type, source] { local_video_->StopCapture(type, source); });
}

void Pipeline::PauseScreenCapture(Type type) {
  LogApi(__func__, TypeArgument(type));
  if (!CheckStreamType(type)) return;
  Run([this, type] {
    // The stream is bound first and then tested in the same condition. If it is not sharing, the
    // request is ignored without a message.
    if (LocalVideoStream& stream = *local_video_->GetVideoStream(type); IsSharing(stream)) stream.PauseCapture();
  });
}

void Pipeline::ResumeScreenCapture(Type type) {
  LogApi(__func__, TypeArgument(type));
  if (!CheckStreamType(type)) return;
  Run([this, type] {
    // The same test as for pausing. The source is looked up again, because the capture may have
    // changed since the pause.
    if (LocalVideoStream& stream = *local_video_->GetVideoStream(type); IsSharing(stream)) stream.ResumeCapture();
  });
}

// Answers directly and not through Run, because the caller waits for the list. It reads no state
// of the pipeline and needs no capture to be running.
std::vector<video::VykCScreenSourceInfo> Pipeline::GetScreenSources(video::Size thumbnail_size, video::Size icon_size) {
  return video::VideoScreenCapturer::GetScreenCaptureSources(thumbnail_size, icon_size);
}

// The window lists belong to the screen capturer of the producer, so each call affects only the
// stream type it names.
void Pipeline::AddExcludedShareWindow(Type type, int64_t window_id) {
  LogApi(__func__, Format("{}|window_id:{}", TypeArgument(type), window_id));
  RunWithProducer(type,
                  [=](VideoProducer& producer) { producer.GetScreenCapturer()->AddExcludedShareWindow(window_id); });
}

void Pipeline::RemoveExcludedShareWindow(Type type, int64_t window_id) {
  LogApi(__func__, Format("{}|window_id:{}", TypeArgument(type), window_id));
  RunWithProducer(type,
                  [=](VideoProducer& producer) { producer.GetScreenCapturer()->RemoveExcludedShareWindow(window_id); });
}

// Empties the list in one call, so the caller need not remember the ids it added.
void Pipeline::RemoveAllExcludedShareWindow(Type type) {
  LogApi(__func__, TypeArgument(type));
  RunWithProducer(type, [](VideoProducer& producer) { producer.GetScreenCapturer()->RemoveAllExcludedShareWindow(); });
}

// The included windows are kept through calls of their own, apart from the excluded ones. Clearing
// one list does not call for clearing the other.
void Pipeline::AddIncludedShareWindow(Type type, int64_t window_id) {
  LogApi(__func__, Format("{}|window_id:{}", TypeArgument(type), window_id));
  RunWithProducer(type,
                  [=](VideoProducer& producer) { producer.GetScreenCapturer()->AddIncludedShareWindow(window_id); });
}

void Pipeline::RemoveIncludedShareWindow(Type type, int64_t window_id) {
  LogApi(__func__, Format("{}|window_id:{}", TypeArgument(type), window_id));
  RunWithProducer(type,
                  [=](VideoProducer& producer) { producer.GetScreenCapturer()->RemoveIncludedShareWindow(window_id); });
}

void Pipeline::RemoveAllIncludedShareWindow(Type type) {
  LogApi(__func__, TypeArgument(type));
  RunWithProducer(type, [](VideoProducer& producer) { producer.GetScreenCapturer()->RemoveAllIncludedShareWindow(); });
}

// The task holds the shared pointer, so the channel lives at least until it has been attached.
void Pipeline::OnLocalChannelAdded(std::shared_ptr<::wavo::LocalChannel> channel) {
  Run([this, channel] {
    const StreamType type = channel->GetType();
    // Audio has a single channel, which is simply set. Video channels are added, because several
    // stream types can be open at once.
    type == StreamType::kAudio ? local_audio_->SetNetworkChannel(channel) : local_video_->AddNetworkChannel(channel);
    dashboard_->AddDashboard(dashboard_->GetDashboardLocalUser(), type);
  });
}

// The type is read before Run, so the task does not keep the removed channel alive.
void Pipeline::OnLocalChannelRemoved(std::shared_ptr<::wavo::LocalChannel> channel) {
  Run([this, type = channel->GetType()] {
    // Mirrors the adding side: audio is cleared with a null channel, video is removed by its type.
    type == StreamType::kAudio ? local_audio_->SetNetworkChannel(nullptr) : local_video_->RemoveNetworkChannel(type);
    dashboard_->RemoveDashboard(dashboard_->GetDashboardLocalUser(), type);
  });
}

void Pipeline::OnSendFirstLocalFrame(StreamType type) {
  context_.LogEvent(LogMessageLevel::kInfo, __func__,
                    Format("Send first local {} frame success", StreamTypeToMainString(type)));
  AppendLocalDashboardLog(type, "Send first local frame success");
  // The client has separate callbacks for audio and video. Only the three picture streams count as
  // video, so a type such as custom data gets its log entries and no callback.
  if (type == StreamType::kAudio) {
    Tell(&PipelineClient::OnSendFirstLocalAudioFrame);
  } else if (type == StreamType::kBigStream || type == StreamType::kSmallStream || type == StreamType::kSubStream) {
    Tell(&PipelineClient::OnSendFirstLocalVideoFrame, ToWavoStreamType(type));
  }
}

}  // namespace mistra::wavo
