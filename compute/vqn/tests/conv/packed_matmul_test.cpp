#include "compute/vqn/kernels/packed_matmul.h"

#include <cblas.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/kernels/c4_elements.h"
#include "compute/vqn/kernels/pack_c4.h"
#include "compute/vqn/testing/model_writer.h"

namespace vqn {
namespace {

using PackA = void (*)(float*, const float*, size_t, size_t, size_t);
using Full = void (*)(float*, const float*, const float*, const size_t*, const float*, const float*, const float*);
using Remain = void (*)(float*, const float*, const float*, size_t, const size_t*, const float*, const float*,
                        const float*);

struct KernelSet {
  const char* name;
  size_t eP;
  PackA pack_a;
  Full full;
  Remain remain;
};

const KernelSet kSets[] = {
    {"sse", 12, _SSE_PackC4ForMatMul_A, _SSE_PackedMatMul, _SSE_PackedMatMulRemain},
    {"avx", 24, _AVX_PackC4ForMatMul_A, _AVX_PackedMatMul, _AVX_PackedMatMulRemain},
    {"fma", 24, _AVX_PackC4ForMatMul_A, _AVX_PackedMatMulFMA, _AVX_PackedMatMulRemainFMA},
};

// X: e positions by l depth, held as l-deep four-channel data over a plane of eReal ≥ e positions. W: h outputs by l.
struct Problem {
  size_t e, l, h, eReal;
  std::vector<float> x_rows;  // e × l, position-major, for the reference
  std::vector<float> x_c4;    // the packer's source
  std::vector<float> w;       // h × l
  std::vector<float> bias;    // ⌈h/4⌉·4

  Problem(size_t e_, size_t l_, size_t h_, uint32_t seed) : e(e_), l(l_), h(h_), eReal(e_ + 3) {
    std::vector<float> planes = testing::SeededValues(seed, l * eReal);
    x_c4.assign((l + 3) / 4 * eReal * 4, 0.0f);
    PackC4(x_c4.data(), planes.data(), eReal, l);
    x_rows.resize(e * l);
    for (size_t p = 0; p < e; ++p)
      for (size_t k = 0; k < l; ++k) x_rows[p * l + k] = planes[k * eReal + p];
    w = testing::SeededValues(seed + 1, h * l);
    bias = testing::SeededValues(seed + 2, (h + 3) / 4 * 4);
  }

  // OpenBLAS: e × h, X·Wᵀ.
  std::vector<float> Reference() const {
    std::vector<float> r(e * h);
    cblas_sgemm(CblasRowMajor, CblasNoTrans, CblasTrans, static_cast<int>(e), static_cast<int>(h), static_cast<int>(l),
                1.0f, x_rows.data(), static_cast<int>(l), w.data(), static_cast<int>(l), 0.0f, r.data(),
                static_cast<int>(h));
    return r;
  }

