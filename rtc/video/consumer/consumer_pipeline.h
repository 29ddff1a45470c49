/*
 * Declares the consumer of a video stream and the interface through which it tells the application
 * about decoded and drawn frames, decoder changes and errors. The consumer is itself the delegate
 * of its own stages and forwards their reports to one weakly held delegate. The supervisor, the
 * reports and the result handler are made once in create, while decoder, renderers and snapshot
 * stage are made later on the consumer queue.
 */
#pragma once

#include "rtc/video/decode/decode_report.h"
#include "rtc/video/decode/supervisor.h"
#include "rtc/video/render/custom_renderer.h"
#include "rtc/video/render/render_report.h"
#include "rtc/video/render/view_renderer.h"
#include "rtc/video/types/params.h"

namespace mistra::video {

// Is called on the thread of the stage that has something to tell.
class VykIVideoConsumerDelegate {
 public:
  virtual ~VykIVideoConsumerDelegate() = default;
  virtual void onDecodeVideoFrame(const FrameRef& frame, int64_t cache_count, bool is_first) = 0;
  // Follows each decoder that is made, so the same property may come twice in a row, for instance
  // after setRealTime.
  virtual void onDecoderTypeChanged(DecoderProperty property) = 0;
  virtual void onRenderVideoFrame(const FrameRef& frame, bool is_first) = 0;
  virtual void onRenderFirstFrameInView(const FrameRef& frame) = 0;
  virtual void onError(const VideoError& error) = 0;
};

// Builds and runs a consumer's chain. Any thread; its state lives on the consumer queue.
class VykCVideoConsumer final : public std::enable_shared_from_this<VykCVideoConsumer>,
                                public VykCVideoResultHandlerDelegate,
                                public VykCVideoRenderReportDelegate,
                                public VykCVideoDecodeReportDelegate,
                                public VykIVideoDecodeSupervisorDelegate {
 public:
  // The only way to make a consumer. The caller must keep the delegate alive, as it is held
  // weakly. With an empty tag the log shows the object's address.
  static std::shared_ptr<VykCVideoConsumer> create(std::weak_ptr<VykIVideoConsumerDelegate> delegate,
                                                   const std::string& tag,
                                                   std::shared_ptr<VykMistraDecoderFactoryInterface> decoder_factory);
  ~VykCVideoConsumer() override;

  void start();
  void stop(bool hide_view);
  // Takes the drawing and snapshot stages out of the chain, while decoding goes on.
  void pause();
  void resume();
  void deliverFrame(FrameRef frame);

  void setDecoderStrategy(DecoderStrategy strategy) { supervisor_->setStrategy(strategy); }
  void enableBackgroundDecoding(bool enable) { logApi(Format("enableBackgroundDecoding: {}", enable)); }
  void setRealTime(bool realtime);

  // kNoWindow removes the view's renderer.
  void setRenderView(platform::desktop::WindowId view);
  // Without a delegate it is turned off.
  void setCustomRender(std::shared_ptr<VykCCustomVideoRendererDelegate> delegate, VykCVideoFormat format,
                       VykCVideoBufferType type);
  void setFillMode(FillMode mode);
  void setMirrorMode(MirrorMode mode);
  void setRotation(VykCVideoRotation rotation);
  // For a view snapshot without a view the completion is given null.
  void snapshotFromSource(SnapshotSourceType source, SnapshotCompletion complete);
  // Asks the report directly, without the queue. The pointer does not change after create.
  int64_t currentRenderTimestamp() const { return render_report_->currentRenderTimestamp(); }

 private:
  VykCVideoConsumer() = default;

  void resultHandlerOnError(const VideoError& error) override;
  void onRenderFrame(const FrameRef& frame, bool is_first) override;
  void onRenderFirstFrameInView(const FrameRef& frame) override;
  void onDecodeFrame(const FrameRef& frame, bool is_first) override;
  void decodeSupervisorOnNotifyRecreate() override;

  void OnQueue(std::function<void()> task);
  void SetPaused(bool paused);
  void createDecoder();
  void setupStreamLine();
  void logApi(const std::string& text) const;

  // Fixed once made.
  const VykCDispatchQueue queue_ = VykCDispatchQueue::consumerQueue();
  // Shared by the supervisor and each decoder in turn, so it outlasts a change of decoder.
  const VykCDispatchQueue decode_queue_ = VykCDispatchQueue::createDecodeQueue();
  // Must stay below queue_, which its initialiser uses: members are initialised in the order of
  // declaration.
  const GlContextRef gl_context_ = VykCGlContextFactory::createContextWithQueue(queue_);
  std::weak_ptr<VykIVideoConsumerDelegate> delegate_;
  std::string tag_ = AddressOf(this);
  std::shared_ptr<VykCVideoDecoderSupervisor> supervisor_;
  std::shared_ptr<VykCVideoDecodeReport> decode_report_;
  std::shared_ptr<VykCVideoRenderReport> render_report_;
  std::shared_ptr<VykCVideoResultHandler> result_handler_;

  // Atomic because start, stop and deliverFrame use it on their callers' threads, outside the
  // queue.
  std::atomic<bool> running_ = false;
  FrameTally delivered_;

  // On the queue.
  bool paused_ = false;
  VykCVideoDecodeConfig decode_config_;
  // The pointer is fixed but the contents are not: renderers share the object, and the setters
  // change it on the queue.
  const std::shared_ptr<VykCVideoRenderConfig> render_config_ = std::make_shared<VykCVideoRenderConfig>();
  // Null until the supervisor asks for a decoder or the real-time setting changes. Until then the
  // supervisor leads straight to the result handler.
  DecoderRef decoder_;
  std::shared_ptr<VykCVideoStreamSnapshot> stream_snapshot_;
  std::shared_ptr<VykCViewVideoRenderer> local_renderer_;
  std::shared_ptr<VykCCustomVideoRenderer> custom_renderer_;
};

}  // namespace mistra::video
