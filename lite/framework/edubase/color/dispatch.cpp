/*
 * Each public conversion picks its kernel on its first call, by what the processor supports, and
 * keeps it in a static local, whose initialisation is thread-safe. Every call then goes through
 * Run, which checks the arguments and passes on one of the two matrices below. The matrix must
 * suit the direction, since a kernel applies whichever it is given.
 */
#include "lite/framework/edubase/color/frame_geometry.h"
#include "lite/framework/edubase/color/kernels/kernels.h"

namespace {

// `ssse3` is null for a format that libyuv does not serve.
ColorKernel* Choose(ColorKernel* ssse3, ColorKernel* sse2, ColorKernel* mmx, ColorKernel* portable) {
  // The null test lets a format without a libyuv kernel fall through to SSE2 even where SSSE3 is
  // present.
  if (ssse3 && __builtin_cpu_supports("ssse3")) return ssse3;
  if (__builtin_cpu_supports("sse2")) return sse2;
  return __builtin_cpu_supports("mmx") ? mmx : portable;
}

void Run(ColorKernel* kernel, const _yuv2rgb_param& table, const uint8_t* src, uint8_t* dst, unsigned width,
         unsigned height) {
  if (BaseLib::Color::CanConvert(src, dst, width, height)) kernel(src, dst, width, height, &table, set_yuvptr_I420);
}

}  // namespace

// Coefficients are in 1024ths: 1436 stands for 1.402. With Y 100, U 128 and V 228, red is (102400
// + 143600 + 512) >> 10 = 240.
const _yuv2rgb_param g_yuv2rgb = {{{1024, 0, 1436}, {1024, -352, -731}, {1024, 1814, 0}}, {0, 128, 128}, 10};
// The Y row sums to 1024 and the chroma rows to 0, so a grey pixel keeps its level as Y and gets U
// = V = 128.
const _yuv2rgb_param g_rgb2yuv = {{{306, 601, 117}, {-173, -339, 512}, {512, -429, -83}}, {0, 128, 128}, 10};

void I420_RGB16(const uint8_t* src, uint8_t* dst, unsigned width, unsigned height) {
  static const auto func = Choose(nullptr, YV12_RGB16_sse2_core, YV12_RGB16_mmx_core, YV12_RGB16_c);
  Run(func, g_yuv2rgb, src, dst, width, height);
}

void I420_RGB24(const uint8_t* src, uint8_t* dst, unsigned width, unsigned height) {
  static const auto func = Choose(nullptr, YV12_RGB24_sse2_core, YV12_RGB24_mmx_core, YV12_RGB24_c);
  Run(func, g_yuv2rgb, src, dst, width, height);
}

void I420_RGB32(const uint8_t* src, uint8_t* dst, unsigned width, unsigned height) {
  static const auto func = Choose(I420ToARGB_SSSE3, YV12_RGB32_sse2_core, YV12_RGB32_mmx_core, YV12_RGB32_c);
  // An odd height takes the portable kernel whatever was chosen. RGB32 rows never need padding, so
  // the row layout stays the same.
  Run(height % 2 ? YV12_RGB32_c : func, g_yuv2rgb, src, dst, width, height);
}

void RGB16_I420(const uint8_t* src, uint8_t* dst, unsigned width, unsigned height) {
  static const auto func = Choose(nullptr, RGB16_YV12_sse2_core, RGB16_YV12_mmx_core, RGB16_YV12_c);
  Run(func, g_rgb2yuv, src, dst, width, height);
}

void RGB24_I420(const uint8_t* src, uint8_t* dst, unsigned width, unsigned height) {
  static const auto func = Choose(RGB24ToI420_SSSE3, RGB24_YV12_sse2_core, RGB24_YV12_mmx_core, RGB24_YV12_c);
  Run(func, g_rgb2yuv, src, dst, width, height);
}

void RGB32_I420(const uint8_t* src, uint8_t* dst, unsigned width, unsigned height) {
  static const auto func = Choose(ARGBToI420_SSSE3, RGB32_YV12_sse2_core, RGB32_YV12_mmx_core, RGB32_YV12_c);
  Run(height % 2 ? RGB32_YV12_c : func, g_rgb2yuv, src, dst, width, height);
}

int GetSimdModeWithCache() {
  enum : int { kDetermined = 1, kSsse3 = 2, kSse2 = 8 };
  if (__builtin_cpu_supports("ssse3")) return kDetermined | kSsse3;
  return __builtin_cpu_supports("sse2") ? kDetermined | kSse2 : kDetermined;
}
