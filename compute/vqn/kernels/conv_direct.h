#pragma once

#include <algorithm>
#include <cstdint>

#include "compute/vqn/data/proxy.h"

// Direct convolution over a padded input, for one lane type. The output arrives holding each channel's bias (or 0)
// and every product is added into it at once, input channels ascending and taps ascending within a channel, rows
// before columns: the order of the plain layer, so that without fused multiply-add the result is the plain one bit for
// bit. A block of output channels stays in registers across all input channels of a group; the loops over the block
// and the taps are unrolled so that it does.
//
// Sizes given as template arguments are fixed; 0 takes the run-time value. Include only from files compiled for the
// lane type's instruction set (see lanes.h for the unnamed namespace).
namespace vqn::lanes {
namespace {

struct DirectShape {
  int32_t kernel_w, kernel_h, stride_w, stride_h, dilate_x, dilate_y, group;
  const float* weights;  // output channel, input channel of the group, kernel row, kernel column
};

template <int kFixed>
inline int32_t Fixed(int32_t value) {
  return kFixed > 0 ? kFixed : value;
}

// The lanes of one output chunk that reads row `row` from column `first` on, `step` apart. `whole` when every lane's
// column lies inside the row's storage; otherwise the columns past `limit` read 0 (they feed only meaningless lanes).
template <typename L, int kStride>
inline typename L::V Columns(const float* row, int64_t first, int32_t step, bool whole, int64_t limit) {
  const int32_t s = Fixed<kStride>(step);
  if (whole) {
    if (s == 1) return L::Load(row + first);
    if constexpr (requires { L::LoadEven(row); })
      if (s == 2) return L::LoadEven(row + first);
  }
  alignas(64) float lanes[L::kWidth];
  for (int i = 0; i < L::kWidth; ++i) {
    int64_t at = first + int64_t{i} * s;
    lanes[i] = at < limit ? row[at] : 0.0f;
  }
  return L::Load(lanes);
}

// `kBlock` output channels of one group, over `kChunks` chunks of lanes of one output row from column x.
template <typename L, int kBlock, int kChunks, int kKw, int kKh, int kSw, int kSh>
inline void DirectChunk(const VqnBuffFp32Proxy& in, const VqnBuffFp32Proxy& out, const DirectShape& k, int32_t n,
                        int32_t oc, int32_t first_ic, int32_t in_group, int32_t y, int32_t x) {
  const int32_t kw = Fixed<kKw>(k.kernel_w), kh = Fixed<kKh>(k.kernel_h), sw = Fixed<kSw>(k.stride_w),
                sh = Fixed<kSh>(k.stride_h);
  const int64_t first = int64_t{x} * sw, chunk_step = int64_t{L::kWidth} * sw;
  const int64_t last = first + int64_t{kChunks * L::kWidth - 1} * sw + int64_t{kw - 1} * k.dilate_x;
  const bool whole = last < in.row_stride;
  const int64_t filter = int64_t{in_group} * kh * kw;
  float* to = out.data + n * out.batch_stride + int64_t{oc} * out.plane_stride + int64_t{y} * out.row_stride + x;
  typename L::V acc[kBlock][kChunks];
#pragma GCC unroll 8
  for (int b = 0; b < kBlock; ++b)
#pragma GCC unroll 8
    for (int c = 0; c < kChunks; ++c) acc[b][c] = L::Load(to + b * out.plane_stride + c * L::kWidth);
  for (int32_t ic = 0; ic < in_group; ++ic) {
    const float* plane = in.data + n * in.batch_stride + int64_t{first_ic + ic} * in.plane_stride;
    const float* w = k.weights + int64_t{oc} * filter + int64_t{ic} * kh * kw;
    for (int32_t r = 0; r < kh; ++r) {
      const float* row = plane + (int64_t{y} * sh + int64_t{r} * k.dilate_y) * in.row_stride;
#pragma GCC unroll 8
      for (int32_t j = 0; j < kw; ++j) {
        typename L::V v[kChunks];
#pragma GCC unroll 8
        for (int c = 0; c < kChunks; ++c)
          v[c] = Columns<L, kSw>(row, first + c * chunk_step + int64_t{j} * k.dilate_x, sw, whole, in.w);
#pragma GCC unroll 8
        for (int b = 0; b < kBlock; ++b) {
          const typename L::V weight = L::Set(w[b * filter + r * kw + j]);
#pragma GCC unroll 8
          for (int c = 0; c < kChunks; ++c) acc[b][c] = L::MulAdd(weight, v[c], acc[b][c]);
        }
      }
    }
  }
#pragma GCC unroll 8
  for (int b = 0; b < kBlock; ++b)
#pragma GCC unroll 8
    for (int c = 0; c < kChunks; ++c) L::Store(to + b * out.plane_stride + c * L::kWidth, acc[b][c]);
}

// One output row of `kBlock` channels: three chunks at a time while they fit in the row's storage, then one.
template <typename L, int kBlock, int kKw, int kKh, int kSw, int kSh>
inline void DirectRow(const VqnBuffFp32Proxy& in, const VqnBuffFp32Proxy& out, const DirectShape& k, int32_t n,
                      int32_t oc, int32_t first_ic, int32_t in_group, int32_t y) {
  constexpr int kWide = 3;
  int32_t x = 0;
  for (; x + kWide * L::kWidth <= out.row_stride && x < out.w; x += kWide * L::kWidth)
    DirectChunk<L, kBlock, kWide, kKw, kKh, kSw, kSh>(in, out, k, n, oc, first_ic, in_group, y, x);
  for (; x < out.w; x += L::kWidth)
    DirectChunk<L, kBlock, 1, kKw, kKh, kSw, kSh>(in, out, k, n, oc, first_ic, in_group, y, x);
}

// Every image, output channel and row. Output rows are written in whole chunks of lanes up to their stride.
template <typename L, int kKw, int kKh, int kSw, int kSh>
void DirectConvolution(const VqnBuffFp32Proxy& in, const VqnBuffFp32Proxy& out, const DirectShape& k) {
  constexpr int kBlock = 4;
  const int32_t in_group = in.c / k.group, out_group = out.c / k.group;
  for (int32_t n = 0; n < out.n; ++n)
    for (int32_t g = 0; g < k.group; ++g) {
      const int32_t first_ic = g * in_group, end = (g + 1) * out_group;
      for (int32_t oc = g * out_group; oc < end;) {
        const bool block = end - oc >= kBlock;
        for (int32_t y = 0; y < out.h; ++y) {
          if (block)
            DirectRow<L, kBlock, kKw, kKh, kSw, kSh>(in, out, k, n, oc, first_ic, in_group, y);
          else
            DirectRow<L, 1, kKw, kKh, kSw, kSh>(in, out, k, n, oc, first_ic, in_group, y);
        }
        oc += block ? kBlock : 1;
      }
    }
}

}  // namespace
}  // namespace vqn::lanes
