// The student's class at its busiest for the main thread: the teacher's 1280 x 720 camera at 15 frames a second in
// the big view and four students' videos on stage, each fed from a thread of its own as the room's decoders feed
// them. Reports the main thread's processor time as a share of the wall time, which must stay under a quarter.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>
#include <vector>

#include "lite/application/Brisa/util/Render/frame_render.h"
#include "tests/support/bench/main_thread.h"

namespace {

constexpr int kFramesPerSecond = 15;
constexpr int kStageVideos = 4;
constexpr auto kRunTime = std::chrono::seconds(6);

struct Stream {
  int width;
  int height;
};
constexpr Stream kTeacher{1280, 720};
// What a student on stage sends.
constexpr Stream kStage{640, 360};

std::vector<uint8_t> Picture(Stream stream, int seed) {
  std::vector<uint8_t> i420(static_cast<size_t>(stream.width) * stream.height * 3 / 2);
  for (size_t i = 0; i < i420.size(); ++i) i420[i] = static_cast<uint8_t>(i * 7 + i / stream.width + seed);
  return i420;
}

QApplication& Application() {
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Kept to the end: the web engine's exit routines would meet a dead display connection.
  static QApplication& application = *new QApplication(argc, argv);
  return application;
}

// Feeds one renderer at the frame rate until told to stop, as a decoder thread does.
void Feed(CGFFrameRender& render, Stream stream, int seed, const std::atomic<bool>& stop) {
  std::vector<uint8_t> frame = Picture(stream, seed);
  IVideoRenderCallback::RenderData record;
  record.width = stream.width;
  record.height = stream.height;
  record.data = frame.data();
  record.dataLen = static_cast<unsigned>(frame.size());
  auto due = std::chrono::steady_clock::now();
  for (uint64_t count = 0; !stop; ++count) {
    record.timestamp = count;
    frame[count % frame.size()] ^= 0x55;  // Every frame differs.
    render.DoRender(&record);
    due += std::chrono::milliseconds(1000 / kFramesPerSecond);
    std::this_thread::sleep_until(due);
  }
}

void TeacherAndFourStageVideos(benchmark::State& state) {
  Application();
  QWidget window;
  window.resize(1280, 760);
  auto* column = new QVBoxLayout(&window);
  auto* big = new QWidget;
  column->addWidget(big, 1);
  auto* stage = new QHBoxLayout;
  column->addLayout(stage);
  std::vector<QWidget*> views{big};
  for (int i = 0; i < kStageVideos; ++i) {
    auto* view = new QWidget;
    view->setFixedSize(240, 135);
    stage->addWidget(view);
    views.push_back(view);
  }
  window.show();
  std::vector<std::unique_ptr<CGFFrameRender>> renders;
  for (size_t i = 0; i < views.size(); ++i) {
    renders.push_back(std::make_unique<CGFFrameRender>());
    renders.back()->SetFrame(views[i], false, nullptr, 0, i + 1);
  }

  for (auto _ : state) {
    std::atomic<bool> stop = false;
    std::vector<std::thread> feeders;
    for (size_t i = 0; i < renders.size(); ++i)
      feeders.emplace_back(Feed, std::ref(*renders[i]), i == 0 ? kTeacher : kStage, static_cast<int>(i),
                           std::cref(stop));
    int painted = 0;
    for (const auto& render : renders) painted -= render->PaintedFrames();
    const test_support::MainThreadUse use = test_support::RunEventLoopFor(kRunTime);
    stop = true;
    for (std::thread& feeder : feeders) feeder.join();
    for (const auto& render : renders) painted += render->PaintedFrames();
    const double seconds = use.seconds;
    state.counters["main_thread_share"] = use.share;
    state.counters["budget_share"] = 0.25;
    state.counters["painted_per_second"] = painted / seconds;
    state.counters["offered_per_second"] = static_cast<double>(kFramesPerSecond * renders.size());
  }
  for (const auto& render : renders) render->SetFrame(nullptr, false, nullptr, 0, 0);
}
BENCHMARK(TeacherAndFourStageVideos)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
