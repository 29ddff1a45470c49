#pragma once

#include <cstdint>
#include <vector>

#include "compute/vqn/layers/math/lanes.h"
#include "compute/vqn/layers/pooling/pooling_impl.h"

// Maximum and average pooling for one lane type. The source is already padded, so every window lies inside it.
namespace vqn::lanes {
namespace {

enum class PoolKind : int32_t { kMax = 0, kAverage = 1 };

constexpr float kLowest = -3.4028235e38f;

template <typename L>
typename L::V PoolStep(PoolKind kind, typename L::V acc, typename L::V value) {
  return kind == PoolKind::kMax ? L::Max(value, acc) : L::Add(acc, value);
}

template <typename L>
void GlobalPool(const VqnBuffFp32Proxy& in, const VqnBuffFp32Proxy& out, PoolKind kind) {
  using V = typename L::V;
  for (int32_t i = 0; i < out.n; ++i)
    for (int32_t k = 0; k < out.c; ++k) {
      float start = kind == PoolKind::kMax ? kLowest : 0.0f;
      V acc = L::Set(start);
      float tail = start;
      for (int32_t y = 0; y < in.h; ++y) {
        const float* row = in.data + i * in.batch_stride + k * in.plane_stride + y * in.row_stride;
        int32_t x = 0;
        for (; x + L::kWidth <= in.w; x += L::kWidth) acc = PoolStep<L>(kind, acc, L::Load(row + x));
        for (; x < in.w; ++x) tail = PoolStep<Scalar>(kind, tail, row[x]);
      }
      float lanes[L::kWidth];
      L::Store(lanes, acc);
      float result = tail;
      for (float lane : lanes) result = PoolStep<Scalar>(kind, result, lane);
      if (kind == PoolKind::kAverage) result /= static_cast<float>(in.h * in.w);
      out.data[i * out.batch_stride + k * out.plane_stride] = result;
    }
}

// One output element's window, element by element.
inline float PoolOne(const float* plane, const VqnBuffFp32Proxy& in, const VqnPoolingAVXImpl& k, PoolKind kind,
                     int32_t r, int32_t q) {
  float acc = kind == PoolKind::kMax ? kLowest : 0.0f;
  for (int32_t dy = 0; dy < k.kernel_h; ++dy) {
    const float* row = plane + (r * k.stride_h + dy) * in.row_stride + q * k.stride_w;
    for (int32_t dx = 0; dx < k.kernel_w; ++dx) acc = PoolStep<Scalar>(kind, acc, row[dx]);
  }
  return kind == PoolKind::kMax ? acc : acc / static_cast<float>(k.kernel_w * k.kernel_h);
}

// A single column pooled by non-overlapping windows of 2 or 3 rows. The column is first dealt into one contiguous
// scratch row per window row, so that a vector covers consecutive output rows; the results are then copied to the
// output column. The input is only read.
template <typename L>
void ColumnPool(const VqnBuffFp32Proxy& in, const VqnBuffFp32Proxy& out, const VqnPoolingAVXImpl& k, PoolKind kind) {
  const int32_t rows = k.kernel_h, count = out.h;
  const float vector_scale = rows == 3 ? 0.33333334f : 0.5f;
  std::vector<float> scratch(static_cast<size_t>(rows + 1) * count);
  float* result = scratch.data() + static_cast<size_t>(rows) * count;
  for (int32_t i = 0; i < out.n; ++i)
    for (int32_t c = 0; c < out.c; ++c) {
      const float* column = in.data + i * in.batch_stride + c * in.plane_stride;
      for (int32_t r = 0; r < count; ++r)
        for (int32_t j = 0; j < rows; ++j)
          scratch[static_cast<size_t>(j) * count + r] = column[(r * rows + j) * in.row_stride];
      int32_t r = 0;
      for (; r + L::kWidth <= count; r += L::kWidth) {
        typename L::V acc = L::Load(scratch.data() + r);
        for (int32_t j = 1; j < rows; ++j) acc = PoolStep<L>(kind, acc, L::Load(scratch.data() + j * count + r));
        if (kind == PoolKind::kAverage) acc = L::Mul(acc, L::Set(vector_scale));
        L::Store(result + r, acc);
      }
      for (; r < count; ++r) {
        float acc = scratch[r];
        for (int32_t j = 1; j < rows; ++j) acc = PoolStep<Scalar>(kind, acc, scratch[j * count + r]);
        if (kind == PoolKind::kAverage) acc = rows == 3 ? acc / 3.0f : acc * 0.5f;
        result[r] = acc;
      }
      float* to = out.data + i * out.batch_stride + c * out.plane_stride;
      for (r = 0; r < count; ++r) to[r * out.row_stride] = result[r];
    }
}

// With `shape_paths`, a single column with windows of 1x3 stride 3 or 1x2 stride 2 takes the column path; other
// windows with a column stride of 1 or 2 are computed a vector of output columns at a time wherever a vector's
// reads stay inside the source row, the rest element by element. Unit square strides and the 2x2 and 3x3 windows of
// square stride 2 multiply their vector averages by the reciprocal of the window's area; every other shape divides, as
// the element-by-element form does, so that its results do not depend on the vector width.
template <typename L>
void WindowPool(const VqnBuffFp32Proxy& in, const VqnBuffFp32Proxy& out, const VqnPoolingAVXImpl& k, bool shape_paths) {
  using V = typename L::V;
  if (k.pooling_type != 0 && k.pooling_type != 1) return;
  const auto kind = static_cast<PoolKind>(k.pooling_type);
  const bool vectors = shape_paths && L::kWidth > 1;
  if (vectors && k.stride_w == 1 && k.kernel_w == 1 && in.w == 1 && out.w == 1 &&
      ((k.stride_h == 3 && k.kernel_h == 3) || (k.stride_h == 2 && k.kernel_h == 2))) {
    ColumnPool<L>(in, out, k, kind);
    return;
  }
  const float area = static_cast<float>(k.kernel_w * k.kernel_h);
  const bool reciprocal = k.stride == 1 || (k.stride == 2 && (k.kernel == 2 || k.kernel == 3));
  const V finish = L::Set(reciprocal ? 1.0f / area : area);
  // What one vector reads of a row: kWidth windows, or for stride 2 every second column of 2·kWidth windows.
  const int32_t reach = k.stride_w == 1 ? L::kWidth - 1 + k.kernel_w : 2 * L::kWidth + k.kernel_w - 1;
  for (int32_t i = 0; i < out.n; ++i)
    for (int32_t c = 0; c < out.c; ++c) {
      const float* plane = in.data + i * in.batch_stride + c * in.plane_stride;
      for (int32_t r = 0; r < out.h; ++r) {
        float* to = out.data + i * out.batch_stride + c * out.plane_stride + r * out.row_stride;
        const int32_t first_row = r * k.stride_h;
        int32_t q = 0;
        while (q < out.w) {
          const int32_t first_column = q * k.stride_w;
          bool vector =
              vectors && (k.stride_w == 1 || k.stride_w == 2) && q + L::kWidth <= out.w && first_column + reach <= in.w;
          if (!vector) {
            to[q] = PoolOne(plane, in, k, kind, r, q);
            ++q;
            continue;
          }
          V acc = L::Set(kind == PoolKind::kMax ? kLowest : 0.0f);
          for (int32_t dy = 0; dy < k.kernel_h; ++dy) {
            const float* row = plane + (first_row + dy) * in.row_stride + first_column;
            for (int32_t dx = 0; dx < k.kernel_w; ++dx)
              acc = PoolStep<L>(kind, acc, k.stride_w == 1 ? L::Load(row + dx) : L::LoadEven(row + dx));
          }
          if (kind == PoolKind::kAverage) acc = reciprocal ? L::Mul(acc, finish) : L::Div(acc, finish);
          L::Store(to + q, acc);
          q += L::kWidth;
        }
      }
    }
}

}  // namespace
}  // namespace vqn::lanes
