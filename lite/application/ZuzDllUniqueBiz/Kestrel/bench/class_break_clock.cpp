// The class-break clock painted into the teacher's outgoing 1280 x 720 video at 15 frames a second, as the encoding
// thread asks for it: the main thread renders the clock's window for every frame. Reports the main thread's processor
// time as a share of the wall time, which must stay under a fifth.

#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QPushButton>
#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

#include "lite/application/Brisa/module/core/VideoRoom/AVVideoDrawLayer/video_draw_layer.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/tools/tools_fixture.h"
#include "tests/support/bench/main_thread.h"
#include "tests/support/home.h"
#include "tests/support/qt/application.h"

namespace {

constexpr int kFramesPerSecond = 15;
constexpr QSize kShare{1280, 720};
constexpr auto kRunTime = std::chrono::seconds(6);
constexpr double kBudget = 0.2;

// A teacher in class with a ten-minute clock running.
struct TeacherWithClock : ToolsTest {
  void TestBody() override {}
  CAVVideoDrawLayer& Layer() { return *controller->GetVideoLayerNN(); }

  bool StartClock() {
    LoadToolButtons();
    Find(QStringLiteral("CT_IUIClassBreakClockBtnController")).click();
    QWidget* setting = nullptr;
    const bool opened = test_support::WaitFor([&] {
      for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == "ClassBreakClockSettingWnd" && top->isVisible()) setting = top;
      return setting != nullptr;
    });
    if (!opened) return false;
    Child<QAbstractButton>(*setting, "as_btn_time_2").click();
    Child<QPushButton>(*setting, "btn_clockStart ZuzSmallBtn").click();
    IVideoRoomCoreController::Evt_VideoFrameSizeChange size;
    size.width = kShare.width();
    size.height = kShare.height();
    size.streamType = 2;
    classroom->FireEvent(size);
    return controller->GetVideoLayerNN()->HasLayers();
  }
};

// Draws the layers into frames at the frame rate until told to stop, as the encoding thread does.
void Encode(CAVVideoDrawLayer& layer, const std::atomic<bool>& stop, std::atomic<int>& frames) {
  std::vector<uint8_t> i420(static_cast<size_t>(kShare.width()) * kShare.height() * 3 / 2, 0x80);
  auto due = std::chrono::steady_clock::now();
  for (uint64_t count = 0; !stop; ++count) {
    layer.DrawVideoLayeredView(i420.data(), kShare.width(), kShare.height(), 2, count);
    ++frames;
    due += std::chrono::milliseconds(1000 / kFramesPerSecond);
    std::this_thread::sleep_until(due);
  }
}

void MeasureClock(benchmark::State& state) {
  TeacherWithClock teacher;
  if (!teacher.StartClock()) return state.SkipWithError("the clock did not start");
  CAVVideoDrawLayer& layer = teacher.Layer();
  for (auto _ : state) {
    std::atomic<bool> stop = false;
    std::atomic<int> frames = 0;
    std::thread encoder(Encode, std::ref(layer), std::cref(stop), std::ref(frames));
    const test_support::MainThreadUse use = test_support::RunEventLoopFor(kRunTime);
    stop = true;
    encoder.join();
    const double seconds = use.seconds;
    state.counters["main_thread_share"] = use.share;
    state.counters["budget_share"] = kBudget;
    state.counters["frames_per_second"] = frames / seconds;
  }
}
void ClockInOutgoingVideo(benchmark::State& state) {
  const test_support::ScopedProgramHome home;
  MeasureClock(state);
  test_support::EndQt();
}
BENCHMARK(ClockInOutgoingVideo)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
