#pragma once

#include <cstdint>

#include "compute/vqn/layers/math/lanes.h"

// The products of a recurrent unit's gate rows with one vector (the step's input or the state): the rows are walked
// together so that one load of the vector serves all of them, two vectors a step to keep twice as many sums in flight.
// Weights are floats, or int8 codes converted to floats as they are loaded (the AVX2 form is in
// gate_products_avx2.h). Whole vectors of the row, then its tail, so row padding never enters a sum.
namespace vqn::lanes {
namespace {

// Loads kWidth weights of type W as floats.
template <typename L, typename W>
struct WeightLoad;

template <typename L>
struct WeightLoad<L, float> {
  static typename L::V Load(const float* p) { return L::Load(p); }
};

template <>
struct WeightLoad<Scalar, int8_t> {
  static float Load(const int8_t* p) { return static_cast<float>(*p); }
};

// The running sums of kRows gate rows. Segments (the step's input, the state) may be added one after the other when
// their products share a scale, so that each row needs one horizontal sum.
template <typename L, int kRows, typename W>
class GateSums {
 public:
  GateSums() {
    for (auto& step : acc_)
      for (auto& a : step) a = L::Zero();
  }

  // rows[q][offset …] · x over `count` values, for each row.
  void Add(const W* const* rows, int64_t offset, const float* x, int count) {
    using Load = WeightLoad<L, W>;
    const W* w[kRows];
    for (int q = 0; q < kRows; ++q) w[q] = rows[q] + offset;
    int k = 0;
    for (; k + 2 * L::kWidth <= count; k += 2 * L::kWidth)
#pragma GCC unroll 2
      for (int step = 0; step < 2; ++step) {
        V v = L::Load(x + k + step * L::kWidth);
#pragma GCC unroll 4
        for (int q = 0; q < kRows; ++q)
          acc_[step][q] = L::MulAdd(v, Load::Load(w[q] + k + step * L::kWidth), acc_[step][q]);
      }
    for (; k + L::kWidth <= count; k += L::kWidth) {
      V v = L::Load(x + k);
      for (int q = 0; q < kRows; ++q) acc_[0][q] = L::MulAdd(v, Load::Load(w[q] + k), acc_[0][q]);
    }
    for (int q = 0; q < kRows; ++q)
      for (int tail = k; tail < count; ++tail) tail_[q] += static_cast<float>(w[q][tail]) * x[tail];
  }

  void Sums(float* sums) const {
    for (int q = 0; q < kRows; ++q) sums[q] = L::Sum(L::Add(acc_[0][q], acc_[1][q])) + tail_[q];
  }

 private:
  using V = typename L::V;
  V acc_[2][kRows];
  float tail_[kRows] = {};
};

// sums[q] = rows[q][offset …] · x over `count` values, for each of the kRows rows.
template <typename L, int kRows, typename W>
void GateProducts(const W* const* rows, int64_t offset, const float* x, int count, float* sums) {
  GateSums<L, kRows, W> gates;
  gates.Add(rows, offset, x, count);
  gates.Sums(sums);
}

}  // namespace
}  // namespace vqn::lanes
