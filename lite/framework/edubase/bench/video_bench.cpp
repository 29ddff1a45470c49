/*
 * Times the conversions between I420 and RGB and the removal of black borders, on frames of 1920
 * by 1080. The 32-bit conversions are measured beside libyuv's counterparts, the SSE2 kernels run
 * alone for each pixel width, and the border removal is measured beside the plain copying of a
 * frame.
 */
#include <libyuv/convert_argb.h>
#include <libyuv/convert_from_argb.h>

#include <cstring>
#include <random>

#include "lite/framework/edubase/color/kernels/kernels.h"
#include "lite/framework/edubase/video/video_buffer.h"
#include "tests/support/bench/ratio.h"

namespace {

using test_support::CompareWithPeer;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kArea = kWidth * kHeight;

// One I420 frame and one RGB buffer of four bytes a pixel, which also has room for 16-bit and
// 24-bit pixels. The default-seeded generators give the same bytes on each run.
struct Frames {
  Frames() {
    std::ranges::generate(yuv, std::minstd_rand());
    std::ranges::generate(rgb, std::minstd_rand());
  }

  std::vector<uint8_t> yuv = std::vector<uint8_t>(kArea * 3 / 2);
  std::vector<uint8_t> rgb = std::vector<uint8_t>(kArea * 4);
  // The pointers are initialised from yuv, so it must be declared before them. The planes lie end
  // to end: u starts at byte 2073600, v at 2592000, and the frame ends at 3110400.
  uint8_t* y = yuv.data();
  uint8_t* u = y + kArea;
  uint8_t* v = u + kArea / 4;
};

void ToRgb32(benchmark::State& state) {
  Frames f;
  CompareWithPeer(
      state, 1, [&] { I420_RGB32(f.y, f.rgb.data(), kWidth, kHeight); },
      [&] {
        libyuv::J420ToARGB(f.y, kWidth, f.u, kWidth / 2, f.v, kWidth / 2, f.rgb.data(), kWidth * 4, kWidth, kHeight);
      });
}
BENCHMARK(ToRgb32);

void FromRgb32(benchmark::State& state) {
  Frames f;
  CompareWithPeer(
      state, 1, [&] { RGB32_I420(f.rgb.data(), f.y, kWidth, kHeight); },
      [&] {
        libyuv::ARGBToJ420(f.rgb.data(), kWidth * 4, f.y, kWidth, f.u, kWidth / 2, f.v, kWidth / 2, kWidth, kHeight);
      });
}
BENCHMARK(FromRgb32);

void KernelToRgb(benchmark::State& state, ColorKernel* kernel) {
  Frames f;
  for (auto _ : state) kernel(f.y, f.rgb.data(), kWidth, kHeight, &g_yuv2rgb, set_yuvptr_I420);
}
BENCHMARK_CAPTURE(KernelToRgb, sse2_16, YV12_RGB16_sse2_core)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(KernelToRgb, sse2_24, YV12_RGB24_sse2_core)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(KernelToRgb, sse2_32, YV12_RGB32_sse2_core)->Unit(benchmark::kMillisecond);

void KernelFromRgb(benchmark::State& state, ColorKernel* kernel) {
  Frames f;
  for (auto _ : state) kernel(f.rgb.data(), f.y, kWidth, kHeight, &g_rgb2yuv, set_yuvptr_I420);
}
BENCHMARK_CAPTURE(KernelFromRgb, sse2_16, RGB16_YV12_sse2_core)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(KernelFromRgb, sse2_24, RGB24_YV12_sse2_core)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(KernelFromRgb, sse2_32, RGB32_YV12_sse2_core)->Unit(benchmark::kMillisecond);

void StableBorderRemoval(benchmark::State& state) {
  QImage bordered(kWidth, kHeight, QImage::Format_ARGB32);
  bordered.fill(Qt::black);
  // Leaves a white area of 1720 by 960 inside black margins of 100 and 60 pixels. The temporary
  // painter ends with this statement, before the pixels are read.
  QPainter(&bordered).fillRect(100, 60, kWidth - 200, kHeight - 120, Qt::white);
  CZuzVideoBuffer buffer(VideoBufferType_RGB32);
  auto frame = buffer.LockAndAccessBuffer(VideoBufferType_RGB32);
  const auto capture = [&] {
    // The full size is set before the pointer is fetched, as a cut may have left a smaller frame
    // than the 8294400 bytes copied next.
    frame.ResizeVideoBuffer(bordered.size());
    std::memcpy(frame.GetBufferPtr(), bordered.constBits(), kArea * 4);
  };
  const auto cut = [&] { frame.RemoveBlackBorde(); };
  for (int i = 0; i < 25; ++i) {
    capture();
    cut();
  }
  capture();
  CompareWithPeer(state, 1, cut, capture);
}
BENCHMARK(StableBorderRemoval);

}  // namespace
