#pragma once

#include <functional>

#include "rtc/video/frame/native_pixel_frame.h"
#include "rtc/video/producer/beauty_manager.h"
#include "rtc/video/producer/video_screen_capturer.h"
#include "rtc/video/types/event_messages.h"
#include "rtc/video/types/video_stats.h"

namespace mistra::video {

// The frames that the receivers can decode: bit 15 of the bitmap is `frame_index`, bit 0 the frame 15 before it.
struct RpsAck {
  uint64_t gop_index = 0;  // Not read.
  uint32_t frame_index = 0;
  uint16_t bitmap = 0;
};

// Captures one local source, processes and previews it, and encodes it into up to three streams. Any thread; the work
// is done on the producer queue, in the order of the calls.
class VideoProducer {
 public:
  // The reasons for which a screen share stops, pauses and resumes.
  static constexpr int kByUser = 0;
  static constexpr int kBySystem = 1;

  // Is called on the producer queue, and must not block.
  class Client {
   public:
    virtual ~Client() = default;
    virtual void OnError(const VideoProducer* producer, VykMistraError code, const EventMsg& message) = 0;
    virtual void OnCaptureFirstFrame(const VideoProducer*, const EventMsg&) {}
    virtual void OnCameraStarted(const VideoProducer*, const EventMsg&) {}
    virtual void OnCameraDeviceStateChanged(const VideoProducer*, const std::string& /*device_id*/, bool /*connected*/,
                                            const EventMsg&) {}
    // The camera is plugged in but gives no pictures. That ends when it does again, or is no longer the source.
    virtual void OnCameraInterrupted(const VideoProducer*, int /*reason*/, const EventMsg&) {}
    virtual void OnCameraInterruptionEnd(const VideoProducer*, const EventMsg&) {}
    virtual void OnScreenStarted(const VideoProducer*, const EventMsg&) {}
    virtual void OnScreenStopped(const VideoProducer*, int /*reason*/, const EventMsg&) {}
    virtual void OnScreenPaused(const VideoProducer*, int /*reason*/, const EventMsg&) {}
    virtual void OnScreenResumed(const VideoProducer*, int /*reason*/, const EventMsg&) {}
    virtual void OnEncoderTypeChanged(const VideoProducer*, VideoStreamType, const EncoderProperty&, const EventMsg&) {}
    // When the HEVC encoder has failed.
    virtual void OnEncodeAbilityChanged(const VideoProducer*, const EncodeAbility&) {}
    virtual void OnEncodedFrame(const VideoProducer* producer, VideoStreamType stream,
                                std::unique_ptr<VideoFrame> frame) = 0;
    // Only for a stream that was given no size.
    virtual void OnDecidedEncodeParams(const VideoProducer*, VideoStreamType, const EncodeParams&) {}
    virtual void OnRenderFirstFrame(const VideoProducer*, uint32_t /*width*/, uint32_t /*height*/, const EventMsg&) {}
    virtual void OnCustomRenderFrame(const VideoProducer*, std::unique_ptr<NativePixelFrame>) {}
    // Fills the destination. Both are valid during the call only, in which a texture's context is current.
    virtual void OnCustomPreprocessFrame(const VideoProducer*, const NativePixelFrame* /*source*/,
                                         const NativePixelFrame* /*destination*/) {}

    // The desktop's producer has no occasion for these.
    virtual void OnWarning(const VideoProducer*, VykMistraWarning, const EventMsg&) {}
    virtual void OnScreenCovered(const VideoProducer*, const EventMsg&) {}
    virtual void OnGLContextCreated(const VideoProducer*) {}
    virtual void OnGLContextDestroy(const VideoProducer*) {}
  };

  // The client is held weakly.
  static std::shared_ptr<VideoProducer> Create(std::weak_ptr<Client> client);
  static EncodeAbility GetEncodeAbility();

  virtual ~VideoProducer() = default;

  virtual void SetClient(std::weak_ptr<Client> client) = 0;

  // A running capture is not replaced: stop it first.
  virtual void StartCapture(const CaptureParams& params) = 0;
  virtual void StopCapture() = 0;
  // The source keeps running, but its frames go nowhere.
  virtual void PauseCapture() = 0;
  virtual void ResumeCapture() = 0;
  virtual void SetCaptureParams(const CaptureParams& params) = 0;
  // The selected camera, or else the default one.
  virtual VideoDeviceInfo GetCameraDeviceInfo() = 0;
  // In transcoding mode it waits until the frame is encoded.
  virtual void SendCustomVideoFrame(std::unique_ptr<NativePixelFrame> frame) = 0;
  // Lives as long as the producer.
  virtual VideoScreenCapturer* GetScreenCapturer() = 0;

  virtual std::shared_ptr<BeautyManager> GetBeautyManager() = 0;
  // Place and width are fractions of the picture. Null removes it.
  virtual void SetWatermark(const ImageHandle& image, double x, double y, double width, bool local_visible) = 0;
  virtual void EnableCustomPreprocess(bool enable, PixelFormat format, BufferType type) = 0;

  // See WrapView; null ends the preview.
  virtual void SetDisplayView(const ViewHandle& view) = 0;
  virtual void EnableCustomRender(bool enable, PixelFormat format, BufferType type) = 0;
  virtual void SetRenderParams(const RenderParams& params) = 0;
  // These two are only logged and kept: a desktop has no gravity sensor.
  virtual void SetGSensorMode(GSensorMode mode) = 0;
  virtual void SetHomeOrientation(int32_t orientation) = 0;

  virtual void StartEncode(VideoStreamType stream, const EncodeParams& params) = 0;
  virtual void StopEncode(VideoStreamType stream) = 0;
  virtual void SetEncodeParams(VideoStreamType stream, const EncodeParams& params) = 0;
  virtual void SetEncoderStrategy(VideoStreamType stream, EncoderStrategy strategy) = 0;
  virtual void SetEncodeMirrorMode(bool mirror) = 0;
  virtual void SetEncodeRotation(VideoRotation rotation) = 0;
  virtual void SetRpsKeyFrameRate(VideoStreamType stream, int rate) = 0;
  virtual void SetRpsNearestRefSize(VideoStreamType stream, int size) = 0;
  // Ignored when a key frame is due within a second anyway.
  virtual void RequestKeyFrame(VideoStreamType stream) = 0;
  virtual void DeliverRpsAck(VideoStreamType stream, const RpsAck& ack) = 0;
  virtual void UpdateRoiConfig(const std::vector<RoiConfigInfo>& regions) = 0;
  virtual void EnableRoiEncoding(bool enable) = 0;

  // The handle is never null, but holds no image when there was none to take.
  virtual void Snapshot(SnapshotSourceType source, std::function<void(ImageHandle)> callback) = 0;
  virtual VideoStats::RangedStats GetStats(VideoStreamType stream) = 0;

  // These are accepted and change nothing on the desktop.
  void SetPausedImage(const ImageHandle&, int /*frame_rate*/) {}
  void SetCameraFocusPosition(int /*x*/, int /*y*/) {}
  void SetHWEncoderDeviceRelatedParams(const std::string&) {}
};

}  // namespace mistra::video
