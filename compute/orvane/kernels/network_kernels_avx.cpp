/*
 * The network kernels with eight products summed at a time. EightLanes takes the place of FourSums
 * in the shared bodies, which still walk the rows and apply the gates. Terms are added in a
 * different order than in the plain kernels, so results can differ in the last bits.
 */
#include "compute/orvane/kernels/network_kernel_bodies.h"
#include "compute/orvane/kernels/network_kernels.h"

namespace orvane {
namespace {

using Float8 = float __attribute__((vector_size(32)));

// Eight lanes over whole vectors when there are at least eight terms; the tail goes into a scalar that starts from
// `start`, and the lanes are folded in order before it is added.
struct EightLanes {
  // Copying the bytes allows any alignment, which a dereferenced Float8 pointer would not.
  static Float8 Load(const float* from) {
    Float8 lanes;
    std::memcpy(&lanes, from, sizeof lanes);
    return lanes;
  }
  static float Fold(Float8 sums) {
    float total = sums[0];
#pragma GCC unroll 8
    // Float addition is not associative, so folding in another order could change the last bits.
    for (int lane = 1; lane < 8; ++lane) total += sums[lane];
    return total;
  }
  static float Dot(const float* a, const float* b, int n, float start) {
    // Too short for one vector, so the terms are grouped as in the plain kernel.
    if (n < 8) return FourSums::Dot(a, b, n, start);
    Float8 sums{};
    int j = 0;
    // With n = 20, two vectors cover terms 0 to 15 and the scalar tail takes 16 to 19.
    for (; j + 8 <= n; j += 8) sums += Load(a + j) * Load(b + j);
    float tail = start;
    for (; j < n; ++j) tail += a[j] * b[j];
    return Fold(sums) + tail;
  }
  static float Dot3(const float* a, const float* b, const float* c, int n, float start) {
    if (n < 8) return FourSums::Dot3(a, b, c, n, start);
    Float8 sums{};
    int j = 0;
    for (; j + 8 <= n; j += 8) sums += Load(a + j) * Load(b + j) * Load(c + j);
    // The bias or earlier sum enters here once, not in the lanes, where it would be counted eight
    // times.
    float tail = start;
    for (; j < n; ++j) tail += a[j] * b[j] * c[j];
    return Fold(sums) + tail;
  }
};

}  // namespace
}  // namespace orvane

void MISTRA_orvane_dense_flt32_avx(const float* w, const float* b, const float* x, int units, int n, float* y) {
  orvane::Dense<orvane::EightLanes>(w, b, x, units, n, y);
}

void MISTRA_orvane_rnn_gate_flt32_avx(const float* w, const float* u, const float* b, const float* x, const float* h,
                                      int units, int n, float* out) {
  orvane::RnnGate<orvane::EightLanes>(w, u, b, x, h, units, n, out);
}

void MISTRA_orvane_gru_o_gate_flt32_avx(const float* w, const float* u, const float* b, const float* x, const float* h,
                                        const float* r, const float* z, int units, int n, float* out, Activation* act) {
  orvane::GruOutput<orvane::EightLanes>(w, u, b, x, h, r, z, units, n, out, act);
}
