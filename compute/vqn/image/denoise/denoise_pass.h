#pragma once

#include <cstdint>

#include "compute/vqn/layers/math/lanes.h"

// The frame pass of both denoise generations, written once over a pixel lane type and a gain rule. A pixel lane type
// is a float lane type (lanes.h) with byte loads and clamped, truncating byte stores. Groups of a vector type form
// quotients as products with a reciprocal, as the plain pass does not; that changes the last bit of the float state,
// so the two may differ by one in an output byte.
// Include only from the plain file and the AVX2 file of the denoise filter; see lanes.h for the unnamed namespace.
namespace vqn::denoise {
namespace {

struct ScalarPixels : lanes::Scalar {
  static V LoadBytes(const uint8_t* p) { return static_cast<float>(*p); }
  static void StoreBytes(uint8_t* p, V v) { *p = static_cast<uint8_t>(v < 0.0f ? 0.0f : v > 255.0f ? 255.0f : v); }
};

// The state a frame pass reads and updates: width × height elements each, row-major.
struct DenoisePlanes {
  float* estimate;
  float* gain;
  float* prev_smooth;
  float* noise_acc;
  const uint8_t* smoothed;
  int width;
  int height;
};

template <typename L>
inline typename L::V Quotient(typename L::V a, typename L::V b) {
  if constexpr (L::kWidth == 1)
    return L::Div(a, b);
  else
    return L::Mul(a, L::Div(L::Set(1.0f), b));
}

// First generation: the squared change of the smoothed value accumulates into a variance P; K = P / (R + P).
struct VarianceGain {
  float* variance;

  template <typename L>
  typename L::V Gain(typename L::V d, typename L::V r, int i) const {
    using V = typename L::V;
    V p = L::Add(L::Mul(L::Mul(d, L::Set(0.15f)), d), L::Load(variance + i));
    V k = Quotient<L>(p, L::Add(r, p));
    L::Store(variance + i, L::Mul(L::Sub(L::Set(1.0f), k), p));
    return k;
  }
};

// Second generation: A = α·d² + 1 and a clamp h that falls from 1 to 0 as |d| grows, so K = A / (R·h + A) reaches 1
// for a drop of 13 or a rise of 14 and the output is then the current smoothed value.
struct StrengthGain {
  float strength;

  template <typename L>
  typename L::V Gain(typename L::V d, typename L::V r, int) const {
    using V = typename L::V;
    V alpha = L::Set(strength);
    V a, square;
    if constexpr (L::kWidth == 1) {
      a = L::Add(L::Mul(L::Mul(alpha, d), d), L::Set(1.0f));
      square = L::Mul(L::Mul(d, L::Set(-0.006f)), d);
    } else {
      V dd = L::Mul(d, d);
      a = L::Add(L::Mul(dd, alpha), L::Set(1.0f));
      square = L::Mul(dd, L::Set(-0.006f));
    }
    V g = L::Add(L::Add(L::Mul(d, L::Set(-0.01f)), square), L::Set(1.0f));
    V h = L::Min(L::Max(g, L::Zero()), L::Set(1.0f));
    return Quotient<L>(a, L::Add(L::Mul(r, h), a));
  }
};

// Pixels i … i + kWidth − 1 of the frame f, from the previous frame's state.
template <typename P, typename Gain>
inline void FilterPixels(const DenoisePlanes& planes, const Gain& rule, uint8_t* f, int i) {
  using V = typename P::V;
  const V one = P::Set(1.0f);
  V s = P::LoadBytes(planes.smoothed + i);
  V d = P::Sub(P::Load(planes.prev_smooth + i), s);
  P::Store(planes.prev_smooth + i, s);
  V r = P::Add(Quotient<P>(P::Load(planes.noise_acc + i), P::Add(P::Load(planes.gain + i), one)), one);
  P::Store(planes.noise_acc + i, r);
  V k = rule.template Gain<P>(d, r, i);
  P::Store(planes.gain + i, k);
  V x = P::Load(planes.estimate + i);
  V u = P::Add(P::Mul(P::Sub(P::LoadBytes(f + i), x), k), x);
  V out = P::Add(P::Mul(k, s), P::Mul(u, P::Sub(one, k)));
  P::Store(planes.estimate + i, out);
  P::StoreBytes(f + i, out);
}

// The temporal filter over the plane. Vector groups cover whole groups from the start of each row, the last row of
// the plane two groups fewer (none below 24 pixels); the rest runs pixel by pixel.
template <typename P, typename Gain>
void FilterPlane(const DenoisePlanes& planes, const Gain& rule, uint8_t* f) {
  const int width = planes.width;
  for (int y = 0; y < planes.height; ++y) {
    int row = y * width;
    int groups = 0;
    if constexpr (P::kWidth > 1) {
      groups = width / P::kWidth;
      if (y == planes.height - 1) groups = width >= 3 * P::kWidth ? groups - 2 : 0;
    }
    int x = 0;
    for (; x < groups * P::kWidth; x += P::kWidth) FilterPixels<P>(planes, rule, f, row + x);
    for (; x < width; ++x) FilterPixels<ScalarPixels>(planes, rule, f, row + x);
  }
}

// smoothed = (f[i−1] + 4·f[i] + f[i+1] + f[i−w] + f[i+w]) >> 3 for columns [from, to) of interior row y.
inline void SmoothRowPart(const uint8_t* f, uint8_t* smoothed, int width, int y, int from, int to) {
  for (int x = from; x < to; ++x) {
    int i = y * width + x;
    smoothed[i] = static_cast<uint8_t>((f[i - 1] + 4 * f[i] + f[i + 1] + f[i - width] + f[i + width]) >> 3);
  }
}

// Border rows and columns keep the input values, which covers a plane of fewer than 3 rows or columns.
inline void CopyBorders(const uint8_t* f, uint8_t* smoothed, int width, int height) {
  for (int x = 0; x < width; ++x) smoothed[x] = f[x];
  for (int x = 0; x < width; ++x) smoothed[(height - 1) * width + x] = f[(height - 1) * width + x];
  for (int y = 1; y < height - 1; ++y) {
    smoothed[y * width] = f[y * width];
    smoothed[y * width + width - 1] = f[y * width + width - 1];
  }
}

}  // namespace
}  // namespace vqn::denoise
