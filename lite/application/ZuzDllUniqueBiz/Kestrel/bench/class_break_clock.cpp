// The class-break clock painted into the teacher's outgoing 1280 x 720 video at 15 frames a second, as the encoding
// thread asks for it: the main thread renders the clock's window for every frame. Then the same with the composed
// picture-in-picture on top, whose window over the share paints the camera's 640 x 360 frames at the same rate.
// Reports the main thread's processor time as a share of the wall time, which must stay under a fifth with both.

#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QPushButton>
#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

#include "lite/application/Brisa/module/core/VideoRoom/AVVideoDrawLayer/video_draw_layer.h"
#include "lite/application/Brisa/util/Render/frame_render.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/screen_head_pip.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/tools/tools_fixture.h"
#include "tests/support/bench/main_thread.h"
#include "tests/support/home.h"
#include "tests/support/qt/application.h"

namespace {

constexpr int kFramesPerSecond = 15;
constexpr QSize kShare{1280, 720};
constexpr QSize kCamera{640, 360};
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

  // The camera composed into the share at its stored corner; the preview's renderer, or null.
  CGFFrameRender* StartComposedPip() {
    auto* pip = classroom->FindController<IUIScreenHeadPipButtonController>();
    if (!pip || !pip->StartOrStopHeadPic(true, false)) return nullptr;
    return dynamic_cast<CGFFrameRender*>(room.previewRender);
  }
};

// Draws the layers into share frames at the frame rate until told to stop, as the encoding thread does, and hands
// the camera's frames to the preview when there is one.
void Encode(CAVVideoDrawLayer& layer, IVideoRenderCallback* preview, const std::atomic<bool>& stop,
            std::atomic<int>& frames) {
  std::vector<uint8_t> i420(static_cast<size_t>(kShare.width()) * kShare.height() * 3 / 2, 0x80);
  std::vector<uint8_t> camera(static_cast<size_t>(kCamera.width()) * kCamera.height() * 3 / 2, 0x60);
  auto due = std::chrono::steady_clock::now();
  for (uint64_t count = 0; !stop; ++count) {
    layer.DrawVideoLayeredView(i420.data(), kShare.width(), kShare.height(), 2, count);
    if (preview) {
      IVideoRenderCallback::RenderData frame;
      frame.width = kCamera.width();
      frame.height = kCamera.height();
      frame.data = camera.data();
      frame.dataLen = static_cast<unsigned>(camera.size());
      frame.srcType = Zuz::VideoSrc_Camera;
      frame.timestamp = count;
      preview->DoRender(&frame);
    }
    ++frames;
    due += std::chrono::milliseconds(1000 / kFramesPerSecond);
    std::this_thread::sleep_until(due);
  }
}

struct Run {
  test_support::MainThreadUse use;
  int frames = 0;
};

Run Measure(CAVVideoDrawLayer& layer, IVideoRenderCallback* preview) {
  std::atomic<bool> stop = false;
  std::atomic<int> frames = 0;
  std::thread encoder(Encode, std::ref(layer), preview, std::cref(stop), std::ref(frames));
  const test_support::MainThreadUse use = test_support::RunEventLoopFor(kRunTime);
  stop = true;
  encoder.join();
  return {use, frames};
}

void MeasureClockAndPip(benchmark::State& state) {
  TeacherWithClock teacher;
  if (!teacher.StartClock()) return state.SkipWithError("the clock did not start");
  CAVVideoDrawLayer& layer = teacher.Layer();
  for (auto _ : state) {
    const Run clock = Measure(layer, nullptr);
    CGFFrameRender* preview = teacher.StartComposedPip();
    if (!preview) return state.SkipWithError("the picture-in-picture did not start");
    const int paintedBefore = preview->PaintedFrames();
    const Run both = Measure(layer, preview);
    state.counters["clock_main_thread_share"] = clock.use.share;
    state.counters["main_thread_share"] = both.use.share;
    state.counters["budget_share"] = kBudget;
    state.counters["frames_per_second"] = both.frames / both.use.seconds;
    state.counters["pip_painted_per_second"] = (preview->PaintedFrames() - paintedBefore) / both.use.seconds;
  }
}
void ClockAndComposedPipInOutgoingVideo(benchmark::State& state) {
  const test_support::ScopedProgramHome home;
  MeasureClockAndPip(state);
  test_support::EndQt();
}
BENCHMARK(ClockAndComposedPipInOutgoingVideo)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
