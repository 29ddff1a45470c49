/*
 * Joins a local video source to the application's views and to the encoders. Calls that change the
 * chain are posted through OnQueue and act there, in order, on the capturer, the pre-processing
 * controller, the renderers and one encode controller per stream; setupStreamLine then links the
 * stages that are in use. Events come back through the private delegate methods, and the bridge
 * passes them on to the client. The object must be owned by a shared_ptr before setup() runs,
 * because the stages get weak pointers to it and posted tasks hold strong ones.
 */
#pragma once

#include "rtc/video/capture/capturer.h"
#include "rtc/video/encode/encode_controller.h"
#include "rtc/video/preprocess/preprocess_controller.h"
#include "rtc/video/producer/client_bridge.h"
#include "rtc/video/render/view_renderer.h"

namespace mistra::video {

// Builds and runs a producer's chain: capture report, pre-processing, render report, snapshot, encoders. Any thread may
// call it; its state lives on the producer queue.
class VykCVideoProducer final : public VideoProducer,
                                public VideoScreenCapturer,
                                public VykCVideoCaptureReportDelegate,
                                public VykCVideoEncodeControllerDelegate,
                                public std::enable_shared_from_this<VykCVideoProducer> {
 public:
  ~VykCVideoProducer() override;

  // Once, before any other call.
  void setup();
  // Posts the call and returns at once, so what `use` captures must still be valid when it runs
  // later on the queue.
  void getPreprocessor(std::function<void(VykCVideoPreprocessController&)> use);

  // video_producer.cpp
  void SetClient(std::weak_ptr<Client> client) override { bridge_->setClient(std::move(client)); }
  std::shared_ptr<BeautyManager> GetBeautyManager() override { return beauty_manager_; }
  void SetWatermark(const ImageHandle& image, double x, double y, double width, bool local_visible) override;
  void EnableCustomPreprocess(bool enable, PixelFormat format, BufferType type) override;
  void SetDisplayView(const ViewHandle& view) override;
  void EnableCustomRender(bool enable, PixelFormat format, BufferType type) override;
  void SetRenderParams(const RenderParams& params) override;
  void SetGSensorMode(GSensorMode mode) override;
  void SetHomeOrientation(int32_t orientation) override;
  void Snapshot(SnapshotSourceType source, std::function<void(ImageHandle)> callback) override;
  // Reads through the bridge on the caller's thread without waiting for posted tasks, so calls
  // just made may not show in the figures yet.
  VideoStats::RangedStats GetStats(VideoStreamType stream) override { return bridge_->stats().GetRangedStats(stream); }

  // producer_capture.cpp
  void StartCapture(const CaptureParams& params) override;
  void StopCapture() override;
  void PauseCapture() override;
  void ResumeCapture() override;
  void SetCaptureParams(const CaptureParams& params) override;
  VideoDeviceInfo GetCameraDeviceInfo() override;
  void SendCustomVideoFrame(std::unique_ptr<NativePixelFrame> frame) override;
  VideoScreenCapturer* GetScreenCapturer() override { return this; }
  void AddExcludedShareWindow(int64_t window) override;
  void RemoveExcludedShareWindow(int64_t window) override;
  void RemoveAllExcludedShareWindow() override;
  void AddIncludedShareWindow(int64_t window) override;
  void RemoveIncludedShareWindow(int64_t window) override;
  void RemoveAllIncludedShareWindow() override;

  // producer_streams.cpp
  void StartEncode(VideoStreamType stream, const EncodeParams& params) override;
  void StopEncode(VideoStreamType stream) override;
  void SetEncodeParams(VideoStreamType stream, const EncodeParams& params) override;
  void SetEncoderStrategy(VideoStreamType stream, EncoderStrategy strategy) override;
  void SetEncodeMirrorMode(bool mirror) override;
  void SetEncodeRotation(VideoRotation rotation) override;
  void SetRpsKeyFrameRate(VideoStreamType stream, int rate) override;
  void SetRpsNearestRefSize(VideoStreamType stream, int size) override;
  void RequestKeyFrame(VideoStreamType stream) override;
  void DeliverRpsAck(VideoStreamType stream, const RpsAck& ack) override;
  void UpdateRoiConfig(const std::vector<RoiConfigInfo>& regions) override;
  void EnableRoiEncoding(bool enable) override;

 private:
  void onCaptureFirstFrame() override;
  void onCaptureFrame(const FrameRef& frame) override;
  void onCameraStateChanged(const std::string& device_id, bool connected) override;
  void onCameraInterrupted(int reason) override;
  void onCameraInterruptionEnd() override;
  void onCapturerDidStop() override { bridge_->onScreenStopped(kBySystem); }
  void onCapturerDidPause() override { bridge_->onScreenPaused(kBySystem); }
  void onCapturerDidResume() override { bridge_->onScreenResumed(kBySystem); }
  void onScreenSizeChange(Size size) override;
  void onEncoderTypeChanged(VideoStreamType stream, const EncoderProperty& property) override;
  void onHevcUnsupported() override;
  void onEncodeFrame(const FrameRef& frame, VideoStreamType stream, bool is_first) override;

  // Needs an owning shared_ptr, since shared_from_this() throws without one. The task may use a
  // bare `this`, as the posted wrapper holds the producer until it has run.
  void OnQueue(std::function<void()> task);
  void logApi(const std::string& text) const;
  void setupStreamLine();

  // kNone without a capturer, so isScreenCapture() is false then, and encoders made before a
  // capture starts get the camera usage.
  SourceType captureType() const { return capturer_ ? capturer_->captureType() : SourceType::kNone; }
  bool isScreenCapture() const { return captureType() == SourceType::kScreenShare; }
  void startCapture(SourceType type);
  void stopCapture();
  void setIsPausing(bool pausing);
  void selectCameraDevice(const std::optional<VideoDeviceInfo>& device);
  void ChangeCaptureConfig(std::function<void(VykCVideoCaptureConfig&)> change);

  // Makes the controller on first use, so the result is never null. The reference points into
  // encoders_, and a std::map keeps it valid while other streams are added.
  const std::shared_ptr<VykCVideoEncodeController>& encoderForStream(VideoStreamType stream);
  EncodeUsage encodeUsage() const;
  uint64_t CommonEncoderFeatures() const;
  void enableTranscodingMode(bool enable);
  // Null `params` keeps the size and bitrate asked for earlier and fits them again to the current
  // screen size.
  void updateEncodeResolution(EncodeParams* params, VideoStreamType stream);
  void notifyEncodeParamsChanged(VideoStreamType stream);

  // Fixed once set up.
  const VykCDispatchQueue queue_ = VykCDispatchQueue::producerQueue();
  // Built from queue_, so it must stay declared after it: members are initialised in the order of
  // declaration.
  const GlContextRef gl_context_ = VykCGlContextFactory::createContextWithQueue(queue_);
  std::shared_ptr<VykCVideoProducerDelegateBridge> bridge_;
  std::shared_ptr<BeautyManager> beauty_manager_;
  std::shared_ptr<VykCVideoCaptureReport> capture_report_;
  std::shared_ptr<VykCVideoPreprocessController> preprocessor_;
  std::shared_ptr<VykCVideoRenderReport> render_report_;
  std::shared_ptr<VykCVideoBindableParallelGroup> encoder_group_;

  // Written on the queue, read on any thread.
  std::atomic<bool> is_transcoding_mode_ = false;
  std::mutex selected_device_mutex_;  // Guards that field of the capture configuration.

  // On the queue.
  VykCVideoCaptureConfig capture_config_;
  CapturerRef capturer_;
  bool is_pausing_ = false;
  bool is_camera_interrupted_ = false;
  Size screen_size_;
  // Shared with the renderers. The custom one reads rotation and mirror mode from it for each
  // frame, so changing those needs no new renderer.
  const std::shared_ptr<VykCVideoRenderConfig> render_config_ = std::make_shared<VykCVideoRenderConfig>();
  std::shared_ptr<VykCViewVideoRenderer> local_renderer_;
  std::shared_ptr<VykCCustomVideoRenderer> custom_renderer_;
  std::shared_ptr<VykCVideoStreamSnapshot> stream_snapshot_;
  // An entry outlives StopEncode, which only detaches and stops the controller, so the same
  // controller serves the next start.
  std::map<VideoStreamType, std::shared_ptr<VykCVideoEncodeController>> encoders_;
};

std::shared_ptr<BeautyManager> CreateBeautyManager(std::weak_ptr<VykCVideoProducer> producer);

// A null handle gives a null image, which is how SetWatermark removes the mark.
inline ImageRef ImageOf(const ImageHandle& handle) { return handle ? handle->object : nullptr; }

}  // namespace mistra::video
