#pragma once

#include <cstddef>

#include "compute/orvane/math/complex_math.h"

namespace fft {
class ComplexFft;
class RealFft;
}  // namespace fft

// Transforms of power-of-two sizes.

// In place and unscaled. `sign` counts as positive from 0 up.

// Positive: to the layout of packed_fft.h. Negative: back from it, giving n/2 times the signal.
void MISTRA_rdft(int n, int sign, float* a);
void MISTRA_WebRtc_rdft(size_t n, int sign, float* a);
// n/2 complex points; `sign` is that of the exponent.
void MISTRA_cdft(int n, int sign, float* a);
// Positive: the sum of a[j] cos(pi j (k + 1/2) / n). Negative: of a[j] cos(pi (j + 1/2) k / n).
void MISTRA_ddct(int n, int sign, float* a);
// The same with sines, where the index without the half runs from 1 to n and entry n is kept in a[0].
void MISTRA_ddst(int n, int sign, float* a);
// The sum of a[j] cos(pi j k / n), over n + 1 values.
void MISTRA_dfct(int n, float* a);
// The sum of a[j] sin(pi j k / n); a[0] becomes 0.
void MISTRA_dfst(int n, float* a);

// n real samples to and from n/2 + 1 bins; the inverse restores the signal.
fft::RealFft* MISTRA_orvane_fft_open(int n);
void MISTRA_orvane_fft(fft::RealFft* handle, const float* samples, ComplexFloat* bins);
void MISTRA_orvane_ifft(fft::RealFft* handle, const ComplexFloat* bins, float* samples);
void MISTRA_orvane_fft_close(fft::RealFft* handle);

// The forward transform of the conjugated points, which for a real signal is the usual one; the inverse undoes it.
fft::ComplexFft* MISTRA_orvane_cdft_open(int points);
void MISTRA_orvane_cdft_fft(fft::ComplexFft* handle, ComplexFloat* points);
void MISTRA_orvane_cdft_ifft(fft::ComplexFft* handle, ComplexFloat* points);
void MISTRA_orvane_cdft_close(fft::ComplexFft* handle);
