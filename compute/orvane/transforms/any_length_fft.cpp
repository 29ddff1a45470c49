/*
 * Wraps one real FFT plan in two interfaces: a bare pair that works in place without scaling, and
 * an owned handle whose inverses divide by n. The handle also keeps a buffer for the half-complex
 * copy of its last spectrum.
 */
#include "compute/orvane/transforms/any_length_fft.h"

#include <algorithm>
#include <vector>

#include "compute/orvane/transforms/plans.h"

void MISTRA_kiss_drft_init(DrftPlan* plan, int n) {
  // Clearing first means that a refused length leaves no plan, rather than the previous one.
  plan->transform.reset();
  if (orvane::IsTransformSize(n)) plan->transform.emplace(n);
}

void MISTRA_kiss_drft_forward(DrftPlan* plan, float* data) {
  if (plan->transform) plan->transform->ForwardHalfComplex(data, data);
}

void MISTRA_kiss_drft_backward(DrftPlan* plan, float* data) {
  if (plan->transform) plan->transform->InverseHalfComplex(data, data);
}

struct AnyLengthFft {
  fft::RealFft plan;
  std::vector<float> half_complex;
};

AnyLengthFft* MISTRA_orvane_kft_open(int n) {
  return orvane::IsTransformSize(n) ? new AnyLengthFft{fft::RealFft(n), std::vector<float>(n)} : nullptr;
}

void MISTRA_orvane_kft_close(AnyLengthFft* handle) { delete handle; }

const float* MISTRA_orvane_kft(AnyLengthFft* handle, const float* samples, ComplexFloat* bins) {
  auto* values = reinterpret_cast<float*>(bins);
  handle->plan.Forward(samples, values);
  float* half_complex = handle->half_complex.data();
  half_complex[0] = values[0];
  // Skips Im X[0] and copies n - 1 floats. For n = 4 these are Re X[1], Im X[1] and Re X[2], and
  // for n = 5 both parts of bins 1 and 2.
  std::copy_n(values + 2, handle->plan.size() - 1, half_complex + 1);
  return half_complex;
}

void MISTRA_orvane_ikft(AnyLengthFft* handle, const ComplexFloat* bins, float* samples) {
  handle->plan.Inverse(reinterpret_cast<const float*>(bins), samples, 1.0f / handle->plan.size());
}

void MISTRA_orvane_kft2(AnyLengthFft* handle, const float* in, float* out) { handle->plan.ForwardHalfComplex(in, out); }

void MISTRA_orvane_ikft2(AnyLengthFft* handle, const float* in, float* out) {
  handle->plan.InverseHalfComplex(in, out, 1.0f / handle->plan.size());
}
