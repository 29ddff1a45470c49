/*
 * Measures the processor time for decoding one second of 720p video to I420. The input is encoded
 * beforehand, then each iteration delivers the same frames to one consumer and runs the test clock
 * until no work is left. Time is counted for the process, so work on its other threads is
 * included.
 */
#include "platform/codec/video_encoder.h"
#include "platform/task/test_clock.h"
#include "rtc/video/codec/codec_utils.h"
#include "rtc/video/consumer/video_consumer.h"
#include "tests/support/bench/ratio.h"

namespace mistra::video {
namespace {

using namespace platform::codec;

constexpr int kFps = 30;

// One second of a drifting pattern at 720p and 1.8 Mbit/s.
std::vector<VideoFrame> OneSecond() {
  PixelBuffer picture({PixelLayout::kI420, 1280, 720});
  const auto encoder =
      VideoEncoder::Create({VideoCodecType::kH264, picture.width(), picture.height(), {kFps, 1'800'000}});
  std::vector<VideoFrame> frames;
  for (int i = 0; i < kFps; ++i) {
    for (int y = 0; y < picture.height(); ++y) {
      // Values pass 255 and wrap to a byte, which gives many edges, and `i` moves them from
      // picture to picture.
      for (int x = 0; x < picture.width(); ++x)
        picture.plane(0)[y * picture.stride(0) + x] = (x + 3 * i) * (y + i) / 256;
    }
    // The encoder must return a sample for each picture at once; if it held one back, at(0) would
    // throw.
    const VideoSample sample = encoder->Encode(picture, i * 1000 / kFps).samples.at(0);
    frames.emplace_back(VykCCodecUtils::encodedDataFromSampleBuffer(sample, sample.is_key_frame, true));
    frames.back().frame_type = sample.is_key_frame ? VideoFrameType::kIdr : VideoFrameType::kP;
  }
  return frames;
}

void Decode720pToI420(benchmark::State& state) {
  const auto frames = OneSecond();
  platform::task::TestClock clock;
  const auto consumer = VideoConsumer::Create({});
  consumer->SetScene(ConsumerScene::kRtc);
  consumer->EnableCustomRender(true, PixelFormat::kI420, BufferType::kByteBuffer);
  const auto start = test_support::ProcessCpuTime();
  for (auto _ : state) {
    // The consumer takes ownership of what it gets, so each iteration hands over copies and keeps
    // the originals.
    for (const VideoFrame& frame : frames) consumer->DeliverFrame(std::make_unique<VideoFrame>(frame));
    clock.RunUntilIdle();
  }
  // An iteration covers one second of video, so 0.1 s of processor time for each means a tenth of
  // real time.
  state.counters["share_of_real_time"] = {(test_support::ProcessCpuTime() - start).count(),
                                          benchmark::Counter::kAvgIterations};
}
BENCHMARK(Decode720pToI420)->Iterations(5);

}  // namespace

}  // namespace mistra::video
