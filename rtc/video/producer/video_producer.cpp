/*
 * Creates the producer, wires its fixed stages once, and rebuilds the variable part of the chain
 * when a renderer or the stream snapshot comes or goes. A frame runs from the capture report
 * through pre-processing, render report and snapshot to the encoder group, whose results go to the
 * bridge. Setters post their changes, so that a running chain is altered on the queue between
 * frames. A stage that was added or removed takes its place only when setupStreamLine runs
 * afterwards.
 */
#include "rtc/video/producer/video_producer.h"

#include "rtc/video/producer/producer_pipeline.h"

namespace mistra::video {

using platform::desktop::kNoWindow;

std::shared_ptr<VideoProducer> VideoProducer::Create(std::weak_ptr<Client> client) {
  auto producer = std::make_shared<VykCVideoProducer>();
  // Not done in the constructor, where weak_from_this() would still be empty. SetClient comes
  // after, as it goes through the bridge that setup() makes.
  producer->setup();
  producer->SetClient(std::move(client));
  return producer;
}

EncodeAbility VideoProducer::GetEncodeAbility() {
  return {.supports_rps = true,
          .supports_hevc = VykCVideoEncodeController::supportsHardwareHevcEncode(),
          .supports_svc = true};
}

void VykCVideoProducer::setup() {
  logApi("Create producer");
  bridge_ = std::make_shared<VykCVideoProducerDelegateBridge>(weak_from_this());
  beauty_manager_ = CreateBeautyManager(weak_from_this());
  capture_report_ = std::make_shared<VykCVideoCaptureReport>(weak_from_this());
  preprocessor_ = std::make_shared<VykCVideoPreprocessController>(gl_context_, [bridge = bridge_](uint32_t cost_ms) {
    bridge->stats().SendVideoStatsEvent(VideoStatsEvent::kPreprocessCost, cost_ms);
  });
  render_report_ = std::make_shared<VykCVideoRenderReport>(bridge_);
  encoder_group_ = std::make_shared<VykCVideoBindableParallelGroup>();
  // This end of the chain is bound once; setupStreamLine only changes what comes before the group.
  encoder_group_->bindTo(std::make_shared<VykCVideoResultHandler>(bridge_));
}

// The capturer holds the chain, which so ends on its queue and never in the middle of a frame.
VykCVideoProducer::~VykCVideoProducer() {
  logApi("Release producer");
  if (!capturer_) return;
  // Posted directly, because shared_from_this() throws once the last owner is gone. The task holds
  // its own copies, as the members may no longer exist when it runs.
  queue_.forceAsync([capturer = capturer_, report = capture_report_] { capturer->removeObserver(report); });
}

void VykCVideoProducer::getPreprocessor(std::function<void(VykCVideoPreprocessController&)> use) {
  OnQueue([this, use = std::move(use)] { use(*preprocessor_); });
}

void VykCVideoProducer::SetWatermark(const ImageHandle& image, double x, double y, double width, bool local_visible) {
  OnQueue([=, this, mark = ImageOf(image)] { preprocessor_->setWatermark(mark, {x, y, width, 0}, local_visible); });
}

void VykCVideoProducer::EnableCustomPreprocess(bool enable, PixelFormat format, BufferType type) {
  logApi(Format("setCustomPreprocess: {}, format: {}, type: {}", enable, format, type));
  OnQueue([=, this] {
    preprocessor_->setCustomPreprocess(enable ? bridge_ : nullptr, convertPixelFormat(format), convertBufferType(type));
  });
}

void VykCVideoProducer::SetDisplayView(const ViewHandle& view) {
  logApi(Format("setLocalRenderView: {:#x}", WindowOf(view)));
  OnQueue([this, window = WindowOf(view)] {
    // With no renderer this compares against kNoWindow, so ending an absent preview changes
    // nothing, and naming the same window again keeps the renderer.
    if (window == (local_renderer_ ? local_renderer_->superView() : kNoWindow)) return;
    local_renderer_ =
        window == kNoWindow ? nullptr : VykCViewVideoRenderer::create(gl_context_, render_config_, window);
    if (local_renderer_) render_report_->reset();
    preprocessor_->setLocalRenderer(local_renderer_);
    setupStreamLine();
  });
}

void VykCVideoProducer::EnableCustomRender(bool enable, PixelFormat format, BufferType type) {
  logApi(Format("setCustomRender: {}, format: {}, type: {}", enable, format, type));
  OnQueue([=, this] {
    // Set before the renderer is made, because its constructor copies the buffer type and gives
    // its pool the format. That is also why a new format needs a new renderer.
    render_config_->customRenderFormat = convertPixelFormat(format);
    render_config_->customRenderBufferType = convertBufferType(type);
    custom_renderer_ =
        enable ? std::make_shared<VykCCustomVideoRenderer>(gl_context_, render_config_, bridge_) : nullptr;
    if (custom_renderer_) render_report_->reset();
    preprocessor_->setCustomRenderer(custom_renderer_);
    setupStreamLine();
  });
}

void VykCVideoProducer::SetRenderParams(const RenderParams& params) {
  if (params.rotation) logApi(Format("setRenderRotation: {}", convertAngleToRotation(*params.rotation)));
  if (params.mirror_mode) logApi(Format("setRenderMirrorMode: {}", *params.mirror_mode));
  if (params.render_mode) logApi(Format("setRenderFillMode: {}", *params.render_mode));
  OnQueue([params, config = render_config_] {
    if (params.rotation) config->rotation = convertAngleToRotation(*params.rotation);
    config->mirrorMode = params.mirror_mode.value_or(config->mirrorMode);
    config->fillMode = params.render_mode.value_or(config->fillMode);
  });
}

void VykCVideoProducer::SetGSensorMode(GSensorMode mode) {
  logApi(Format("setGSensorMode: {}", mode));
  OnQueue([this, mode] { render_config_->gSensorMode = mode; });
}

void VykCVideoProducer::SetHomeOrientation(int32_t orientation) {
  logApi(Format("setHomeOrientation: {}", orientation));
  OnQueue([this, orientation] { render_config_->homeOrientation = orientation; });
}

void VykCVideoProducer::Snapshot(SnapshotSourceType source, std::function<void(ImageHandle)> callback) {
  logApi(Format("snapshotFromSource: {}", source));
  const auto complete = [callback = std::move(callback)](ImageRef image) { callback(WrapImage(std::move(image))); };
  OnQueue([this, source, complete] {
    if (source == SnapshotSourceType::kView)
      return local_renderer_ ? local_renderer_->snapshotOnComplete(complete) : complete(nullptr);
    // The stage is made and linked in on first use; later requests find it there and need no
    // rebuild.
    if (!stream_snapshot_) {
      stream_snapshot_ = std::make_shared<VykCVideoStreamSnapshot>(queue_);
      setupStreamLine();
    }
    stream_snapshot_->addSnapshotBlocks(complete);
  });
}

// Posted even from the queue itself, so that a client's callback cannot rebuild the chain under the frame it is in.
void VykCVideoProducer::OnQueue(std::function<void()> task) {
  // The wrapper may hold the last reference, in which case the destructor runs on the queue after
  // the task.
  queue_.forceAsync([self = shared_from_this(), task = std::move(task)] { task(); });
}

void VykCVideoProducer::logApi(const std::string& text) const {
  VIDEO_LOG(kInfo, "[Producer: {}] - {}", AddressOf(this), text);
}

void VykCVideoProducer::setupStreamLine() {
  // Cuts off whatever followed. bindTo returns the node to go on from, which for null is the same
  // node, so stages that are not in use can be passed as null.
  BindableRef node = capture_report_->bindTo(nullptr);
  // Left cut while paused, so frames end at the capture report.
  if (is_pausing_) return;
  // A virtual camera's frames go straight to the encoders, without processing, preview or
  // snapshot. A camera with a preview and no snapshot gives capture report, pre-processing, render
  // report, encoders.
  if (capturer_ && captureType() != SourceType::kVirtualCamera) {
    const bool renders = local_renderer_ || custom_renderer_;
    node = node->bindTo(preprocessor_)->bindTo(renders ? render_report_ : nullptr)->bindTo(stream_snapshot_);
  }
  node->bindTo(encoder_group_);
}

}  // namespace mistra::video
