#pragma once

// The kernels behind the conversions between I420 and RGB. Whatever their names say, the plane order is that of the
// function they are given. They check no argument.

#include "lite/framework/edubase/color/color_convert.h"

// A colour matrix in fixed point. Rows and columns are in the orders R, G, B and Y, U, V.
struct _yuv2rgb_param {
  int16_t matrix[3][3];
  int16_t offsets[3];  // Of Y, U and V.
  int16_t shift;       // The coefficients' fraction bits.
};

extern const _yuv2rgb_param g_yuv2rgb;
extern const _yuv2rgb_param g_rgb2yuv;

using ColorKernel = void(const uint8_t* src, uint8_t* dst, unsigned width, unsigned height, const _yuv2rgb_param* table,
                         SetYuvPtr locate);

// The three kernels of each line give the same bytes.
ColorKernel YV12_RGB16_c, YV12_RGB16_mmx_core, YV12_RGB16_sse2_core;
ColorKernel YV12_RGB24_c, YV12_RGB24_mmx_core, YV12_RGB24_sse2_core;
ColorKernel YV12_RGB32_c, YV12_RGB32_mmx_core, YV12_RGB32_sse2_core;
ColorKernel RGB16_YV12_c, RGB16_YV12_mmx_core, RGB16_YV12_sse2_core;
ColorKernel RGB24_YV12_c, RGB24_YV12_mmx_core, RGB24_YV12_sse2_core;
ColorKernel RGB32_YV12_c, RGB32_YV12_mmx_core, RGB32_YV12_sse2_core;

// These stand on libyuv, ignore their last two arguments and read unpadded rows. Those named SSSE3 use its fastest
// rows, those named AVX2 its portable ones.
ColorKernel I420ToARGB_SSSE3, I420ToARGB_AVX2;
ColorKernel RGB24ToI420_SSSE3, RGB24ToI420_AVX2;
ColorKernel ARGBToI420_SSSE3, ARGBToI420_AVX2;

// One pixel.
void YV12_RGB24_c_core(uint8_t* dst, uint8_t y, uint8_t u, uint8_t v, const _yuv2rgb_param* table);
void YV12_RGB32_c_core(uint32_t* dst, uint8_t y, uint8_t u, uint8_t v, const _yuv2rgb_param* table);
