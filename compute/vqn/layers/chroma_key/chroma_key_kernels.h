#pragma once

#include <math.h>

#include <cstdint>

#include "compute/vqn/data/proxy.h"
#include "compute/vqn/layers/chroma_key/key_colour.h"
#include "compute/vqn/layers/math/lanes.h"

// The chroma-key kernels, each written once over a lane type with the comparisons, roots and table lookups of the
// image operators added (ScalarKey here, the AVX2 one in chroma_key_avx2.cpp). `kVector` selects the vector form's
// arithmetic, which the vector classes use for their whole rows, tails included: untruncated inputs, products with
// reciprocals in place of quotients, the hue's cosine from a whole-degree table and x^1.5 as the root of x³. The plain
// form truncates an RGB pixel to integers, limited to 0…255, and computes the cosine and the power themselves.
// Include only from the plain file and the AVX2 file of a layer family; see lanes.h for the unnamed namespace.
namespace vqn::chroma_key {
namespace {

struct ScalarKey : lanes::Scalar {
  using M = bool;
  static M Less(V a, V b) { return a < b; }
  static M LessEqual(V a, V b) { return a <= b; }
  static M Equal(V a, V b) { return a == b; }
  static V Select(M m, V a, V b) { return m ? a : b; }
  static V Sqrt(V x) { return ::sqrtf(x); }
  static V Floor(V x) { return ::floorf(x); }
  static V Truncate(V x) { return static_cast<float>(static_cast<int>(x)); }
  static V Gather(const float* table, V index) { return table[static_cast<int>(index)]; }
};

constexpr float kDegree = 0.01745329f;
constexpr float kInverse255 = 0.003921569f;
// The cosine table of the vector form: entry 360 + d holds the cosine of d whole degrees, d from −360 to 360.
constexpr int kCosineEntries = 721;

// Y, U, V of the BT.709 limited-range matrix, not yet scaled.
template <typename L>
void Yuv(typename L::V r, typename L::V g, typename L::V b, typename L::V& y, typename L::V& u, typename L::V& v) {
  auto term = [](typename L::V x, float k) { return L::Mul(x, L::Set(k)); };
  y = L::Add(L::Add(L::Add(term(r, 0.182586f), term(g, 0.614231f)), term(b, 0.062007f)), L::Set(15.999974f));
  u = L::Add(L::Add(L::Add(term(r, -0.100644f), term(g, -0.338572f)), term(b, 0.439216f)), L::Set(128.00005f));
  v = L::Add(L::Add(L::Add(term(r, 0.439216f), term(g, -0.398942f)), term(b, -0.040274f)), L::Set(128.00005f));
}

// The hue in degrees, 0 to below 360; 0 for greys.
template <typename L, bool kVector>
typename L::V Hue(typename L::V r, typename L::V g, typename L::V b) {
  using V = typename L::V;
  V scale = L::Set(0.00392156f);
  r = L::Mul(r, scale), g = L::Mul(g, scale), b = L::Mul(b, scale);
  V high = L::Max(L::Max(r, g), b), low = L::Min(L::Min(r, g), b);
  V range = L::Sub(high, low);
  if constexpr (kVector) range = L::Add(range, L::Set(0.000001f));
  V sixty = L::Set(60.0f);
  V red = L::Div(L::Sub(g, b), range);
  red = L::Mul(sixty, L::Select(L::Less(red, L::Zero()), L::Add(red, L::Set(6.0f)), red));
  V green = L::Mul(sixty, L::Add(L::Div(L::Sub(b, r), range), L::Set(2.0f)));
  V blue = L::Mul(sixty, L::Add(L::Div(L::Sub(r, g), range), L::Set(4.0f)));
  V hue = L::Select(L::Equal(r, high), red, L::Select(L::Equal(g, high), green, blue));
  return L::Select(L::Equal(high, low), L::Zero(), hue);
}

template <typename L>
typename L::V Square(typename L::V x) {
  return L::Mul(x, x);
}

// x limited to 0…1, to the power 1.5.
template <typename L, bool kVector>
typename L::V Ramp(typename L::V x) {
  x = L::Min(L::Max(x, L::Zero()), L::Set(1.0f));
  if constexpr (kVector || L::kWidth > 1)
    return L::Sqrt(L::Mul(L::Mul(x, x), x));
  else
    return ::powf(x, 1.5f);
}

template <typename L, bool kVector>
typename L::V Quotient(typename L::V a, float b) {
  if constexpr (kVector)
    return L::Mul(a, L::Set(1.0f / b));
  else
    return L::Div(a, L::Set(b));
}

// One pixel group's distance from the key: 0.7 · the weighted Y, U, V distance plus the hue term.
template <typename L, bool kVector>
typename L::V UvDistance(typename L::V r, typename L::V g, typename L::V b, const KeyColour& key,
                         const float* cosines) {
  using V = typename L::V;
  if constexpr (!kVector) {
    auto pixel = [](V x) { return L::Truncate(L::Min(L::Max(x, L::Zero()), L::Set(255.0f))); };
    r = pixel(r), g = pixel(g), b = pixel(b);
  }
  V y, u, v;
  Yuv<L>(r, g, b, y, u, v);
  y = Quotient<L, kVector>(y, 255.0f), u = Quotient<L, kVector>(u, 255.0f), v = Quotient<L, kVector>(v, 255.0f);
  V chroma = L::Add(Square<L>(L::Sub(u, L::Set(key.u))), Square<L>(L::Sub(v, L::Set(key.v))));
  V sum = L::Add(L::Mul(L::Set(key.luma_weight), Square<L>(L::Sub(y, L::Set(key.y)))),
                 L::Mul(L::Set(key.neg_luma_weight), chroma));
  V distance = L::Mul(L::Set(0.7f), L::Sqrt(sum));
  V turn = L::Sub(Hue<L, kVector>(r, g, b), L::Set(key.h));
  V cosine;
  if constexpr (kVector)
    // The nearest whole degree, halves upward; limited so that no input, not even a NaN, reads outside the table.
    cosine = L::Gather(cosines, L::Min(L::Max(L::Floor(L::Add(turn, L::Set(360.5f))), L::Zero()),
                                       L::Set(static_cast<float>(kCosineEntries - 1))));
  else
    cosine = ::cosf(turn * kDegree);
  return L::Add(distance, L::Mul(L::Set(0.02f * key.h_weight), L::Sub(L::Set(1.0f), cosine)));
}

// The SUV layer's key hue term, (1 − cos hue) · 0.0175.
inline float HueConstant(float hue) { return (1.0f - ::cosf(hue * kDegree)) * 0.0175f; }

// Walks every batch item and row of input 0's extent, in whole vectors and then the row's tail. `pixel(x, rows)`
// computes columns x … x + width − 1 of one row from the row pointers of the inputs' planes.
template <typename L, typename Pixel>
void ForRows(const VqnBuffFp32Proxy& extent, Pixel&& pixel) {
  for (int32_t i = 0; i < extent.n; ++i)
    for (int32_t y = 0; y < extent.h; ++y) {
      int32_t x = 0;
      for (; x + L::kWidth <= extent.w; x += L::kWidth) pixel.template operator()<L>(i, y, x);
      for (; x < extent.w; ++x) pixel.template operator()<ScalarKey>(i, y, x);
    }
}

inline const float* Row(const VqnBuffFp32Proxy& view, int32_t i, int32_t c, int32_t y) {
  return view.data + i * view.batch_stride + c * view.plane_stride + y * view.row_stride;
}
inline float* Row(VqnBuffFp32Proxy& view, int32_t i, int32_t c, int32_t y) {
  return view.data + i * view.batch_stride + c * view.plane_stride + y * view.row_stride;
}

template <typename L, bool kVector>
void CKUVDistanceKernel(const KeyColour& key, const float* cosines, const VqnBuffFp32Proxy& rgb,
                        VqnBuffFp32Proxy& out) {
  ForRows<L>(rgb, [&]<typename P>(int32_t i, int32_t y, int32_t x) {
    auto value = UvDistance<P, kVector>(P::Load(Row(rgb, i, 0, y) + x), P::Load(Row(rgb, i, 1, y) + x),
                                        P::Load(Row(rgb, i, 2, y) + x), key, cosines);
    P::Store(Row(out, i, 0, y) + x, value);
  });
}

// The weighted Y, U, V distance plus the key's constant hue term.
template <typename L, bool kVector>
void CKSUVDistanceKernel(const KeyColour& key, const VqnBuffFp32Proxy& rgb, VqnBuffFp32Proxy& out) {
  ForRows<L>(rgb, [&]<typename P>(int32_t i, int32_t y, int32_t x) {
    using V = typename P::V;
    V r = P::Load(Row(rgb, i, 0, y) + x), g = P::Load(Row(rgb, i, 1, y) + x), b = P::Load(Row(rgb, i, 2, y) + x);
    if constexpr (!kVector) {
      auto pixel = [](V c) { return P::Truncate(P::Min(P::Max(c, P::Zero()), P::Set(255.0f))); };
      r = pixel(r), g = pixel(g), b = pixel(b);
    }
    V luma, u, v;
    Yuv<P>(r, g, b, luma, u, v);
    luma = Quotient<P, kVector>(luma, 255.0f), u = Quotient<P, kVector>(u, 255.0f), v = Quotient<P, kVector>(v, 255.0f);
    V chroma = P::Add(Square<P>(P::Sub(u, P::Set(key.u))), Square<P>(P::Sub(v, P::Set(key.v))));
    V sum = P::Add(P::Mul(P::Set(key.luma_weight), Square<P>(P::Sub(luma, P::Set(key.y)))),
                   P::Mul(P::Set(key.neg_luma_weight), chroma));
    P::Store(Row(out, i, 0, y) + x, P::Add(P::Mul(P::Set(0.7f), P::Sqrt(sum)), P::Set(key.h * key.h_weight)));
  });
}

// Every plane's values from [lower, upper] onto [0, 255]: 0 below, 255 above and for a NaN; a ramp without width
// gives 255 from the threshold on. The vector form multiplies by 255 / (upper − lower) and tests the upper bound
// first.
template <typename L, bool kVector>
void CKAlphaMapKernel(float lower, float upper, const VqnBuffFp32Proxy& in, VqnBuffFp32Proxy& out) {
  for (int32_t k = 0; k < in.c; ++k)
    ForRows<L>(in, [&]<typename P>(int32_t i, int32_t y, int32_t x) {
      using V = typename P::V;
      V m = P::Load(Row(in, i, k, y) + x);
      V low = P::Set(lower), high = P::Set(upper), full = P::Set(255.0f);
      V value;
      if constexpr (kVector) {
        V ramp = upper > lower ? P::Mul(P::Set(255.0f / (upper - lower)), P::Sub(m, low)) : full;
        value = P::Select(P::LessEqual(m, high), P::Select(P::Less(m, low), P::Zero(), ramp), full);
      } else {
        V ramp = upper > lower ? P::Mul(P::Div(P::Sub(m, low), P::Sub(high, low)), full) : full;
        value = P::Select(P::Less(m, low), P::Zero(), P::Select(P::LessEqual(m, high), ramp, full));
      }
      P::Store(Row(out, i, k, y) + x, value);
    });
}

// 255 · ((m − similarity) / smoothness)^1.5 on plane 0, the ramp limited to 0…1.
template <typename L, bool kVector>
void CKAlphaAdjustKernel(float similarity, float smoothness, const VqnBuffFp32Proxy& in, VqnBuffFp32Proxy& out) {
  ForRows<L>(in, [&]<typename P>(int32_t i, int32_t y, int32_t x) {
    auto ramp =
        Ramp<P, kVector>(Quotient<P, kVector>(P::Sub(P::Load(Row(in, i, 0, y) + x), P::Set(similarity)), smoothness));
    P::Store(Row(out, i, 0, y) + x, P::Mul(ramp, P::Set(255.0f)));
  });
}

// Despilled red, green and blue toward the pixel's BT.709 luma, and alpha, from the image and its distance map.
template <typename L, bool kVector>
void CKColorAdjustKernel(float similarity, float smoothness, float spill, const VqnBuffFp32Proxy& distance,
                         const VqnBuffFp32Proxy& rgb, VqnBuffFp32Proxy& out) {
  ForRows<L>(rgb, [&]<typename P>(int32_t i, int32_t y, int32_t x) {
    using V = typename P::V;
    V d = P::Sub(P::Load(Row(distance, i, 0, y) + x), P::Set(similarity));
    V alpha = Ramp<P, kVector>(Quotient<P, kVector>(d, smoothness));
    V keep = Ramp<P, kVector>(Quotient<P, kVector>(d, spill));
    V channel[3];
    for (int c = 0; c < 3; ++c) channel[c] = P::Load(Row(rgb, i, c, y) + x);
    V luma = P::Add(P::Add(P::Mul(channel[0], P::Set(0.2126f)), P::Mul(channel[1], P::Set(0.7152f))),
                    P::Mul(channel[2], P::Set(0.0722f)));
    V grey = P::Mul(P::Sub(P::Set(1.0f), keep), luma);
    for (int c = 0; c < 3; ++c) P::Store(Row(out, i, c, y) + x, P::Add(P::Mul(channel[c], keep), grey));
    P::Store(Row(out, i, 3, y) + x, P::Mul(alpha, P::Set(255.0f)));
  });
}

}  // namespace
}  // namespace vqn::chroma_key
