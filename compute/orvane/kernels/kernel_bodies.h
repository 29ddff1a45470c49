#pragma once

#include <cstring>

// The float kernels, written once over a lane type: float, or a vector of floats. Everything has internal linkage, so
// that a body compiled for AVX can never stand in for the plain one.
namespace orvane {
namespace {

using Float4 = float __attribute__((vector_size(16)));
using Float8 = float __attribute__((vector_size(32)));

template <typename Lanes>
constexpr int kLaneCount = sizeof(Lanes) / sizeof(float);

template <typename Lanes>
Lanes Load(const float* from) {
  Lanes lanes;
  std::memcpy(&lanes, from, sizeof lanes);
  return lanes;
}

template <typename Lanes>
void AddTo(float* to, Lanes lanes) {
  lanes = Load<Lanes>(to) + lanes;
  std::memcpy(to, &lanes, sizeof lanes);
}

// The products of the whole vectors among n elements, the lanes folded in order.
template <typename Lanes>
float SumWholeVectors(const float* a, const float* b, int n) {
  Lanes sums{};
  for (int i = 0; i + kLaneCount<Lanes> <= n; i += kLaneCount<Lanes>) sums += Load<Lanes>(a + i) * Load<Lanes>(b + i);
  float total = sums[0];
#pragma GCC unroll 8
  for (int lane = 1; lane < kLaneCount<Lanes>; ++lane) total += sums[lane];
  return total;
}

inline float AddProducts(float total, const float* a, const float* b, int begin, int end) {
  for (int i = begin; i < end; ++i) total += a[i] * b[i];
  return total;
}

template <typename Lanes>
float Energy(const float* x, int n) {
  return AddProducts(SumWholeVectors<Lanes>(x, x, n), x, x, n - n % kLaneCount<Lanes>, n);
}

template <typename Lanes>
float DotProduct(const float* a, const float* b, int n) {
  return SumWholeVectors<Lanes>(a, b, n) + AddProducts(0, a, b, n - n % kLaneCount<Lanes>, n);
}

// Calls step(lane type, bin) for whole vectors, then for the bins left over.
template <typename Lanes, typename Step>
void ForEachBin(int n, Step step) {
  int bin = 0;
  for (; bin + kLaneCount<Lanes> <= n; bin += kLaneCount<Lanes>) step(Lanes{}, bin);
  for (; bin < n; ++bin) step(float{}, bin);
}

template <typename Lanes>
void ComplexFilter(const float* x, const float* h, int count, int n, float* y) {
  for (int partition = 0; partition < count && n > 0; ++partition, x += 2 * n, h += 2 * n) {
    ForEachBin<Lanes>(n, [=]<typename L>(L, int bin) {
      const L x_re = Load<L>(x + bin), x_im = Load<L>(x + n + bin);
      const L h_re = Load<L>(h + bin), h_im = Load<L>(h + n + bin);
      AddTo(y + bin, x_re * h_re - x_im * h_im);
      AddTo(y + n + bin, x_re * h_im + x_im * h_re);
    });
  }
}

template <typename Lanes>
void ConjugateUpdate(const float* x, const float* error, float* weights, const float* bin_step,
                     const float* partition_step, int count, int n) {
  for (int partition = count - 1; partition >= 0 && n > 0; --partition) {
    const float* source = x + (partition + 1) * 2 * n;
    float* weight = weights + partition * 2 * n;
    const float step = partition_step[partition];
    ForEachBin<Lanes>(n, [=]<typename L>(L, int bin) {
      const L x_re = Load<L>(source + bin), x_im = Load<L>(source + n + bin);
      const L e_re = Load<L>(error + bin), e_im = Load<L>(error + n + bin);
      const L gain = step * Load<L>(bin_step + bin);
      AddTo(weight + bin, gain * (x_re * e_re + x_im * e_im));
      AddTo(weight + n + bin, gain * (x_re * e_im - x_im * e_re));
    });
  }
}

}  // namespace
}  // namespace orvane
