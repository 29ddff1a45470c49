#include <utility>

#include "rtc/video/capture/camera_capturer.h"
#include "rtc/video/capture/custom_capturer.h"
#include "rtc/video/producer/producer_pipeline.h"
#include "rtc/video/screen/capture_helper.h"

namespace mistra::video {

std::vector<ScreenSourceInfo> VideoScreenCapturer::GetScreenCaptureSources(const Size& thumbnail_size,
                                                                           const Size& icon_size) {
  std::vector<ScreenSourceInfo> sources = VykCScreenCaptureHelper::getScreenCaptureSources();
  for (ScreenSourceInfo& source : sources) {
    source.thumbnailSize = thumbnail_size;
    source.iconSize = icon_size;
  }
  return sources;
}

void VykCVideoProducer::StartCapture(const CaptureParams& params) {
  SetCaptureParams(params);
  logApi("startCapture: " + SourceTypeToString(params.source));
  OnQueue([this, type = params.source] { startCapture(type); });
}

void VykCVideoProducer::StopCapture() {
  logApi("stopCapture");
  OnQueue([this] { stopCapture(); });
}

void VykCVideoProducer::PauseCapture() {
  logApi("pauseCapture");
  OnQueue([this] {
    setIsPausing(true);
    if (isScreenCapture()) bridge_->onScreenPaused(kByUser);
  });
}

void VykCVideoProducer::ResumeCapture() {
  logApi("resumeCapture");
  OnQueue([this] {
    setIsPausing(false);
    if (isScreenCapture()) bridge_->onScreenResumed(kByUser);
  });
}

void VykCVideoProducer::SetCaptureParams(const CaptureParams& params) {
  if (params.framerate) logApi(Format("setCaptureFramerate: {}", *params.framerate));
  ChangeCaptureConfig([params](VykCVideoCaptureConfig& config) {
    if (params.framerate > 0) config.frameRate = *params.framerate;
    if (params.image) config.stillImage = ImageOf(*params.image);
    if (params.captures_screen && params.source_id) {
      config.sourceInfo = {*params.captures_screen, static_cast<uint32_t>(*params.source_id)};
      if (!config.sourceInfo.sharesScreen) VykCScreenCaptureHelper::activateAppWithIdentifier(*params.source_id);
    }
    config.cropRect = params.crop_rect.value_or(config.cropRect);
    config.capturesCursor = params.captures_cursor.value_or(config.capturesCursor);
    config.isHighlight = params.highlight.value_or(config.isHighlight);
    config.highlightColor = params.highlight_color.value_or(config.highlightColor);
    config.highlightWidth = params.highlight_width.value_or(config.highlightWidth);
  });
  if (!params.device_info) return;
  logApi("selectCameraDevice: " + params.device_info->device_id);
  OnQueue([this, id = params.device_info->device_id] {
    selectCameraDevice(VykCCameraDeviceManager::deviceWithUniqueID(id));
  });
}

VideoDeviceInfo VykCVideoProducer::GetCameraDeviceInfo() {
  if (const std::lock_guard lock(selected_device_mutex_); capture_config_.selectedDevice)
    return *capture_config_.selectedDevice;
  const auto devices = VykCCameraDeviceManager::devices();
  return devices.empty() ? VideoDeviceInfo() : devices.front();
}

void VykCVideoProducer::SendCustomVideoFrame(std::unique_ptr<NativePixelFrame> frame) {
  if (!frame || !frame->frame) return;
  bridge_->stats().SendVideoFrameEvent(VideoStatsEvent::kCustomFrameSent, frame.get());
  const auto send = [this, picture = frame->frame] {
    if (const auto custom = std::dynamic_pointer_cast<VykCCustomCapturer>(capturer_)) custom->sendVideoFrame(picture);
  };
  is_transcoding_mode_ ? queue_.runSync(send) : OnQueue(send);
}

void VykCVideoProducer::AddExcludedShareWindow(int64_t window) {
  ChangeCaptureConfig([window](auto& config) { config.excludedWindows.push_back(window); });
}

void VykCVideoProducer::RemoveExcludedShareWindow(int64_t window) {
  ChangeCaptureConfig([window](auto& config) { std::erase(config.excludedWindows, window); });
}

void VykCVideoProducer::RemoveAllExcludedShareWindow() {
  ChangeCaptureConfig([](auto& config) { config.excludedWindows.clear(); });
}

void VykCVideoProducer::AddIncludedShareWindow(int64_t window) {
  ChangeCaptureConfig([window](auto& config) { config.includedWindows.push_back(window); });
}

void VykCVideoProducer::RemoveIncludedShareWindow(int64_t window) {
  ChangeCaptureConfig([window](auto& config) { std::erase(config.includedWindows, window); });
}

void VykCVideoProducer::RemoveAllIncludedShareWindow() {
  ChangeCaptureConfig([](auto& config) { config.includedWindows.clear(); });
}

void VykCVideoProducer::onCaptureFirstFrame() {
  bridge_->Tell(&Client::OnCaptureFirstFrame, EventMsg("Video: Capture first video frame success."));
}

void VykCVideoProducer::onCaptureFrame(const FrameRef& frame) {
  const NativePixelFrame picture(frame);
  bridge_->stats().SendVideoFrameEvent(VideoStatsEvent::kFrameCaptured, &picture);
}

void VykCVideoProducer::onCameraStateChanged(const std::string& device_id, bool connected) {
  const auto& selected = capture_config_.selectedDevice;
  if (selected && selected->device_id == device_id) selectCameraDevice(std::nullopt);
  bridge_->Tell(&Client::OnCameraDeviceStateChanged, device_id, connected,
                MakeCameraDeviceStateChangedEventMsg(device_id, connected));
}

void VykCVideoProducer::onCameraInterrupted(int reason) {
  if (std::exchange(is_camera_interrupted_, true)) return;
  bridge_->Tell(&Client::OnCameraInterrupted, reason, EventMsg("Video: Camera interruption."));
}

void VykCVideoProducer::onCameraInterruptionEnd() {
  if (!std::exchange(is_camera_interrupted_, false)) return;
  bridge_->Tell(&Client::OnCameraInterruptionEnd, EventMsg("Video: Camera is resumed from interruption"));
}

void VykCVideoProducer::startCapture(SourceType type) {
  setIsPausing(false);
  if (capturer_) return;
  capturer_ = VykCCapturerFactoryProducer::capturerOfType(
      type, capture_config_.selectedDevice.value_or(VideoDeviceInfo()).device_id);
  if (!capturer_) return bridge_->resultHandlerOnError(VykCVideoCaptureError::cameraStartFailed);

  capturer_->applyConfigs(capture_config_);
  enableTranscodingMode(is_transcoding_mode_);
  for (const auto& [stream, encoder] : encoders_) encoder->setEncodeUsage(encodeUsage());
  preprocessor_->setInputFillMode(isScreenCapture() ? FillMode::kFit : FillMode::kFill);
  setupStreamLine();
  if (capture_report_->receivedFirstFrame()) capture_report_->reset();
  capturer_->addObserver(capture_report_);

  if (type == SourceType::kCamera) bridge_->Tell(&Client::OnCameraStarted, EventMsg("Video: Camera started success."));
  if (isScreenCapture()) bridge_->Tell(&Client::OnScreenStarted, EventMsg("Video: Screen capture start."));
}

void VykCVideoProducer::stopCapture() {
  if (isScreenCapture()) bridge_->onScreenStopped(kByUser);
  // Clients hold back the picture during an interruption, and would go on doing so with the next source.
  onCameraInterruptionEnd();
  if (capturer_) std::exchange(capturer_, nullptr)->removeObserver(capture_report_);
  screen_size_ = {};
}

void VykCVideoProducer::setIsPausing(bool pausing) {
  if (std::exchange(is_pausing_, pausing) != pausing) setupStreamLine();
}

void VykCVideoProducer::selectCameraDevice(const std::optional<VideoDeviceInfo>& device) {
  auto& selected = capture_config_.selectedDevice;
  if (device && selected && device->device_id == selected->device_id) return;
  {
    const std::lock_guard lock(selected_device_mutex_);
    selected = device;
  }
  if (captureType() != SourceType::kCamera) return;
  stopCapture();
  startCapture(SourceType::kCamera);
}

void VykCVideoProducer::ChangeCaptureConfig(std::function<void(VykCVideoCaptureConfig&)> change) {
  OnQueue([this, change = std::move(change)] {
    change(capture_config_);
    if (capturer_) capturer_->applyConfigs(capture_config_);
  });
}

}  // namespace mistra::video
