#pragma once

#include <cstring>

// The network kernels, written once over a way of summing products: four scalar partial sums for the plain form, or
// the 8-lane vector of network_kernels_avx.cpp. Everything has internal linkage, so that a body compiled for AVX never
// stands in for the plain one.
namespace orvane {
namespace {

// Four partial sums over whole groups of four, then the rest one by one.
struct FourSums {
  static float Dot(const float* a, const float* b, int n, float start) {
    float s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    int j = 0;
    for (; j + 4 <= n; j += 4) {
      s0 += a[j] * b[j];
      s1 += a[j + 1] * b[j + 1];
      s2 += a[j + 2] * b[j + 2];
      s3 += a[j + 3] * b[j + 3];
    }
    float total = start + (s0 + s1) + (s2 + s3);
    for (; j < n; ++j) total += a[j] * b[j];
    return total;
  }
  // The same over a ⊙ c.
  static float Dot3(const float* a, const float* b, const float* c, int n, float start) {
    float total = start;
    int j = 0;
    float s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    for (; j + 4 <= n; j += 4) {
      s0 += a[j] * b[j] * c[j];
      s1 += a[j + 1] * b[j + 1] * c[j + 1];
      s2 += a[j + 2] * b[j + 2] * c[j + 2];
      s3 += a[j + 3] * b[j + 3] * c[j + 3];
    }
    total += (s0 + s1) + (s2 + s3);
    for (; j < n; ++j) total += a[j] * b[j] * c[j];
    return total;
  }
};

template <typename Sums>
void Dense(const float* w, const float* b, const float* x, int units, int n, float* y) {
  for (int i = 0; i < units; ++i) y[i] = Sums::Dot(w + static_cast<long>(i) * n, x, n, b[i]);
}

template <typename Sums>
void RnnGate(const float* w, const float* u, const float* b, const float* x, const float* h, int units, int n,
             float* out) {
  for (int i = 0; i < units; ++i) {
    const float input = Sums::Dot(w + static_cast<long>(i) * n, x, n, b[i]);
    out[i] = Sums::Dot(u + static_cast<long>(i) * units, h, units, input);
  }
}

template <typename Sums>
void GruOutput(const float* w, const float* u, const float* b, const float* x, const float* h, const float* r,
               const float* z, int units, int n, float* out, float (*act)(float)) {
  for (int i = 0; i < units; ++i) {
    const float input = Sums::Dot(w + static_cast<long>(i) * n, x, n, b[i]);
    const float m = Sums::Dot3(u + static_cast<long>(i) * units, h, r, units, input);
    out[i] = act(m) * (1 - z[i]) + h[i] * z[i];
  }
}

}  // namespace
}  // namespace orvane
