/*
 * Joins the public consumer interface to the pipeline: calls go down to consumer_, and what the
 * pipeline reports comes back through the delegate methods, which feed stats_ and inform the
 * client. An encoded frame enters at DeliverFrame and returns later as a picture, first in
 * onDecodeVideoFrame and then in onRenderVideoFrame. Create has to run CreatePipeline before
 * anything else, because the methods use consumer_ without checking it. The client is held weakly,
 * so a notice locks it first and ends early when it is gone. The decoder factory is shared by all
 * consumers and is read when a pipeline is made.
 */
#include "rtc/video/consumer/video_consumer.h"

#include <utility>

#include "rtc/video/consumer/consumer_pipeline.h"

namespace mistra::video {
namespace {

using enum VideoStatsEvent;
using DecodeError = VykCVideoDecodeError;

// Atomic, since one thread may replace the factory while another creates a consumer or asks for
// the decode abilities.
std::atomic<std::shared_ptr<VykMistraDecoderFactoryInterface>> custom_decoder_factory_;

// Decode errors that reach the client as warnings. needsIFrame is absent because onError turns it
// into a key frame request instead.
constexpr std::pair<VideoError, VykMistraWarning> kWarnings[] = {
    {DecodeError::decodeFailed, VykMistraWarning::kDecodeFailed},
    {DecodeError::hwDecoderCreateFailed, VykMistraWarning::kHardwareDecoderStartFailed},
    {DecodeError::swDecoderCreateFailed, VykMistraWarning::kSoftwareDecoderStartFailed},
};

// It is its pipeline's delegate, and so stays alive, with its statistics, for as long as a notice runs.
class VideoConsumerImpl final : public VideoConsumer,
                                public VideoStats::Callback,
                                public VykIVideoConsumerDelegate,
                                public VykCCustomVideoRendererDelegate,
                                public std::enable_shared_from_this<VideoConsumerImpl> {
 public:
  explicit VideoConsumerImpl(std::weak_ptr<Client> client) : client_(std::move(client)) { stats_.SetCallback(this); }

  // Kept apart from the constructor because weak_from_this() yields an empty pointer until
  // make_shared has handed the object to its first owner.
  void CreatePipeline(const std::string& tag) {
    consumer_ = VykCVideoConsumer::create(weak_from_this(), tag, custom_decoder_factory_);
  }

  void Start() override {
    // Forgetting the old size makes the first picture of a new run count as a change. With
    // 1280x720 before and after, the exchange in onRenderVideoFrame gives back 0x0, so the size is
    // reported again.
    resolution_ = Resolution{};
    stats_.ResetRenderFreezeLastTime();
    consumer_->start();
  }

  void Pause() override { consumer_->pause(); }

  void Resume() override {
    // Cleared before the pipeline runs again, so that the pause itself is not measured as a
    // freeze.
    stats_.ResetRenderFreezeLastTime();
    consumer_->resume();
  }

  void Stop(bool hide_view) override {
    consumer_->stop(hide_view);
    // Start clears this too, which covers a picture that is rendered after this line.
    resolution_ = Resolution{};
  }

  void DeliverFrame(std::unique_ptr<VideoFrame> frame) override {
    if (!frame) return;
    // Has to come before the next line, which moves the frame away and leaves the pointer null.
    stats_.SendVideoFrameEvent(kFrameReceived, frame.get());
    consumer_->deliverFrame(VykCVideoFrame::initWithEncodedData(std::move(frame)));
  }

  void SetDecoderStrategy(DecoderStrategy strategy) override { consumer_->setDecoderStrategy(strategy); }
  void SetScene(ConsumerScene scene) override { consumer_->setRealTime(scene == ConsumerScene::kRtc); }
  void EnableBackgroundDecoding(bool enable) override { consumer_->enableBackgroundDecoding(enable); }
  void SetDisplayView(const ViewHandle& view) override { consumer_->setRenderView(WindowOf(view)); }

  void EnableCustomRender(bool enable, PixelFormat format, BufferType type) override {
    // A null delegate switches custom rendering off; format and type are passed along in both
    // cases.
    consumer_->setCustomRender(enable ? shared_from_this() : nullptr, convertPixelFormat(format),
                               convertBufferType(type));
  }

  void SetRenderParams(const RenderParams& params) override {
    // A parameter that is not set leaves the pipeline's present value alone, so callers can change
    // one without knowing the others.
    if (params.rotation) consumer_->setRotation(convertAngleToRotation(*params.rotation));
    if (params.mirror_mode) consumer_->setMirrorMode(*params.mirror_mode);
    if (params.render_mode) consumer_->setFillMode(*params.render_mode);
  }

  void Snapshot(SnapshotSourceType source, std::function<void(ImageHandle)> callback) override {
    consumer_->snapshotFromSource(
        source, [callback = std::move(callback)](ImageRef image) { callback(WrapImage(std::move(image))); });
  }

  uint64_t GetCurrentRenderTimestamp() const override { return consumer_->currentRenderTimestamp(); }
  VideoStats::RangedStats GetStats() override { return stats_.GetRangedStats(); }
  void SetRenderFreezeThreshold(uint32_t threshold_ms) override { stats_.SetRenderFreezeThreshold(threshold_ms); }

 private:
  // Two 32-bit halves aligned to eight bytes, so that width and height are swapped as one atomic
  // value and no reader sees the width of one picture with the height of another.
  struct alignas(8) Resolution {
    uint32_t width;
    uint32_t height;

    bool operator==(const Resolution&) const = default;
  };

  void onDecoderTypeChanged(DecoderProperty property) override {
    const auto client = client_.lock();
    // Without a client the statistics are not updated either; the decode and render notices below
    // behave the same.
    if (!client) return;
    stats_.SendVideoStatsEvent(kDecoderType, static_cast<uint32_t>(property.decoder_type));
    stats_.SendVideoStatsEvent(kDecoderCodec, static_cast<uint32_t>(property.codec));
    client->OnDecoderTypeChanged(this, property, EventMsg(GetDecoderPropertyChangedBaseMsg(property)));
  }

  void onDecodeVideoFrame(const FrameRef& frame, int64_t cache_count, bool is_first) override {
    const auto client = client_.lock();
    if (!client) return;
    if (is_first) client->OnDecodeFirstFrame(this);
    // Wraps the picture for the statistics and lives only until this method returns.
    const NativePixelFrame picture(frame);
    stats_.SendVideoFrameEvent(kFrameDecoded, &picture);
    stats_.SendVideoStatsEvent(kDecodeCost, frame->decodeCost);
    stats_.SendVideoStatsEvent(kDecoderCacheCount, cache_count);
  }

  void onRenderVideoFrame(const FrameRef& frame, bool is_first) override {
    const auto client = client_.lock();
    if (!client) return;
    const NativePixelFrame picture(frame);
    const uint32_t width = picture.GetWidth();
    const uint32_t height = picture.GetHeight();
    // Sent ahead of the resolution notice, so a client learns of the first frame before it learns
    // of its size change.
    if (is_first) client->OnRenderFirstFrame(this, width, height, MakeRenderFirstFrameEventMsg(width, height));
    const Resolution resolution{width, height};
    // The exchange stores the new size and returns the previous one in a single step. If 640x360
    // is followed by three pictures of 1280x720, only the first of the three is reported, unless a
    // later one is marked as first.
    if (resolution_.exchange(resolution) != resolution || is_first) {
      client->OnResolutionChanged(this, width, height, MakeResolutionChangedEventMsg(width, height));
    }
    stats_.SendVideoFrameEvent(kFrameRendered, &picture);
  }

  void onRenderFirstFrameInView(const FrameRef& frame) override {
    if (const auto client = client_.lock()) {
      client->OnRenderFirstFrameOnView(this, frame->width(), frame->height(),
                                       MakeRenderFirstFrameInViewEventMsg(frame->width(), frame->height()));
    }
  }

  void onCustomRenderVideoFrame(const FrameRef& frame) override {
    // The client receives a wrapper of its own and may keep it after the call.
    if (const auto client = client_.lock())
      client->OnCustomRenderFrame(this, std::make_unique<NativePixelFrame>(frame));
  }

  void onError(const VideoError& error) override {
    const auto client = client_.lock();
    if (!client) return;
    for (const auto& [cause, warning] : kWarnings) {
      // A decodeFailed error ends with this warning; it matches neither branch below, so no key
      // frame is requested for it.
      if (error == cause) client->OnWarning(this, warning, EventMsg(GetBaseMsgFromWarningCode(warning)));
    }
    if (error == DecodeError::needsIFrame) {
      client->OnRequestKeyFrame(this, EventMsg(GetBaseMsgFromWarningCode(VykMistraWarning::kDecodeFailed)));
    } else if (error == DecodeError::hevcUnsupported || error == DecodeError::incompleteCustomDecoder) {
      // Both cases mean that HEVC cannot be decoded: the supervisor found no decoder it may use,
      // or the application's factory gave none that opens.
      client->OnError(this, VykMistraError::kNoHevcDecoder,
                      EventMsg(GetBaseMsgFromErrorCode(VykMistraError::kNoHevcDecoder)));
    }
  }

  void OnRenderFreeze(uint32_t interval_ms) override {
    if (const auto client = client_.lock())
      client->OnRenderFreeze(this, interval_ms, MakeRenderFreezeEventMsg(interval_ms));
  }

  const std::weak_ptr<Client> client_;
  VideoStats stats_;
  std::atomic<Resolution> resolution_{};  // As last reported.
  std::shared_ptr<VykCVideoConsumer> consumer_;
};

}  // namespace

std::shared_ptr<VideoConsumer> VideoConsumer::Create(std::weak_ptr<Client> client, const ConsumerExtraParams* params) {
  auto consumer = std::make_shared<VideoConsumerImpl>(std::move(client));
  // Without params the pipeline gets an empty tag.
  consumer->CreatePipeline(params ? params->tag : "");
  return consumer;
}

void VideoConsumer::SetCustomDecoderFactory(std::unique_ptr<DecoderFactory> factory) {
  // The wrapper is destroyed when this returns; only the object it carried is kept.
  custom_decoder_factory_.store(factory ? factory->object : nullptr);
}

DecodeAbility VideoConsumer::GetDecodeAbility() {
  // Either source is enough, the platform or the application's factory. That a factory is set says
  // nothing yet about whether it can create a decoder.
  const bool hevc = VykCVideoDecoderSupervisor::supportsHevc() || custom_decoder_factory_.load();
  return {.supports_rps = true, .supports_hevc = hevc, .supports_svc = true};
}

}  // namespace mistra::video
