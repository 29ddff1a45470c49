/*
 * Computes real, complex, cosine and sine transforms by way of a real and a complex FFT. The
 * functions without a handle use plans kept per thread and size, and overwrite their input. The
 * cosine and sine ones copy their values into a longer, zeroed buffer, transform that and read the
 * wanted bins back. The handle functions use a plan that lives from open to close.
 */
#include "compute/orvane/transforms/radix4.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "compute/orvane/transforms/plans.h"

namespace {

using orvane::ThreadPlan;

// The range check runs first, so zero and negative sizes do not reach the cast to unsigned.
bool IsPowerOfTwo(int n) { return orvane::IsTransformSize(n) && std::has_single_bit(static_cast<unsigned>(n)); }

void Conjugate(ComplexFloat* points, int count) { std::transform(points, points + count, points, MISTRA_conj_c); }

// Every cosine and sine transform is part of a longer real transform whose other samples are zero.
class PaddedTransform {
 public:
  explicit PaddedTransform(int size) : plan_(size), data_(size + 2) {}

  // Transforms `count` values set at first, first + step, and so on.
  static PaddedTransform& Of(int size, const float* values, int count, int first, int step) {
    // The buffer belongs to the thread and the size, so the returned reference holds these sums
    // only until the next call of that size on the thread.
    auto& transform = ThreadPlan<PaddedTransform>(size);
    std::vector<float>& data = transform.data_;
    // The last call left its spectrum here, which would otherwise remain between and after the new
    // values.
    std::ranges::fill(data, 0.0f);
    for (int j = 0; j < count; ++j) data[first + step * j] = values[j];
    transform.plan_.Forward(data.data(), data.data());
    return transform;
  }

  float CosineSum(int k) const { return data_[2 * k]; }
  // The forward exponent is negative, so the imaginary part is minus the sum of sines.
  float SineSum(int k) const { return -data_[2 * k + 1]; }

 private:
  fft::RealFft plan_;
  std::vector<float> data_;
};

}  // namespace

void MISTRA_rdft(int n, int sign, float* a) {
  auto& plan = ThreadPlan<fft::RealFft>(n);
  if (sign >= 0) {
    plan.ForwardPacked(a, a);
  } else {
    plan.InversePacked(a, a, 0.5f);
  }
}

void MISTRA_WebRtc_rdft(size_t n, int sign, float* a) { MISTRA_rdft(static_cast<int>(n), sign, a); }

void MISTRA_cdft(int n, int sign, float* a) {
  // n counts floats, hence n/2 points. A positive exponent is the inverse direction of the plan.
  auto& plan = ThreadPlan<fft::ComplexFft>(n / 2);
  if (sign >= 0) {
    plan.Inverse(a, a);
  } else {
    plan.Forward(a, a);
  }
}

void MISTRA_ddct(int n, int sign, float* a) {
  if (sign >= 0) {
    const auto& sums = PaddedTransform::Of(4 * n, a, n, 0, 1);
    // Bin 2k + 1 of 4n points has the angle 2 pi j (2k + 1) / 4n = pi j (k + 1/2) / n. With n = 4,
    // a[1] comes from bin 3 of 16.
    for (int k = 0; k < n; ++k) a[k] = sums.CosineSum(2 * k + 1);
  } else {
    // The half is now on the input side, so value j goes to sample 2j + 1 and result k is simply
    // bin k.
    const auto& sums = PaddedTransform::Of(4 * n, a, n, 1, 2);
    for (int k = 0; k < n; ++k) a[k] = sums.CosineSum(k);
  }
}

void MISTRA_ddst(int n, int sign, float* a) {
  if (sign >= 0) {
    // Entry n arrives in a[0]; the rotation moves it to the end, so that the values stand in the
    // order 1 to n.
    std::rotate(a, a + 1, a + n);
    const auto& sums = PaddedTransform::Of(4 * n, a, n, 1, 1);
    for (int k = 0; k < n; ++k) a[k] = sums.SineSum(2 * k + 1);
  } else {
    const auto& sums = PaddedTransform::Of(4 * n, a, n, 1, 2);
    // The remainder puts result n back into a[0].
    for (int k = 1; k <= n; ++k) a[k % n] = sums.SineSum(k);
  }
}

void MISTRA_dfct(int n, float* a) {
  const auto& sums = PaddedTransform::Of(2 * n, a, n + 1, 0, 1);
  for (int k = 0; k <= n; ++k) a[k] = sums.CosineSum(k);
}

void MISTRA_dfst(int n, float* a) {
  // The sine of term 0 is zero, so a[0] is not read.
  const auto& sums = PaddedTransform::Of(2 * n, a + 1, n - 1, 1, 1);
  a[0] = 0;
  for (int k = 1; k < n; ++k) a[k] = sums.SineSum(k);
}

fft::RealFft* MISTRA_orvane_fft_open(int n) { return IsPowerOfTwo(n) ? new fft::RealFft(n) : nullptr; }

void MISTRA_orvane_fft(fft::RealFft* handle, const float* samples, ComplexFloat* bins) {
  handle->Forward(samples, reinterpret_cast<float*>(bins));
}

void MISTRA_orvane_ifft(fft::RealFft* handle, const ComplexFloat* bins, float* samples) {
  handle->Inverse(reinterpret_cast<const float*>(bins), samples, 1.0f / handle->size());
}

void MISTRA_orvane_fft_close(fft::RealFft* handle) { delete handle; }

fft::ComplexFft* MISTRA_orvane_cdft_open(int points) {
  return IsPowerOfTwo(points) ? new fft::ComplexFft(points) : nullptr;
}

void MISTRA_orvane_cdft_fft(fft::ComplexFft* handle, ComplexFloat* points) {
  // The inverse conjugates last because this conjugates first; undoing the pair needs the steps in
  // reverse order.
  Conjugate(points, handle->size());
  auto* values = reinterpret_cast<float*>(points);
  handle->Forward(values, values);
}

void MISTRA_orvane_cdft_ifft(fft::ComplexFft* handle, ComplexFloat* points) {
  auto* values = reinterpret_cast<float*>(points);
  handle->Inverse(values, values, 1.0f / handle->size());
  Conjugate(points, handle->size());
}

void MISTRA_orvane_cdft_close(fft::ComplexFft* handle) { delete handle; }
