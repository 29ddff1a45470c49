#pragma once

#include <atomic>

#include "rtc/video/preprocess/custom_processor.h"
#include "rtc/video/producer/video_producer.h"
#include "rtc/video/render/custom_renderer.h"
#include "rtc/video/render/render_report.h"

namespace mistra::video {

// Carries what happens in a producer's chain to its client and its statistics. Producer queue, except where marked.
class VykCVideoProducerDelegateBridge final : public VykCVideoResultHandlerDelegate,
                                              public VykCVideoRenderReportDelegate,
                                              public VykCCustomVideoRendererDelegate,
                                              public VykCCustomVideoProcessDelegate {
 public:
  using Client = VideoProducer::Client;

  explicit VykCVideoProducerDelegateBridge(std::weak_ptr<const VideoProducer> producer)
      : producer_(std::move(producer)) {}

  // These two on any thread.
  void setClient(std::weak_ptr<Client> client) { client_ = std::move(client); }
  VideoStats& stats() { return stats_; }

  // False when the client or the producer is gone.
  bool Tell(auto method, auto&&... arguments) const {
    const auto client = client_.load().lock();
    const auto producer = producer_.lock();
    if (!client || !producer) return false;
    (*client.*method)(producer.get(), std::forward<decltype(arguments)>(arguments)...);
    return true;
  }

  void onScreenStopped(int reason) const;
  void onScreenPaused(int reason) const;
  void onScreenResumed(int reason) const;
  void onEncoderTypeChanged(VideoStreamType stream, const EncoderProperty& property);
  void onEncodeVideoFrame(const VykCVideoFrame& frame, VideoStreamType stream);

  void resultHandlerOnError(const VideoError& error) override;
  void onRenderFrame(const FrameRef& frame, bool is_first) override;
  void onCustomRenderVideoFrame(const FrameRef& frame) override;
  bool onCustomProcessVideoFrame(const FrameRef& source, const FrameRef& destination) override;

 private:
  const std::weak_ptr<const VideoProducer> producer_;
  std::atomic<std::weak_ptr<Client>> client_;
  VideoStats stats_;
};

}  // namespace mistra::video
