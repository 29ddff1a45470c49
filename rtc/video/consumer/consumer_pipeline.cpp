/*
 * Takes encoded frames and passes them along a chain of stages that decode, report, snapshot and
 * draw them. deliverFrame hands a frame to the supervisor, the chain's fixed head; the result
 * handler is its fixed end. Setters post their change to the consumer queue, and a change to the
 * set of stages ends in setupStreamLine, which links the chain anew. What the stages report comes
 * back through the delegate overrides and goes on to the application's delegate if that still
 * exists.
 */
#include "rtc/video/consumer/consumer_pipeline.h"

#include <utility>

namespace mistra::video {

using platform::desktop::kNoWindow;

// The object must be owned by a shared_ptr before the stages are made, since they are handed self.
// Linking here without the queue is possible because nobody else has the consumer yet.
std::shared_ptr<VykCVideoConsumer> VykCVideoConsumer::create(
    std::weak_ptr<VykIVideoConsumerDelegate> delegate, const std::string& tag,
    std::shared_ptr<VykMistraDecoderFactoryInterface> decoder_factory) {
  const std::shared_ptr<VykCVideoConsumer> self(new VykCVideoConsumer);
  self->logApi("Create consumer");
  if (!tag.empty()) {
    self->logApi("setTag: " + tag);
    self->tag_ = tag;
  }
  self->delegate_ = std::move(delegate);
  self->supervisor_ = std::make_shared<VykCVideoDecoderSupervisor>(self, self->decode_queue_);
  self->supervisor_->setHasCustomDecoder(decoder_factory != nullptr);
  self->decode_config_.decoderFactory = std::move(decoder_factory);
  self->decode_report_ = std::make_shared<VykCVideoDecodeReport>(self);
  self->render_report_ = std::make_shared<VykCVideoRenderReport>(self);
  self->result_handler_ = std::make_shared<VykCVideoResultHandler>(self);
  self->decode_report_->setTag(self->tag_);
  self->render_report_->setTag(self->tag_);
  self->setupStreamLine();
  return self;
}

VykCVideoConsumer::~VykCVideoConsumer() {
  logApi("Release consumer");
  // Waiting frames are not decoded any more. The decoder ends on its queue, since the application's cannot be closed
  // from its own callback, where this may run.
  supervisor_->bindTo(nullptr);
  decode_report_->bindTo(nullptr);
  // Called directly and not through OnQueue, since shared_from_this throws once the last owner is
  // gone.
  if (decoder_) decoder_->resetDecoderOnComplete(nullptr);
}

void VykCVideoConsumer::start() {
  // Set at once and not on the queue, so that the frames that follow do not each post another
  // start.
  running_ = true;
  OnQueue([this] {
    if (local_renderer_) local_renderer_->start();
  });
}

void VykCVideoConsumer::stop(bool hide_view) {
  logApi("stop");
  running_ = false;
  // At once, or the key frame of a stream that starts again right away would be forgotten.
  supervisor_->reset();
  OnQueue([this, hide_view] {
    if (local_renderer_) local_renderer_->stop(hide_view);
    if (!decoder_) return;
    // The completion holds self, as the task that posted it may be long finished when the decoder
    // is done.
    decoder_->resetDecoderOnComplete([this, self = shared_from_this()] {
      decode_report_->reset();
      // Behind the pictures that still wait to be drawn.
      OnQueue([this] { render_report_->reset(); });
    });
  });
}

void VykCVideoConsumer::pause() {
  logApi("pause");
  SetPaused(true);
}

void VykCVideoConsumer::resume() {
  logApi("resume");
  SetPaused(false);
}

void VykCVideoConsumer::SetPaused(bool paused) {
  OnQueue([this, paused] {
    // setupStreamLine is the only reader of this flag, so it has no effect until the chain is
    // linked again. Decoding and its report go on during a pause.
    paused_ = paused;
    setupStreamLine();
  });
}

void VykCVideoConsumer::deliverFrame(FrameRef frame) {
  if (const auto period = delivered_.Count())
    logApi(Format("delivered {} frames in last {} seconds", period->frames, period->seconds));
  // A frame that arrives after stop() sets the consumer running again without a call to start().
  if (!running_) start();
  supervisor_->processVideoFrameResult({std::move(frame)});
}

void VykCVideoConsumer::setRealTime(bool realtime) {
  logApi(Format("setRealTime: {}", realtime));
  OnQueue([this, realtime] {
    // Only a changed value is worth a new decoder, which is built with the updated configuration.
    if (std::exchange(decode_config_.isRealtime, realtime) != realtime) createDecoder();
  });
}

void VykCVideoConsumer::setRenderView(platform::desktop::WindowId view) {
  logApi(Format("setRenderView: {:#x}", view));
  OnQueue([this, view] {
    render_report_->resetRenderStateInView();
    // The same view keeps its renderer, and no view while there is no renderer is nothing to do.
    // The render state above is reset in either case.
    if (view == (local_renderer_ ? local_renderer_->superView() : kNoWindow)) return;
    local_renderer_ = view == kNoWindow ? nullptr : VykCViewVideoRenderer::create(gl_context_, render_config_, view);
    setupStreamLine();
  });
}

void VykCVideoConsumer::setCustomRender(std::shared_ptr<VykCCustomVideoRendererDelegate> delegate,
                                        VykCVideoFormat format, VykCVideoBufferType type) {
  logApi(Format("setCustomRender: {}, format: {}, type: {}", AddressOf(delegate.get()), format, type));
  // Held weakly, so a waiting task does not prolong the delegate's life. One that is gone by the
  // time the task runs counts as none and turns custom rendering off.
  OnQueue([this, delegate = std::weak_ptr(delegate), format, type] {
    render_config_->customRenderFormat = format;
    render_config_->customRenderBufferType = type;
    custom_renderer_ =
        delegate.expired() ? nullptr : std::make_shared<VykCCustomVideoRenderer>(gl_context_, render_config_, delegate);
    setupStreamLine();
  });
}

void VykCVideoConsumer::setFillMode(FillMode mode) {
  logApi(Format("setFillMode: {}", mode));
  // The renderers were given this same configuration object, so the chain need not be linked
  // again.
  OnQueue([this, mode] { render_config_->fillMode = mode; });
}

void VykCVideoConsumer::setMirrorMode(MirrorMode mode) {
  logApi(Format("setMirrorMode: {}", mode));
  OnQueue([this, mode] { render_config_->mirrorMode = mode; });
}

void VykCVideoConsumer::setRotation(VykCVideoRotation rotation) {
  logApi(Format("setRotation: {}", rotation));
  OnQueue([this, rotation] { render_config_->rotation = rotation; });
}

void VykCVideoConsumer::snapshotFromSource(SnapshotSourceType source, SnapshotCompletion complete) {
  logApi(Format("snapshotFromSource: {}, {}", source, AddressOf(&complete)));
  OnQueue([this, source, complete = std::move(complete)] {
    if (source == SnapshotSourceType::kView)
      return local_renderer_ ? local_renderer_->snapshotOnComplete(complete) : complete(nullptr);
    // Made for the first request and then kept in the chain. It has to be linked before it can see
    // any picture.
    if (!stream_snapshot_) {
      stream_snapshot_ = std::make_shared<VykCVideoStreamSnapshot>(queue_);
      setupStreamLine();
    }
    stream_snapshot_->addSnapshotBlocks(complete);
  });
}

void VykCVideoConsumer::resultHandlerOnError(const VideoError& error) {
  if (const auto delegate = delegate_.lock()) delegate->onError(error);
}

void VykCVideoConsumer::onRenderFrame(const FrameRef& frame, bool is_first) {
  if (const auto delegate = delegate_.lock()) delegate->onRenderVideoFrame(frame, is_first);
}

void VykCVideoConsumer::onRenderFirstFrameInView(const FrameRef& frame) {
  if (const auto delegate = delegate_.lock()) delegate->onRenderFirstFrameInView(frame);
}

void VykCVideoConsumer::onDecodeFrame(const FrameRef& frame, bool is_first) {
  if (const auto delegate = delegate_.lock())
    delegate->onDecodeVideoFrame(frame, supervisor_->cachedFrameCount(), is_first);
}

void VykCVideoConsumer::decodeSupervisorOnNotifyRecreate() {
  // The caller waits until the new decoder is linked, so a frame it passes on afterwards meets
  // that one. Work on the consumer queue must therefore never wait for the calling thread, or both
  // would stand still.
  queue_.runSync([this] { createDecoder(); });
}

void VykCVideoConsumer::OnQueue(std::function<void()> task) {
  // The captured self keeps the consumer alive until the task has run, which is why tasks may
  // capture a plain this. It may also be the last owner, and then the destructor runs wherever the
  // task did.
  queue_.runOnQueueOrAsync([self = shared_from_this(), task = std::move(task)] { task(); });
}

void VykCVideoConsumer::createDecoder() {
  // The decision gives the codec first, while the factory below takes the hardware flag first.
  const auto [hevc, hardware] = supervisor_->decision();
  const DecoderRef replaced = std::exchange(
      decoder_,
      VykCVideoDecoderFactory::decoderWithHardware(hardware, hevc, {decode_queue_, decode_config_, supervisor_}));
  setupStreamLine();
  // Only after the new decoder is linked, so that the supervisor no longer points at the old one
  // when it is reset.
  if (replaced) replaced->resetDecoderOnComplete(nullptr);
  if (const auto delegate = delegate_.lock()) {
    delegate->onDecoderTypeChanged(
        {hardware ? DecoderType::kHardware : DecoderType::kSoftware, hevc ? VideoCodec::kH265 : VideoCodec::kH264});
  }
}

// Links from the end backwards, so that a frame on the decode queue never meets a stage without a successor.
void VykCVideoConsumer::setupStreamLine() {
  BindableRef next = result_handler_;
  const auto prepend = [&next](const BindableRef& stage) {
    // The stage is bound to the old next and becomes the new one. An absent stage is skipped, and
    // its neighbours are joined directly.
    if (stage) stage->bindTo(std::exchange(next, stage));
  };
  // With everything present the order is supervisor, decoder, decode report, snapshot, view
  // renderer, custom renderer, render report, result handler. When paused, the decode report leads
  // straight to the result handler.
  if (decoder_) {
    if (!paused_) {
      // Without a renderer nothing is drawn, so no picture may reach the render report.
      if (local_renderer_ || custom_renderer_) prepend(render_report_);
      prepend(custom_renderer_);
      prepend(local_renderer_);
      prepend(stream_snapshot_);
    }
    prepend(decode_report_);
    prepend(decoder_);
  }
  prepend(supervisor_);
}

void VykCVideoConsumer::logApi(const std::string& text) const { VIDEO_LOG(kInfo, "[Consumer: {}] - {}", tag_, text); }

}  // namespace mistra::video
