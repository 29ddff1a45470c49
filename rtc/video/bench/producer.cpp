/*
 * Measures the processor time that a video producer needs for one second of capture and encoding,
 * from a camera clip or from a virtual display. Each benchmark prepares its source and passes
 * Measure a function that configures and starts the producer. Measure then moves a test clock
 * forward, so simulated seconds pass as fast as the work allows, and reports the time used along
 * with the encoded frames.
 */
#include "platform/system/settings.h"
#include "platform/task/test_clock.h"
#include "rtc/video/producer/camera_device_manager.h"
#include "rtc/video/producer/video_producer.h"
#include "tests/support/bench/ratio.h"
#include "tests/support/display.h"
#include "tests/support/home.h"

namespace mistra::video {
namespace {

// Static, so the first benchmark to run makes the home and later runs share it until the program
// ends.
void EnsureHome() { static const test_support::ScopedProgramHome home; }

struct FrameCounter : VideoProducer::Client {
  void OnError(const VideoProducer*, VykMistraError, const EventMsg&) override {}
  void OnEncodedFrame(const VideoProducer*, VideoStreamType, std::unique_ptr<VideoFrame>) override { ++frames; }

  int frames = 0;
};

// Each iteration is one second of a producer that `start` has set going.
void Measure(benchmark::State& state, const std::function<void(VideoProducer&)>& start) {
  platform::task::TestClock clock;
  const auto counter = std::make_shared<FrameCounter>();
  auto producer = VideoProducer::Create(counter);
  start(*producer);
  // The first second covers start-up and stays out of the figures, which is why the frame count is
  // set to 0 after it.
  clock.Advance(std::chrono::seconds(1));

  counter->frames = 0;
  const auto begin = test_support::ProcessCpuTime();
  for (auto _ : state) clock.Advance(std::chrono::seconds(1));
  state.counters["share_of_real_time"] = {(test_support::ProcessCpuTime() - begin).count(),
                                          benchmark::Counter::kAvgIterations};
  state.counters["fps"] = {1. * counter->frames, benchmark::Counter::kAvgIterations};
  // The producer goes first, and the clock then runs whatever work its end has queued, while both
  // clock and counter still exist.
  producer.reset();
  clock.RunUntilIdle();
}

// The argument is the beauty style.
void Camera720pToSoftwareEncoder(benchmark::State& state) {
  // Must come before the folder is derived from Home().
  EnsureHome();
  const auto folder = test_support::Home() / "cameras";
  std::filesystem::create_directories(folder);
  // The benchmark runs once for each style, so -y lets ffmpeg overwrite the clip of the run
  // before. It holds 2 s at 15 frames a second, 30 pictures.
  test_support::OutputOf({"ffmpeg", "-y", "-f", "lavfi", "-i", "testsrc2=1280x720:15", "-t", "2", "-pix_fmt", "yuv420p",
                          folder / "clip.y4m"});
  const platform::system::ScopedSetting cameras("camera_folder", folder.string());
  Measure(state, [&](VideoProducer& producer) {
    CameraDeviceManager::GetInstance()->SetCaptureResolution(1280, 720);
    producer.GetBeautyManager()->SetBeautyStyle(static_cast<BeautyStyle>(state.range(0)));
    // Style 0 runs at level 0 as the base line; the other styles run at half strength.
    producer.GetBeautyManager()->SetBeautyLevel(state.range(0) == 0 ? 0 : 0.5);
    producer.SetEncoderStrategy(VideoStreamType::kBigStream, EncoderStrategy::kForceSoftware);
    producer.StartEncode(VideoStreamType::kBigStream, {.width = 1280, .height = 720, .bitrate = 1200});
    producer.StartCapture({});
  });
}
BENCHMARK(Camera720pToSoftwareEncoder)->DenseRange(0, 3)->Iterations(4);

// With the encoder, though not with the work of the X server.
void Capture1080pDisplay(benchmark::State& state) {
  EnsureHome();
  // The display must be up before the sources are listed, and it outlives the producer, which ends
  // inside Measure.
  const test_support::Display display({.width = 1920, .height = 1080});
  Measure(state, [](VideoProducer& producer) {
    // If no screen is found, at(0) throws instead of reading past an empty list.
    const auto source = VideoScreenCapturer::GetScreenCaptureSources({}, {}).at(0);
    producer.StartEncode(VideoStreamType::kSubStream, {.width = 1920, .height = 1080, .bitrate = 1600});
    producer.StartCapture({.source = SourceType::kScreenShare,
                           .framerate = 15,
                           .captures_screen = true,
                           .source_id = std::stoull(source.sourceId)});
  });
}
BENCHMARK(Capture1080pDisplay)->Iterations(4);

}  // namespace
}  // namespace mistra::video
