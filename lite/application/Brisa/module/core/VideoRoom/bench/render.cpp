// A 1080p frame through the renderer, against libyuv converting and scaling it alone; the camera frame's processing.

#include <libyuv/convert_argb.h>
#include <libyuv/scale_argb.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QWidget>
#include <vector>

#include "lite/application/Brisa/module/core/VideoRoom/AVI420LUT/i420_lut.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/sdk_operator.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVWaterMark/water_mark.h"
#include "lite/application/Brisa/module/core/VideoRoom/ZuzScreenCaptureDir/screen_capture.h"
#include "lite/application/Brisa/util/Render/frame_render.h"
#include "lite/application/Brisa/util/Render/render_util.h"
#include "tests/support/bench/ratio.h"
#include "tests/support/display.h"
#include "tests/support/home.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kViewWidth = 1280;
constexpr int kViewHeight = 720;

std::vector<uint8_t> Picture(int width, int height) {
  std::vector<uint8_t> i420(static_cast<size_t>(width) * height * 3 / 2);
  for (size_t i = 0; i < i420.size(); ++i) i420[i] = static_cast<uint8_t>(i * 7 + i / 1920);
  return i420;
}

QApplication& Application() {
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Left to the end of the process: destroyed among the static objects, it would run the browser engine's exit
  // routines after that engine's thread storage has gone.
  static auto* application = new QApplication(argc, argv);
  return *application;
}

void FrameThroughTheRenderer(benchmark::State& state) {
  Application();
  std::vector<uint8_t> frame = Picture(kWidth, kHeight);
  QWidget view;
  view.resize(kViewWidth, kViewHeight);
  view.show();
  CGFFrameRender render;
  render.SetFrame(&view, false, nullptr, 0, 1);
  IVideoRenderCallback::RenderData record;
  record.width = kWidth;
  record.height = kHeight;
  record.data = frame.data();
  record.dataLen = static_cast<unsigned>(frame.size());

  const auto ours = [&] {
    const int painted = render.PaintedFrames();
    render.DoRender(&record);
    // The renderer asks for the paint itself once its picture is ready.
    while (render.PaintedFrames() == painted) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  };
  std::vector<uint8_t> argb(static_cast<size_t>(kWidth) * kHeight * 4);
  std::vector<uint8_t> scaled(static_cast<size_t>(kViewWidth) * kViewHeight * 4);
  const auto libyuvAlone = [&] {
    const uint8_t* y = frame.data();
    const uint8_t* u = y + kWidth * kHeight;
    const uint8_t* v = u + kWidth * kHeight / 4;
    libyuv::I420ToARGB(y, kWidth, u, kWidth / 2, v, kWidth / 2, argb.data(), kWidth * 4, kWidth, kHeight);
    libyuv::ARGBScale(argb.data(), kWidth * 4, kWidth, kHeight, scaled.data(), kViewWidth * 4, kViewWidth, kViewHeight,
                      libyuv::kFilterBilinear);
  };
  test_support::CompareWithPeer(state, 1, ours, libyuvAlone);
}
BENCHMARK(FrameThroughTheRenderer)->Iterations(100)->Unit(benchmark::kMillisecond);

// A colour table that changes every value, written as the table file that the beauty panel loads.
QString ColourTableFile() {
  const QString path = QDir::temp().filePath("bench_camera.edulut");
  QFile file(path);
  file.open(QFile::WriteOnly);
  std::vector<uint8_t> table(256 * 256);
  for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<uint8_t>(255 - i % 256);
  for (int plane = 0; plane < 3; ++plane) file.write(reinterpret_cast<const char*>(table.data()), table.size());
  return path;
}

// The 720p camera frame's processing: body slimming, the colour lift, the tone mapping, the colour table and the
// watermark.
void CameraFrameProcessing(benchmark::State& state) {
  std::vector<uint8_t> frame = Picture(1280, 720);
  CAddWaterMarkPic marks;
  std::vector<uint32_t> mark(192 * 64, 0x80FFFFFF);
  marks.AddWarterMarkARGB(6, mark.data(), 192, 64);
  CZuzI420LUT lut;
  lut.LoadLUTFile(ColourTableFile());
  if (lut.IsIdentity()) state.SkipWithError("the colour table did not load");
  for (auto _ : state) {
    CAVSdkOperator::HumanBodySlimmer(frame.data(), 1280, 720, 10);
    RenderUtil::SSE2OrAVX2::doLessYellowProcress_C(frame.data(), 1280, 720, 20);
    RenderUtil::SSE2OrAVX2::YUVALTMRetinex(frame.data(), 1280, 720, 1280);
    lut.ProcressI420Image(frame.data(), 1280, 720);
    marks.Mark(frame.data(), 0, 1280, 720, false);
    benchmark::DoNotOptimize(frame.data());
  }
}
BENCHMARK(CameraFrameProcessing)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

void ToneMapping(benchmark::State& state) {
  std::vector<uint8_t> frame = Picture(1280, 720);
  for (auto _ : state) {
    RenderUtil::SSE2OrAVX2::YUVALTMRetinex(frame.data(), 1280, 720, 1280);
    benchmark::DoNotOptimize(frame.data());
  }
}
BENCHMARK(ToneMapping)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// A 1080p area of the screen, as a share takes it for each frame.
void AreaCapture(benchmark::State& state) {
  // Google Benchmark runs this more than once; the server stays for all runs.
  static const test_support::ScopedProgramHome home;
  static const test_support::Display display({.width = 1920, .height = 1080});
  Application();
  CZuzScreenCapture capture;
  capture.StartScreenCaputre({}, QRect(0, 0, 1920, 1080), IZuzVideoRoom::WindowShareFlag_ScreenArea, nullptr);
  IZuzVideoRoom::CRGBVideoFrameBuffer frame;
  for (auto _ : state) {
    capture.RequestVideoFrame(frame);
    if (frame.width != 1920) state.SkipWithError("no picture of the screen");
    benchmark::DoNotOptimize(frame.data);
  }
}
BENCHMARK(AreaCapture)->Unit(benchmark::kMillisecond);

}  // namespace
