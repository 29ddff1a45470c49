#pragma once

#include "compute/vqn/layers/einsum/einsum.h"
#include "compute/vqn/layers/math/lanes.h"

// The four contraction kernels for one lane type. The outer output axes step both operands by their strides (0 where
// an operand is broadcast); along the last axis the second operand runs with step 1, or K when K values are summed,
// and the first with it when it runs too. Products go a vector of output values at a time, sums a vector of the K
// products at a time, then the tail.
namespace vqn::lanes {
namespace {

template <typename L, bool kFirstRuns, bool kSums>
void EinsumKernel(const float* x, const float* y, const VqnEinsum::Axes& xs, const VqnEinsum::Axes& ys,
                  const int sizes[4], int axes, int k, const VqnEinsum::Axes& os, float* out) {
  if (axes < 1 || axes > 4) return;
  const int last = sizes[axes - 1];
  int index[3] = {0, 0, 0};
  const int outer = axes - 1;
  int64_t outer_count = 1;
  for (int a = 0; a < outer; ++a) outer_count *= sizes[a];
  for (int64_t position = 0; position < outer_count; ++position) {
    int64_t rest = position, xo = 0, yo = 0, po = 0;
    for (int a = outer - 1; a >= 0; --a) {
      index[a] = static_cast<int>(rest % sizes[a]);
      rest /= sizes[a];
      xo += int64_t{index[a]} * xs[a];
      yo += int64_t{index[a]} * ys[a];
      po += int64_t{index[a]} * os[a];
    }
    const float* first = x + xo;
    const float* second = y + yo;
    float* to = out + po;
    if constexpr (!kSums) {
      int i = 0;
      for (; i + L::kWidth <= last; i += L::kWidth) {
        auto a = kFirstRuns ? L::Load(first + i) : L::Set(first[0]);
        L::Store(to + i, L::Mul(a, L::Load(second + i)));
      }
      for (; i < last; ++i) to[i] = (kFirstRuns ? first[i] : first[0]) * second[i];
    } else {
      for (int i = 0; i < last; ++i) {
        const float* a = kFirstRuns ? first + int64_t{i} * k : first;
        const float* b = second + int64_t{i} * k;
        auto acc = L::Zero();
        int j = 0;
        for (; j + L::kWidth <= k; j += L::kWidth) acc = L::Add(acc, L::Mul(L::Load(a + j), L::Load(b + j)));
        float sum = L::Sum(acc);
        for (; j < k; ++j) sum += a[j] * b[j];
        to[i] = sum;
      }
    }
  }
}

}  // namespace
}  // namespace vqn::lanes
