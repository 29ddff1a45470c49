#pragma once

#include <optional>

#include "compute/fft/fft.h"
#include "compute/orvane/math/complex_math.h"

// The real FFT of any length from 1. Forward transforms are unscaled and the inverses restore the signal.
// The half-complex order is n floats: Re X[0], then Re X[k] and Im X[k], and last, for an even n, Re X[n/2].

// The bare pair, in place in the half-complex order. Neither is scaled, so together they give n times the signal. After
// an init with an impossible length they do nothing.
struct DrftPlan {
  std::optional<fft::RealFft> transform;
};
void MISTRA_kiss_drft_init(DrftPlan* plan, int n);
void MISTRA_kiss_drft_forward(DrftPlan* plan, float* data);
void MISTRA_kiss_drft_backward(DrftPlan* plan, float* data);

struct AnyLengthFft;

AnyLengthFft* MISTRA_orvane_kft_open(int n);
void MISTRA_orvane_kft_close(AnyLengthFft* handle);

// To and from n/2 + 1 bins. The first also returns the half-complex order, valid until its next call.
const float* MISTRA_orvane_kft(AnyLengthFft* handle, const float* samples, ComplexFloat* bins);
void MISTRA_orvane_ikft(AnyLengthFft* handle, const ComplexFloat* bins, float* samples);

// To and from the half-complex order; `out` may be `in`.
void MISTRA_orvane_kft2(AnyLengthFft* handle, const float* in, float* out);
void MISTRA_orvane_ikft2(AnyLengthFft* handle, const float* in, float* out);
