/*
 * Turns the public video calls of WavoCloud into calls on pipeline_, converting arguments to
 * internal types where needed. Most operations are a single forward and keep nothing here. Three
 * groups do keep state. Custom capture holds a frame factory for a stream under
 * custom_capture_lock_, and has to be enabled before frames are sent. Screen capture remembers its
 * stream in screen_stream_type_, which stop, pause and resume then use. The frame callbacks are
 * put into client_ before the pipeline is told to deliver to it.
 */
#include "platform/task/main_runner.h"
#include "rtc/mistra_base/log/log.h"
#include "rtc/sdk/common/manager/beauty_manager_proxy.h"
#include "rtc/sdk/wavo/cpp/cloud_pipeline_client.h"
#include "rtc/sdk/wavo/cpp/media_conversions.h"

namespace mistra {
namespace {

using enum wavo::WavoVideoStreamType;

// The two streams that can have a source of their own.
constexpr wavo::WavoVideoStreamType kSourceStreams[] = {kBig, kSub};

// Empty for a frame that can be sent.
std::string_view ObjectionTo(const WavoVideoFrame* frame) {
  // The null test has to stay first, as everything after it reads through the pointer.
  if (!frame || !frame->data || frame->length == 0 || frame->width == 0 || frame->height == 0) {
    // The answers are string literals, so the returned view stays valid however long the caller
    // keeps it.
    return "sendCustomVideoData with invalid param.frame = null or data = null or length = 0 or width = 0 or height = "
           "0";
  }
  // Either field is enough to refuse the frame: a texture format in a plain buffer is turned away
  // just like a plain format in a texture.
  if (frame->videoFormat == WavoVideoPixelFormat_Texture_2D || frame->bufferType == WavoVideoBufferType_Texture) {
    return "sendCustomVideoData with texture param is not supported on Windows";
  }
  // This comes before the length test so that RequiredLength is asked only about a format that has
  // a counterpart inside.
  if (ToVideoPixelFormat(frame->videoFormat) == video::PixelFormat::kUnknown) {
    return "sendCustomVideoData with invalid param. frame videoFormat is WavoVideoPixelFormat_Unknown";
  }
  // Only a short buffer is refused. A longer one passes, and sendCustomVideoData then hands on
  // RequiredLength bytes and ignores the rest.
  if (frame->length < RequiredLength(*frame)) return "sendCustomVideoData with invalid param. length is too short";
  return {};
}

}  // namespace

void WavoCloud::startLocalPreview(VykView view) { pipeline_->StartLocalPreview(false, ToInternalView(view)); }

// Changes the view of the big stream only. A screen share sets the view of its own stream in
// startScreenCapture.
void WavoCloud::updateLocalView(VykView view) { pipeline_->UpdateLocalView(kBig, ToInternalView(view)); }

void WavoCloud::stopLocalPreview() { pipeline_->StopLocalPreview(); }

void WavoCloud::muteLocalVideo(WavoVideoStreamType type, bool mute) {
  pipeline_->MuteLocalVideo(Unchecked(type), mute);
}

void WavoCloud::setVideoMuteImage(const WavoImageBuffer* image, int fps) {
  // A null image becomes an empty one, so that clearing the picture and setting it take the same
  // path.
  const WavoImageBuffer pixels = image ? *image : WavoImageBuffer{};
  // The pixels are read as BGRA32, so a caller with another layout has to convert first.
  video::ImageHandle handle =
      ToNativeImage(pixels.buffer, pixels.length, WavoWaterMarkSrcTypeBGRA32, pixels.width, pixels.height);
  // A handle without an object is an error only if pixels were given; without pixels it is the way
  // to clear the picture. Returning here leaves the earlier picture and its rate in place.
  if (pixels.buffer && !handle->object) return MISTRA_LOG(kWarning, "setVideoMuteImage with invalid size or length");
  pipeline_->SetMuteImage(kBig, std::move(handle), fps);
}

void WavoCloud::setVideoEncoderParam(const WavoVideoEncParam& param) {
  pipeline_->SetVideoEncodeParams(kBig, ToInternalWavoVideoEncParams(param));
}

void WavoCloud::setSubStreamEncoderParam(const WavoVideoEncParam& param) {
  pipeline_->SetVideoEncodeParams(kSub, ToInternalWavoVideoEncParams(param));
}

void WavoCloud::enableSmallVideoStream(bool enable, const WavoVideoEncParam& param) {
  // The parameters go first so that the small stream is switched on with its settings already
  // known. They are sent when `enable` is false too.
  pipeline_->SetVideoEncodeParams(kSmall, ToInternalWavoVideoEncParams(param));
  pipeline_->EnableSmallStream(enable);
}

void WavoCloud::setLocalRenderParams(const WavoRenderParams& params) {
  pipeline_->SetLocalRenderParams(kBig, ToInternalRenderParams(params));
}

void WavoCloud::setVideoEncoderRotation(WavoVideoRotation rotation) {
  pipeline_->SetEncodeRotation(kBig, ToInternalVideoRotation(rotation));
}

void WavoCloud::setVideoEncoderMirror(bool mirror) { pipeline_->SetEncodeMirror(kBig, mirror); }

void WavoCloud::setBeautyStyle(WavoBeautyStyle style, uint32_t beauty, uint32_t whiteness, uint32_t ruddiness) {
  const auto manager = pipeline_->GetBeautyManager(kBig);
  // Without a manager the whole call is dropped; the levels are not kept for a later one.
  if (!manager) return;
  manager->SetBeautyStyle(ToInternalBeautyStyle(style));
  manager->SetBeautyLevel(beauty);
  manager->SetWhitenessLevel(whiteness);
  manager->SetRuddyLevel(ruddiness);
}

// When the source is pixels, the caller has to supply all width x height x 4 bytes: a 64 x 64 mark
// takes 16384.
void WavoCloud::setWaterMark(WavoVideoStreamType type, const char* source, WavoWaterMarkSrcType sourceType,
                             uint32_t width, uint32_t height, float x, float y, float widthRatio,
                             bool visibleOnLocalPreview) {
  // No length comes with the pixels; the size vouches for it.
  pipeline_->SetWatermark(ToInternalWavoStreamType(type), ToNativeImage(source, UINT64_MAX, sourceType, width, height),
                          x, y, widthRatio, visibleOnLocalPreview);
}

void WavoCloud::snapshotVideo(const char* userId, WavoVideoStreamType type, WavoSnapshotSourceType source) {
  // Converted once, so that the request and the answer name the same stream.
  const auto stream = ToInternalWavoStreamType(type);
  // Holds the client weakly, so a snapshot still under way does not keep it alive after the cloud
  // has let go of it.
  const auto report = [client = std::weak_ptr(client_), user_id = ToText(userId), stream](video::ImageHandle image) {
    // The picture may arrive on another thread, while room callbacks belong on the main one. The
    // task copies what it needs, since `report` may be gone by the time it runs. The client is
    // locked inside the task rather than before posting, so one destroyed in between is skipped.
    task::MainRunner()->Post([=] {
      if (const auto alive = client.lock()) alive->OnSnapshot(user_id, stream, image);
    });
  };
  pipeline_->Snapshot(ToText(userId), stream, ToInternalWavoSnapshotType(source), report);
}

void WavoCloud::startRemoteView(const char* userId, WavoVideoStreamType type, VykView view) {
  pipeline_->StartRemoteView(ToText(userId), Unchecked(type), ToInternalView(view));
}

void WavoCloud::updateRemoteView(const char* userId, WavoVideoStreamType type, VykView view) {
  pipeline_->UpdateRemoteView(ToText(userId), Unchecked(type), ToInternalView(view));
}

void WavoCloud::stopRemoteView(const char* userId, WavoVideoStreamType type) {
  pipeline_->StopRemoteView(ToText(userId), Unchecked(type));
}

void WavoCloud::stopAllRemoteView() { pipeline_->StopAllRemoteView(); }

void WavoCloud::muteRemoteVideoStream(const char* userId, WavoVideoStreamType type, bool mute) {
  pipeline_->MuteRemoteVideo(ToText(userId), Unchecked(type), mute);
}

void WavoCloud::muteAllRemoteVideoStreams(bool mute) { pipeline_->MuteAllRemoteVideo(mute); }

void WavoCloud::setRemoteRenderParams(const char* userId, WavoVideoStreamType type, const WavoRenderParams& params) {
  pipeline_->SetRemoteRenderParams(ToText(userId), Unchecked(type), ToInternalRenderParams(params));
}

void WavoCloud::setRemoteVideoStreamType(const char* userId, WavoVideoStreamType type) {
  pipeline_->SetRemoteVideoStreamType(ToText(userId), ToInternalWavoStreamType(type));
}

void WavoCloud::startScreenCapture(VykView view, WavoVideoStreamType type, const WavoVideoEncParam* param) {
  // Remembered because stop, pause and resume take no stream type; they act on the stream of the
  // latest start.
  const auto stream = screen_stream_type_ = ToInternalWavoStreamType(type);
  pipeline_->StartScreenCapture(stream, {.source = video::SourceType::kScreenShare});
  // A null `param` leaves the encoder settings of the stream as they were.
  if (param) pipeline_->SetVideoEncodeParams(stream, ToInternalWavoVideoEncParams(*param));
  pipeline_->UpdateLocalView(stream, ToInternalView(view));
}

void WavoCloud::stopScreenCapture() {
  pipeline_->StopScreenCapture(screen_stream_type_, video::SourceType::kScreenShare);
}

void WavoCloud::pauseScreenCapture() { pipeline_->PauseScreenCapture(screen_stream_type_); }

void WavoCloud::resumeScreenCapture() { pipeline_->ResumeScreenCapture(screen_stream_type_); }

IWavoScreenCaptureSourceList* WavoCloud::getScreenCaptureSources(const SIZE& thumbnailSize, const SIZE& iconSize) {
  return ToExternalScreenSourceList(
      pipeline_->GetScreenSources(ToInternalSize(thumbnailSize), ToInternalSize(iconSize)));
}

void WavoCloud::selectScreenCaptureTarget(const WavoScreenCaptureSourceInfo& source, const RECT& area,
                                          const WavoScreenCaptureProperty& property) {
  // The call names no stream, so the target goes to both. It therefore covers whichever of the two
  // startScreenCapture is given.
  for (const auto stream : kSourceStreams)
    pipeline_->SetCaptureParams(stream, ToScreenCaptureParams(source, area, property));
}

void WavoCloud::addExcludedShareWindow(VykView window) {
  // The window lists of the two streams are kept alike. A change to this loop has to be made in
  // the matching remove calls as well, or a window would stay listed on one stream.
  for (const auto stream : kSourceStreams) pipeline_->AddExcludedShareWindow(stream, window);
}

void WavoCloud::removeExcludedShareWindow(VykView window) {
  for (const auto stream : kSourceStreams) pipeline_->RemoveExcludedShareWindow(stream, window);
}

void WavoCloud::removeAllExcludedShareWindow() {
  for (const auto stream : kSourceStreams) pipeline_->RemoveAllExcludedShareWindow(stream);
}

void WavoCloud::addIncludedShareWindow(VykView window) {
  for (const auto stream : kSourceStreams) pipeline_->AddIncludedShareWindow(stream, window);
}

void WavoCloud::removeIncludedShareWindow(VykView window) {
  for (const auto stream : kSourceStreams) pipeline_->RemoveIncludedShareWindow(stream, window);
}

void WavoCloud::removeAllIncludedShareWindow() {
  for (const auto stream : kSourceStreams) pipeline_->RemoveAllIncludedShareWindow(stream);
}

void WavoCloud::enableCustomVideoCapture(WavoVideoStreamType type, bool enable) {
  // Held over both steps, so that two threads switching the same stream cannot leave the pipeline
  // on and the factory missing, or the reverse.
  const std::lock_guard lock(custom_capture_lock_);
  pipeline_->EnableCustomVideoCapture(Unchecked(type), enable);
  // Disabling stores null, which makes sendCustomVideoData refuse further frames. A sender that
  // already fetched the factory shares ownership and can finish its frame.
  frame_factories_[type] = enable ? video::CreateNativePixelFrameFactory() : nullptr;
}

// Checks the frame, fetches the factory of the stream, copies the pixels and sends the copy. Each
// failure ends in a throttled warning, as there is no return value to tell the caller.
void WavoCloud::sendCustomVideoData(WavoVideoStreamType type, const WavoVideoFrame* frame) {
  if (const std::string_view objection = ObjectionTo(frame); !objection.empty()) return WarnOfCustomVideo(objection);
  // The lock is held only for the fetch, so copying a large frame does not hold up
  // enableCustomVideoCapture.
  const auto factory = FrameFactoryOf(type);
  if (!factory) {
    return WarnOfCustomVideo(
        "sendCustomVideoData with invalid status: no frame factory, maybe not enable custom capture?");
  }
  auto copy = factory->Create(ToVideoBufferType(frame->bufferType), ToVideoPixelFormat(frame->videoFormat),
                              frame->width, frame->height, frame->data, RequiredLength(*frame), 0, frame->timestamp);
  if (!copy) return WarnOfCustomVideo("sendCustomVideoData failed. Convert failed!");
  pipeline_->SendCustomVideoFrame(Unchecked(type), std::move(copy));
}

std::shared_ptr<video::NativePixelFrameFactory> WavoCloud::FrameFactoryOf(WavoVideoStreamType type) {
  const std::lock_guard lock(custom_capture_lock_);
  return frame_factories_[type];
}

// Takes custom_capture_lock_ itself, so it must be called without it; FrameFactoryOf has released
// it by the time it returns.
void WavoCloud::WarnOfCustomVideo(std::string_view warning) {
  std::unique_lock lock(custom_capture_lock_);
  // One throttle serves every custom video warning. A source sending 30 bad frames a second would
  // otherwise log 30 lines a second.
  if (!throtter_.ShouldGo()) return;
  // Logging can be slow, and the lock is needed only for the throttle.
  lock.unlock();
  MISTRA_LOG(kWarning, "{}", warning);
}

int WavoCloud::setLocalVideoProcessCallback(WavoVideoPixelFormat format, WavoVideoBufferType bufferType,
                                            IWavoVideoFrameCallback* callback) {
  // The callback is in place before the client is attached and processing is switched on, so the
  // first frame already finds it.
  client_->setVideoFrameCallback(callback);
  pipeline_->SetVideoDataClient(client_);
  pipeline_->EnableVideoCustomPreprocess(callback, kBig, ToVideoPixelFormat(format), ToVideoBufferType(bufferType));
  return 0;
}

int WavoCloud::setLocalVideoRenderCallback(WavoVideoPixelFormat format, WavoVideoBufferType bufferType,
                                           IWavoVideoRenderCallback* callback) {
  return SetRenderCallback("setLocalVideoRenderCallback", "", format, bufferType, callback);
}

int WavoCloud::setRemoteVideoRenderCallback(const char* userId, WavoVideoPixelFormat format,
                                            WavoVideoBufferType bufferType, IWavoVideoRenderCallback* callback) {
  // SetRenderCallback takes a std::string, which must not be built from a null pointer.
  if (!userId) return -1;
  return SetRenderCallback("setRemoteVideoRenderCallback", userId, format, bufferType, callback);
}

int WavoCloud::SetRenderCallback(std::string_view operation, const std::string& user_id, WavoVideoPixelFormat format,
                                 WavoVideoBufferType buffer_type, IWavoVideoRenderCallback* callback) {
  // Logged ahead of the checks, so that a refused call leaves a trace as well.
  MISTRA_LOG(kInfo, "{} called with pixFormat:{}bufferType:{}callback:{}", operation, format, buffer_type,
             static_cast<void*>(callback));
  // Format and buffer type are checked only when there is a callback, so null can unregister
  // whatever the other arguments say.
  if (callback && ToVideoPixelFormat(format) == video::PixelFormat::kUnknown) {
    MISTRA_LOG(kInfo,
               "{} called with invalid pixelFormat.pixelFormat must be WavoVideoPixelFormat_I420 or "
               "WavoVideoPixelFormat_BGRA32",
               operation);
    return -1;
  }
  // Unlike frames sent in through sendCustomVideoData, frames handed out may be textures.
  const bool wants_textures = buffer_type == WavoVideoBufferType_Texture;
  if (callback && buffer_type != WavoVideoBufferType_Buffer && !wants_textures) {
    MISTRA_LOG(kInfo, "{} called with invalid bufferType.bufferType must be WavoVideoBufferType_Buffer", operation);
    return -1;
  }
  // Reached only after all checks, so a refused call leaves the earlier callback working. The
  // client learns of the callback before the streams are switched.
  client_->SetUserCustomRenderCallback(user_id, callback);
  pipeline_->SetVideoDataClient(client_);
  for (const auto stream : kSourceStreams) {
    pipeline_->EnableVideoCustomRender(callback, user_id, stream, ToVideoPixelFormat(format),
                                       wants_textures ? video::BufferType::kTexture2D : video::BufferType::kByteBuffer);
  }
  return 0;
}

}  // namespace mistra
