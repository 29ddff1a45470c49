#pragma once

#include <math.h>

#include <cstdint>

#include "compute/vqn/data/proxy.h"
#include "compute/vqn/layers/math/lanes.h"

// The grid sampler over a lane type with floors, clamps and two-dimensional gathers added. kBordered samples an image
// with a one-pixel zero border at its position clamped to half a pixel outside; otherwise the image itself with zeros
// read outside it. Include only from the plain file and the AVX2 file of the layer.
namespace vqn::grid_sampler {
namespace {

struct ScalarGrid : lanes::Scalar {
  static V Floor(V x) { return ::floorf(x); }
  // image[y · stride + x]; `inside` false gives 0 without reading.
  static V Gather(const float* image, int64_t stride, V x, V y) {
    return image[static_cast<int64_t>(y) * stride + static_cast<int64_t>(x)];
  }
};

template <typename L, bool kBordered>
void SampleImage(const VqnBuffFp32Proxy& grid, const VqnBuffFp32Proxy& image, VqnBuffFp32Proxy& out) {
  // The image's own extent: the bordered copy is two pixels wider and higher.
  const int32_t width = kBordered ? image.w - 2 : image.w, height = kBordered ? image.h - 2 : image.h;
  const float half_w = static_cast<float>(width) * 0.5f, half_h = static_cast<float>(height) * 0.5f;
  for (int32_t n = 0; n < out.n; ++n)
    for (int32_t i = 0; i < out.h; ++i) {
      const float* gx = grid.data + n * grid.batch_stride + i * grid.row_stride;
      const float* gy = gx + grid.plane_stride;
      auto sample = [&]<typename P>(int32_t j) {
        using V = typename P::V;
        // ((g + 1)·W − 1) / 2, the pixel centres at integer positions.
        V ix = P::Sub(P::Mul(P::Add(P::Load(gx + j), P::Set(1.0f)), P::Set(half_w)), P::Set(0.5f));
        V iy = P::Sub(P::Mul(P::Add(P::Load(gy + j), P::Set(1.0f)), P::Set(half_h)), P::Set(0.5f));
        for (int32_t c = 0; c < out.c; ++c) {
          const float* plane = image.data + n * image.batch_stride + c * image.plane_stride;
          V value;
          if constexpr (kBordered) {
            V u = P::Min(P::Max(P::Add(ix, P::Set(1.0f)), P::Set(0.5f)), P::Set(static_cast<float>(width) + 0.5f));
            V v = P::Min(P::Max(P::Add(iy, P::Set(1.0f)), P::Set(0.5f)), P::Set(static_cast<float>(height) + 0.5f));
            V x0 = P::Floor(u), y0 = P::Floor(v), one = P::Set(1.0f);
            V x1 = P::Add(x0, one), y1 = P::Add(y0, one);
            V a = P::Sub(u, x0), b = P::Sub(v, y0);
            V top = P::Add(P::Mul(P::Sub(one, a), P::Gather(plane, image.row_stride, x0, y0)),
                           P::Mul(a, P::Gather(plane, image.row_stride, x1, y0)));
            V bottom = P::Add(P::Mul(P::Sub(one, a), P::Gather(plane, image.row_stride, x0, y1)),
                              P::Mul(a, P::Gather(plane, image.row_stride, x1, y1)));
            value = P::Add(P::Mul(P::Sub(one, b), top), P::Mul(b, bottom));
          } else {
            float x = ix, y = iy;
            value = 0.0f;
            if (::isfinite(x) && ::isfinite(y)) {
              float x0 = ::floorf(x), y0 = ::floorf(y);
              const float xs[] = {x0, x0 + 1, x0, x0 + 1}, ys[] = {y0, y0, y0 + 1, y0 + 1};
              const float weights[] = {(x0 + 1 - x) * (y0 + 1 - y), (x - x0) * (y0 + 1 - y), (x0 + 1 - x) * (y - y0),
                                       (x - x0) * (y - y0)};
              for (int k = 0; k < 4; ++k)
                if (xs[k] >= 0 && xs[k] < static_cast<float>(width) && ys[k] >= 0 && ys[k] < static_cast<float>(height))
                  value +=
                      weights[k] * plane[static_cast<int64_t>(ys[k]) * image.row_stride + static_cast<int64_t>(xs[k])];
            }
          }
          P::Store(out.data + n * out.batch_stride + c * out.plane_stride + i * out.row_stride + j, value);
        }
      };
      int32_t j = 0;
      if constexpr (kBordered)
        for (; j + L::kWidth <= out.w; j += L::kWidth) sample.template operator()<L>(j);
      for (; j < out.w; ++j) sample.template operator()<ScalarGrid>(j);
    }
}

}  // namespace
}  // namespace vqn::grid_sampler