  // The product as the tiled executor forms it: full tiles, then one partial tile. C holds ⌈h/4⌉ planes of e units.
  std::vector<float> Run(const KernelSet& k, const float* post, bool with_bias) const {
    const size_t hC4 = (h + 3) / 4;
    std::vector<float> packed_b(hC4 * l * 4), packed_a(e * l);
    PackForMatMul_B(packed_b.data(), w.data(), h, l, true);
    k.pack_a(packed_a.data(), x_c4.data(), e, l, eReal);
    std::vector<float> c(hC4 * e * 4 + 4, NAN);
    float* c_base = c.data();
    const size_t tiles = e / k.eP, rest = e % k.eP;
    size_t sizes[6] = {k.eP * sizeof(float), l, h, e * 4 * sizeof(float), 0, 0};
    const float* b = with_bias ? bias.data() : nullptr;
    for (size_t t = 0; t < tiles; ++t)
      k.full(c_base + t * k.eP * 4, packed_a.data() + t * k.eP * l, packed_b.data(), sizes, nullptr, post, b);
    if (rest > 0) {
      sizes[0] = rest * sizeof(float);
      k.remain(c_base + tiles * k.eP * 4, packed_a.data() + tiles * k.eP * l, packed_b.data(), rest, sizes, nullptr,
               post, b);
    }
    std::vector<float> out(e * h);
    for (size_t p = 0; p < e; ++p)
      for (size_t y = 0; y < h; ++y) out[p * h + y] = c[(y / 4) * e * 4 + p * 4 + y % 4];
    return out;
  }
};

const float kNoBounds[4] = {1, 1, -3.4028235e38f, 3.4028235e38f};

bool Usable(const KernelSet& k) {
  return k.eP == 12 ||
         (VqnDevInfo::IsSupportAVX2Inner() && (k.full != _AVX_PackedMatMulFMA || VqnDevInfo::IsSupportFMAInner()));
}

// Every width from one to a few tiles, so each partial-tile grouping and the full tile are reached, with depths and
// output counts that are no multiple of four.
TEST(PackedMatMul, MatchesOpenBlasAtEveryWidth) {
  for (const KernelSet& k : kSets) {
    if (!Usable(k)) continue;
    for (size_t l : {1, 6, 37})
      for (size_t h : {3, 4, 9}) {
        for (size_t e = 1; e <= 2 * k.eP + 1; ++e) {
          Problem pr(e, l, h, static_cast<uint32_t>(e * 131 + l * 7 + h));
          std::vector<float> want = pr.Reference();
          std::vector<float> got = pr.Run(k, nullptr, false);
          for (size_t i = 0; i < want.size(); ++i)
            ASSERT_NEAR(got[i], want[i], 1e-5f * (1 + l))
                << k.name << " e=" << e << " l=" << l << " h=" << h << " at " << i;
        }
      }
  }
}

// The bias and the bounds come only with post parameters; the bounds apply after the bias.
TEST(PackedMatMul, PostParametersAddTheBiasAndClamp) {
  for (const KernelSet& k : kSets) {
    if (!Usable(k)) continue;
    Problem pr(k.eP + 5, 11, 6, 9);
    std::vector<float> raw = pr.Reference();
    std::vector<float> no_post = pr.Run(k, nullptr, true);
    std::vector<float> biased = pr.Run(k, kNoBounds, true);
    const float relu6[4] = {1, 1, 0, 6};
    std::vector<float> clamped = pr.Run(k, relu6, true);
    size_t clamped_low = 0;
    for (size_t p = 0; p < pr.e; ++p)
      for (size_t y = 0; y < pr.h; ++y) {
        size_t i = p * pr.h + y;
        ASSERT_NEAR(no_post[i], raw[i], 1e-4f) << k.name;
        float with_bias = raw[i] + pr.bias[y];
        ASSERT_NEAR(biased[i], with_bias, 1e-4f) << k.name;
        ASSERT_NEAR(clamped[i], std::fmin(std::fmax(with_bias, 0.0f), 6.0f), 1e-4f) << k.name;
        clamped_low += with_bias < 0;
      }
    EXPECT_GT(clamped_low, 0u);  // the bounds were exercised
  }
}

// The full-tile kernels fill exactly eP units per block and the partial ones exactly eSize: the unit after them
// stays as it was.
TEST(PackedMatMul, WritesOnlyItsPositions) {
  for (const KernelSet& k : kSets) {
    if (!Usable(k)) continue;
    const size_t l = 5, h = 4;
    std::vector<float> a = testing::SeededValues(3, k.eP * l), b = testing::SeededValues(4, 4 * l);
    for (size_t n : {k.eP - 1, k.eP}) {
      std::vector<float> c((n + 1) * 4, -7.0f);
      size_t sizes[6] = {n * sizeof(float), l, h, (n + 1) * 4 * sizeof(float), 0, 0};
      if (n == k.eP)
        k.full(c.data(), a.data(), b.data(), sizes, nullptr, nullptr, nullptr);
      else
        k.remain(c.data(), a.data(), b.data(), n, sizes, nullptr, nullptr, nullptr);
      for (int m = 0; m < 4; ++m) EXPECT_EQ(c[4 * n + m], -7.0f) << k.name << " " << n;
      EXPECT_NE(c[4 * (n - 1)], -7.0f) << k.name;
    }
  }
}

// The weight packer gives one layout from an h × l matrix and from its l × h transpose, outputs past h zero.
TEST(PackedMatMul, WeightPackingAgreesInBothOrders) {
  const size_t h = 6, l = 7;
  std::vector<float> w = testing::SeededValues(5, h * l), wt(l * h);
  for (size_t y = 0; y < h; ++y)
    for (size_t k = 0; k < l; ++k) wt[k * h + y] = w[y * l + k];
  std::vector<float> from_rows(2 * l * 4, -1.0f), from_columns(2 * l * 4, -2.0f);
  PackForMatMul_B(from_rows.data(), w.data(), h, l, true);
  PackForMatMul_B(from_columns.data(), wt.data(), h, l, false);
  EXPECT_EQ(from_rows, from_columns);
  for (size_t k = 0; k < l; ++k) {
    EXPECT_EQ(from_rows[(1 * l + k) * 4 + 1], w[5 * l + k]);
    EXPECT_EQ(from_rows[(1 * l + k) * 4 + 2], 0.0f);
    EXPECT_EQ(from_rows[(1 * l + k) * 4 + 3], 0.0f);
  }
  std::vector<float> back(l * h);
  PackTranspose(back.data(), from_columns.data(), l, h);
  EXPECT_EQ(back, wt);
}

// Installing the 256-bit kernels raises the tile from 12 to 24, and the dispatch
// then gives OpenBLAS's product.
TEST(PackedMatMul, FunctionInitRaisesTheTileAndDispatches) {
  int eP = 0, lP = 0, hP = 0;
  GetMatMulPackMode(&eP, &lP, &hP);
  EXPECT_EQ(lP, 1);
  EXPECT_EQ(hP, 4);
  FunctionInit(VqnDevInfo::IsSupportFMAInner());
  GetMatMulPackMode(&eP, &lP, &hP);
  // A processor without AVX2 keeps the initial kernels.
  ASSERT_EQ(eP, VqnDevInfo::IsSupportAVX2Inner() ? 24 : 12);
  KernelSet dispatched{"table", static_cast<size_t>(eP), PackC4ForMatMul_A,
                       [](float* C, const float* A, const float* B, const size_t* s, const float*, const float* post,
                          const float* bias) { PackedMatMul(C, A, B, s, post, bias); },
                       [](float* C, const float* A, const float* B, size_t n, const size_t* s, const float*,
                          const float* post, const float* bias) { PackedMatMulRemain(C, A, B, n, s, post, bias); }};
  Problem pr(53, 19, 10, 21);
  std::vector<float> want = pr.Reference(), got = pr.Run(dispatched, nullptr, false);
  for (size_t i = 0; i < want.size(); ++i) ASSERT_NEAR(got[i], want[i], 1e-4f) << i;
}

}  // namespace
}  // namespace vqn
