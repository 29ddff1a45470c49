#pragma once

#include <math.h>

#include <cstdint>

#include "compute/vqn/data/proxy.h"
#include "compute/vqn/layers/math/lanes.h"

// Layer normalisation for one lane type. A group is a run of rows (channels first_channel .. first_channel + channels,
// each of `rows` rows); each row is summed in whole vectors and then its tail, so no padding enters a result. The
// variance is the biased one; eps is added inside the square root.
namespace vqn::lanes {
namespace {

struct NormGroup {
  int32_t image = 0;
  int32_t first_channel = 0, channels = 1;
  int32_t first_row = 0, rows = 1;
};

template <typename L, typename RowOp>
void ForEachRow(const VqnBuffFp32Proxy& view, const NormGroup& g, RowOp op) {
  for (int32_t k = 0; k < g.channels; ++k)
    for (int32_t y = 0; y < g.rows; ++y)
      op(view.data + g.image * view.batch_stride + (g.first_channel + k) * view.plane_stride +
         (g.first_row + y) * view.row_stride);
}

template <typename L>
float GroupSum(const VqnBuffFp32Proxy& in, const NormGroup& g, float mean, bool squares) {
  using V = typename L::V;
  V acc = L::Zero();
  float tail = 0;
  V m = L::Set(mean);
  ForEachRow<L>(in, g, [&](const float* row) {
    int32_t x = 0;
    for (; x + L::kWidth <= in.w; x += L::kWidth) {
      V v = L::Load(row + x);
      if (squares) v = L::Mul(L::Sub(v, m), L::Sub(v, m));
      acc = L::Add(acc, v);
    }
    for (; x < in.w; ++x) tail += squares ? (row[x] - mean) * (row[x] - mean) : row[x];
  });
  return L::Sum(acc) + tail;
}

// `gamma` and `beta` hold one weight per element of the group, or, with `per_channel`, one per channel of it.
template <typename L>
void NormalizeGroup(const VqnBuffFp32Proxy& in, const VqnBuffFp32Proxy& out, const NormGroup& g, float eps,
                    const float* gamma, const float* beta, bool per_channel = false) {
  using V = typename L::V;
  float count = static_cast<float>(g.channels) * (static_cast<float>(g.rows) * static_cast<float>(in.w));
  float mean = GroupSum<L>(in, g, 0.0f, false) / count;
  float variance = GroupSum<L>(in, g, mean, true) / count;
  float r = 1.0f / ::sqrtf(variance + eps);
  V vr = L::Set(r), vm = L::Set(mean);
  if (per_channel) {
    for (int32_t k = 0; k < g.channels; ++k) {
      // A zero scale gives the shift alone, even where the variance leaves r infinite.
      float scale = gamma[k], shift = beta[k];
      V vscale = L::Set(scale), vshift = L::Set(shift);
      for (int32_t y = 0; y < g.rows; ++y) {
        const float* from = in.data + g.image * in.batch_stride + (g.first_channel + k) * in.plane_stride +
                            (g.first_row + y) * in.row_stride;
        float* to = out.data + g.image * out.batch_stride + (g.first_channel + k) * out.plane_stride +
                    (g.first_row + y) * out.row_stride;
        int32_t x = 0;
        for (; x + L::kWidth <= in.w; x += L::kWidth)
          L::Store(to + x,
                   scale == 0.0f ? vshift : L::Add(L::Mul(L::Mul(L::Sub(L::Load(from + x), vm), vr), vscale), vshift));
        for (; x < in.w; ++x) to[x] = scale == 0.0f ? shift : (from[x] - mean) * r * scale + shift;
      }
    }
    return;
  }
  for (int32_t k = 0; k < g.channels; ++k)
    for (int32_t y = 0; y < g.rows; ++y) {
      const float* from = in.data + g.image * in.batch_stride + (g.first_channel + k) * in.plane_stride +
                          (g.first_row + y) * in.row_stride;
      float* to = out.data + g.image * out.batch_stride + (g.first_channel + k) * out.plane_stride +
                  (g.first_row + y) * out.row_stride;
      int64_t index = (int64_t{k} * g.rows + y) * in.w;
      int32_t x = 0;
      for (; x + L::kWidth <= in.w; x += L::kWidth) {
        V v = L::Mul(L::Sub(L::Load(from + x), vm), vr);
        if (gamma) v = L::Add(L::Mul(v, L::Load(gamma + index + x)), L::Load(beta + index + x));
        L::Store(to + x, v);
      }
      for (; x < in.w; ++x) {
        float v = (from[x] - mean) * r;
        to[x] = gamma ? v * gamma[index + x] + beta[index + x] : v;
      }
    }
}

// `gamma` and `beta` null when not affine.
template <typename L>
void LayerNormKernel(const VqnBuffFp32Proxy& in, const VqnBuffFp32Proxy& out, int norm_axis, float eps,
                     const float* gamma, const float* beta) {
  for (int32_t i = 0; i < in.n; ++i) {
    if (norm_axis == 1) {
      NormalizeGroup<L>(in, out, {i, 0, in.c, 0, in.h}, eps, gamma, beta);
      continue;
    }
    for (int32_t k = 0; k < in.c; ++k) {
      if (norm_axis == 2) {
        NormalizeGroup<L>(in, out, {i, k, 1, 0, in.h}, eps, gamma, beta);
        continue;
      }
      for (int32_t y = 0; y < in.h; ++y) NormalizeGroup<L>(in, out, {i, k, 1, y, 1}, eps, gamma, beta);
    }
  }
}

// Each channel of each image over its rows, with one scale and shift a channel (null: 1 and 0).
template <typename L>
void InstanceNormKernel(const VqnBuffFp32Proxy& in, const VqnBuffFp32Proxy& out, float eps, const float* gamma,
                        const float* beta) {
  const float one = 1.0f, zero = 0.0f;
  for (int32_t i = 0; i < in.n; ++i)
    for (int32_t k = 0; k < in.c; ++k)
      NormalizeGroup<L>(in, out, {i, k, 1, 0, in.h}, eps, gamma ? gamma + k : &one, beta ? beta + k : &zero, true);
}

// Each image's channels in groups of `per_group`, with a scale and shift for every channel.
template <typename L>
void GroupNormKernel(const VqnBuffFp32Proxy& in, const VqnBuffFp32Proxy& out, int32_t per_group, float eps,
                     const float* gamma, const float* beta) {
  for (int32_t i = 0; i < in.n; ++i)
    for (int32_t k = 0; k + per_group <= in.c; k += per_group)
      NormalizeGroup<L>(in, out, {i, k, per_group, 0, in.h}, eps, gamma + k, beta + k, true);
}

}  // namespace
}  // namespace vqn::lanes
