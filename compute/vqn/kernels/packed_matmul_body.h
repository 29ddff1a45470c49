#pragma once

#include <cstddef>

#include "compute/vqn/layers/math/lanes.h"

// The packed product as templates over a lane type; each instruction set's file instantiates them with its lanes.
// Every output sums its depth rows in increasing order, the first product taken as it is.
namespace vqn::packed {
namespace {

// kVecs · L::kWidth positions by the four outputs of each of hC4 blocks. A's depth rows lie aStep floats apart.
template <class L, int kVecs>
inline void ProductGroup(float* C, const float* A, size_t aStep, const float* B, size_t l, size_t hC4, size_t cStep,
                         size_t bStep) {
  constexpr int kW = L::kWidth;
  constexpr int kPositions = kVecs * kW;
  for (size_t j = 0; j < hC4; ++j) {
    const float* b = B + j * bStep;
    float* c = C + j * cStep;
    if (l == 0) {
      for (int i = 0; i < 4 * kPositions; ++i) c[i] = 0.0f;
      continue;
    }
    // The loops over the accumulators are unrolled so that they stay in registers across the depth.
    typename L::V acc[kVecs][4], a[kVecs];
#pragma GCC unroll 16
    for (int v = 0; v < kVecs; ++v) a[v] = L::Load(A + v * kW);
#pragma GCC unroll 4
    for (int m = 0; m < 4; ++m) {
      typename L::V bm = L::Set(b[m]);
#pragma GCC unroll 16
      for (int v = 0; v < kVecs; ++v) acc[v][m] = L::Mul(a[v], bm);
    }
    for (size_t k = 1; k < l; ++k) {
      const float* ak = A + k * aStep;
      const float* bk = b + 4 * k;
#pragma GCC unroll 16
      for (int v = 0; v < kVecs; ++v) a[v] = L::Load(ak + v * kW);
#pragma GCC unroll 4
      for (int m = 0; m < 4; ++m) {
        typename L::V bm = L::Set(bk[m]);
#pragma GCC unroll 16
        for (int v = 0; v < kVecs; ++v) acc[v][m] = L::MulAdd(a[v], bm, acc[v][m]);
      }
    }
    alignas(64) float rows[4][kPositions];
#pragma GCC unroll 4
    for (int m = 0; m < 4; ++m)
#pragma GCC unroll 16
      for (int v = 0; v < kVecs; ++v) L::Store(&rows[m][v * kW], acc[v][m]);
    for (int x = 0; x < kPositions; ++x)
      for (int m = 0; m < 4; ++m) c[4 * x + m] = rows[m][x];
  }
}

inline void PostTreat(float* C, size_t eSize, const size_t* sizes, const float* post, const float* bias) {
  if (post == nullptr) return;
  const float lower = post[2], upper = post[3];
  const size_t hC4 = (sizes[2] + 3) / 4, cStep = sizes[3] / sizeof(float);
  using S = lanes::Scalar;
  for (size_t j = 0; j < hC4; ++j) {
    float* c = C + j * cStep;
    for (size_t x = 0; x < eSize; ++x)
      for (int m = 0; m < 4; ++m) {
        float v = c[4 * x + m];
        if (bias != nullptr) v += bias[4 * j + m];
        c[4 * x + m] = S::Min(S::Max(v, lower), upper);
      }
  }
}

struct Steps {
  size_t l, hC4, cStep, bStep;
};

inline Steps StepsOf(const size_t* sizes) {
  const size_t l = sizes[1];
  return {l, (sizes[2] + 3) / 4, sizes[3] / sizeof(float), l * 4 + sizes[5] / sizeof(float)};
}

// A full tile of kVecs · L::kWidth positions, A's depth rows one tile apart.
template <class L, int kVecs>
inline void Full(float* C, const float* A, const float* B, const size_t* sizes, const float* post, const float* bias) {
  constexpr size_t kTile = kVecs * L::kWidth;
  Steps s = StepsOf(sizes);
  ProductGroup<L, kVecs>(C, A, kTile, B, s.l, s.hC4, s.cStep, s.bStep);
  PostTreat(C, kTile, sizes, post, bias);
}

// eSize positions in groups of two and one vectors of L, then one position at a time.
template <class L>
inline void Remain(float* C, const float* A, const float* B, size_t eSize, const size_t* sizes, const float* post,
                   const float* bias) {
  constexpr size_t kW = L::kWidth;
  Steps s = StepsOf(sizes);
  const size_t aStep = sizes[0] / sizeof(float);
  size_t done = 0;
  auto advance = [&](size_t n) { done += n; };
  if constexpr (kW > 1) {
    if (eSize - done >= 2 * kW) {
      ProductGroup<L, 2>(C + 4 * done, A + done, aStep, B, s.l, s.hC4, s.cStep, s.bStep);
      advance(2 * kW);
    }
    if (eSize - done >= kW) {
      ProductGroup<L, 1>(C + 4 * done, A + done, aStep, B, s.l, s.hC4, s.cStep, s.bStep);
      advance(kW);
    }
  } else {
    if (eSize - done >= 8) {
      ProductGroup<L, 8>(C + 4 * done, A + done, aStep, B, s.l, s.hC4, s.cStep, s.bStep);
      advance(8);
    }
    if (eSize - done >= 4) {
      ProductGroup<L, 4>(C + 4 * done, A + done, aStep, B, s.l, s.hC4, s.cStep, s.bStep);
      advance(4);
    }
  }
  while (done < eSize) {
    ProductGroup<lanes::Scalar, 1>(C + 4 * done, A + done, aStep, B, s.l, s.hC4, s.cStep, s.bStep);
    advance(1);
  }
  PostTreat(C, eSize, sizes, post, bias);
}

}  // namespace
}  // namespace vqn::packed
