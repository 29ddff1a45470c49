#pragma once

// The portable arithmetic, and the walk over row pairs that every kernel shares. A kernel supplies a step, which
// converts `kPixels` columns of a row pair at once; the columns that remain go through the portable arithmetic.

#include <algorithm>

#include "lite/framework/edubase/color/frame_geometry.h"
#include "lite/framework/edubase/color/kernels/kernels.h"

namespace BaseLib::Color {

struct Rgb {
  int r, g, b;
};

template <int kBytes>
Rgb LoadPixel(const uint8_t* at) {
  if constexpr (kBytes == 2) {
    const int word = at[0] | at[1] << 8;
    return {(word >> 8) & 0xF8, (word >> 3) & 0xFC, (word << 3) & 0xF8};
  } else {
    return {at[2], at[1], at[0]};
  }
}

template <int kBytes>
void StorePixel(uint8_t* at, Rgb pixel) {
  if constexpr (kBytes == 2) {
    const int word = (pixel.r >> 3) << 11 | (pixel.g >> 2) << 5 | pixel.b >> 3;
    at[0] = word & 0xFF;
    at[1] = word >> 8;
  } else {
    at[0] = pixel.b;
    at[1] = pixel.g;
    at[2] = pixel.r;
    if constexpr (kBytes == 4) at[3] = 0xFF;
  }
}

inline int Rounding(const _yuv2rgb_param& table) { return 1 << (table.shift - 1); }

// One output of the matrix, clamped to a byte.
inline int Weigh(const _yuv2rgb_param& table, int output, int first, int second, int third, int offset) {
  const int16_t* row = table.matrix[output];
  const int sum = row[0] * first + row[1] * second + row[2] * third + Rounding(table);
  return std::clamp((sum >> table.shift) + offset, 0, 255);
}

inline Rgb ToRgb(const _yuv2rgb_param& table, int y, int u, int v) {
  y -= table.offsets[0];
  u -= table.offsets[1];
  v -= table.offsets[2];
  return {Weigh(table, 0, y, u, v, 0), Weigh(table, 1, y, u, v, 0), Weigh(table, 2, y, u, v, 0)};
}

enum Component { kY, kU, kV };

inline uint8_t ToComponent(const _yuv2rgb_param& table, Component component, Rgb pixel) {
  return Weigh(table, component, pixel.r, pixel.g, pixel.b, table.offsets[component]);
}

// The same column of two rows, in both pictures.
template <class YuvByte, class RgbByte>
struct RowPair {
  YuvByte* y[2];
  YuvByte* u;
  YuvByte* v;
  RgbByte* rgb[2];

  void Advance(int pixels, int bytes_per_pixel) {
    for (auto& row : y) row += pixels;
    for (auto& row : rgb) row += pixels * bytes_per_pixel;
    u += pixels / 2;
    v += pixels / 2;
  }
};
using ToRgbRows = RowPair<const uint8_t, uint8_t>;
using ToYuvRows = RowPair<uint8_t, const uint8_t>;

// One block of 2 x 2 pixels, in either direction.
template <int kBytes>
struct PortableStep {
  static constexpr int kPixels = 2;

  void operator()(const ToRgbRows& at) const {
    for (int i = 0; i < 4; ++i) {
      StorePixel<kBytes>(at.rgb[i / 2] + i % 2 * kBytes, ToRgb(table, at.y[i / 2][i % 2], *at.u, *at.v));
    }
  }

  void operator()(const ToYuvRows& at) const {
    Rgb sum{2, 2, 2};  // Rounds the average.
    for (int i = 0; i < 4; ++i) {
      const Rgb pixel = LoadPixel<kBytes>(at.rgb[i / 2] + i % 2 * kBytes);
      at.y[i / 2][i % 2] = ToComponent(table, kY, pixel);
      sum = {sum.r + pixel.r, sum.g + pixel.g, sum.b + pixel.b};
    }
    const Rgb average{sum.r >> 2, sum.g >> 2, sum.b >> 2};
    *at.u = ToComponent(table, kU, average);
    *at.v = ToComponent(table, kV, average);
  }

  _yuv2rgb_param table;
};

// The direction follows from which of the two pictures is const.
template <int kBytes, template <int> class Step, class YuvByte, class RgbByte>
[[gnu::flatten]] void WalkFrame(YuvByte* yuv, RgbByte* rgb, unsigned width, unsigned height,
                                const _yuv2rgb_param& table, SetYuvPtr locate) {
  const Planes planes(yuv, width, height, locate);
  const size_t stride = PaddedRowBytes(width, kBytes);
  const Step<kBytes> step{table};
  const PortableStep<kBytes> tail{table};
  constexpr int kPixels = Step<kBytes>::kPixels;

  for (int row = 0; row < planes.height; row += 2) {
    RowPair<YuvByte, RgbByte> at{{planes.YRow(row), planes.YRow(row + 1)},
                                 planes.URow(row),
                                 planes.VRow(row),
                                 {rgb + row * stride, rgb + (row + 1) * stride}};
    int remaining = planes.width;
    for (; remaining >= kPixels; remaining -= kPixels, at.Advance(kPixels, kBytes)) step(at);
    for (; remaining > 0; remaining -= 2, at.Advance(2, kBytes)) tail(at);
  }
}

}  // namespace BaseLib::Color
