#pragma once

#include <functional>

#include "rtc/video/decode/application_decoder.h"
#include "rtc/video/frame/native_pixel_frame.h"
#include "rtc/video/types/event_messages.h"
#include "rtc/video/types/video_stats.h"

namespace mistra::video {

struct ConsumerExtraParams {
  std::string tag;  // Names the consumer in the log.
};

using DecoderFactory = ObjcWrapper<VykMistraDecoderFactoryInterface>;

// Decodes one remote stream, and shows it in a view or hands its pictures to the application. Any thread; the work is
// done on queues, after a call has returned.
class VideoConsumer {
 public:
  // Is called on the consumer's queues and on the thread that delivers frames, and must not block.
  class Client {
   public:
    virtual ~Client() = default;
    virtual void OnError(const VideoConsumer* consumer, VykMistraError code, const EventMsg& message) = 0;
    virtual void OnWarning(const VideoConsumer* consumer, VykMistraWarning code, const EventMsg& message) = 0;
    virtual void OnDecoderTypeChanged(const VideoConsumer* consumer, const DecoderProperty& property,
                                      const EventMsg& message) = 0;
    virtual void OnRequestKeyFrame(const VideoConsumer*, const EventMsg&) {}
    virtual void OnDecodeFirstFrame(const VideoConsumer* consumer) = 0;
    virtual void OnRenderFirstFrame(const VideoConsumer* consumer, uint32_t width, uint32_t height,
                                    const EventMsg& message) = 0;
    virtual void OnRenderFirstFrameOnView(const VideoConsumer*, uint32_t /*width*/, uint32_t /*height*/,
                                          const EventMsg&) {}
    virtual void OnResolutionChanged(const VideoConsumer* consumer, uint32_t width, uint32_t height,
                                     const EventMsg& message) = 0;
    virtual void OnCustomRenderFrame(const VideoConsumer* consumer, std::unique_ptr<NativePixelFrame> frame) = 0;
    virtual void OnRenderFreeze(const VideoConsumer* consumer, uint32_t duration_ms, const EventMsg& message) = 0;
  };

  // The client is held weakly.
  static std::shared_ptr<VideoConsumer> Create(std::weak_ptr<Client> client,
                                               const ConsumerExtraParams* params = nullptr);
  // The application's HEVC decoders, for the consumers made from now on. Null removes them.
  static void SetCustomDecoderFactory(std::unique_ptr<DecoderFactory> factory);
  static DecodeAbility GetDecodeAbility();

  virtual ~VideoConsumer() = default;

  // A delivered frame starts it too.
  virtual void Start() = 0;
  // Frames are still decoded, so that resuming needs no key frame.
  virtual void Pause() = 0;
  virtual void Resume() = 0;
  virtual void Stop(bool hide_view) = 0;
  // One thread at a time. It waits while a decoder is being replaced.
  virtual void DeliverFrame(std::unique_ptr<VideoFrame> frame) = 0;

  // Holds from the next key frame on.
  virtual void SetDecoderStrategy(DecoderStrategy strategy) = 0;
  virtual void SetScene(ConsumerScene scene) = 0;
  // Only logged: a desktop never suspends decoding.
  virtual void EnableBackgroundDecoding(bool enable) = 0;

  // See WrapView; null shows the stream nowhere.
  virtual void SetDisplayView(const ViewHandle& view) = 0;
  virtual void EnableCustomRender(bool enable, PixelFormat format, BufferType type) = 0;
  virtual void SetRenderParams(const RenderParams& params) = 0;
  // The handle is never null, but holds no image when there was none to take.
  virtual void Snapshot(SnapshotSourceType source, std::function<void(ImageHandle)> callback) = 0;

  // The pts of the frame rendered last.
  virtual uint64_t GetCurrentRenderTimestamp() const = 0;
  virtual VideoStats::RangedStats GetStats() = 0;
  virtual void SetRenderFreezeThreshold(uint32_t threshold_ms) = 0;
};

}  // namespace mistra::video
