#pragma once

#include "platform/task/test_clock.h"
#include "rtc/video/producer/video_producer.h"
#include "tests/support/image.h"

namespace mistra::video {

// A producer on a test clock, with the latest picture of its preview and its screen-share events.
class Preview {
 public:
  struct Seen : VideoProducer::Client {
    using Producer = const VideoProducer*;
    void OnError(Producer, VykMistraError, const EventMsg&) override { events += "error "; }
    void OnEncodedFrame(Producer, VideoStreamType, std::unique_ptr<VideoFrame>) override {}
    void OnScreenStopped(Producer, int, const EventMsg&) override { events += "stopped "; }
    void OnScreenPaused(Producer, int, const EventMsg&) override { events += "paused "; }
    void OnScreenResumed(Producer, int, const EventMsg&) override { events += "resumed "; }

    void OnCustomRenderFrame(Producer, std::unique_ptr<NativePixelFrame> frame) override {
      const PixelBuffer& buffer = *frame->frame->pixelBuffer;
      picture = {buffer.width(), buffer.height()};
      for (int y = 0; y < buffer.height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(buffer.plane(0) + y * buffer.stride(0));
        for (int x = 0; x < buffer.width(); ++x) picture.pixels.push_back(row[x] & 0xFFFFFF);
      }
    }

    test_support::Image picture;
    std::string events;
  };

  // The preview has the size of the encoded stream, which for a share is at most its source's.
  Preview(int width, int height) {
    producer_->StartEncode(VideoStreamType::kBigStream, {.width = width, .height = height, .bitrate = 500});
    producer_->EnableCustomRender(true, PixelFormat::kBgra, BufferType::kPixelBuffer);
    producer_->SetRenderParams({.mirror_mode = MirrorMode::kDisable});
  }
  ~Preview() {
    producer_.reset();
    clock_.RunUntilIdle();
  }

  VideoProducer* operator->() { return producer_.get(); }

  // Lets a few frames pass.
  const Seen& Look() {
    clock_.Advance(std::chrono::milliseconds(200));
    return *seen_;
  }

 private:
  platform::task::TestClock clock_;
  const std::shared_ptr<Seen> seen_ = std::make_shared<Seen>();
  std::shared_ptr<VideoProducer> producer_ = VideoProducer::Create(seen_);
};

}  // namespace mistra::video
