#pragma once

#include "compute/orvane/base/handle.h"
#include "compute/orvane/transforms/any_length_fft.h"

// Linear prediction of order 16 on the spectra of a 640-point transform. A predictor is a[0..16] with a[0] = 1.
struct LpcAnalysisContext {
  static constexpr int kOrder = 16;
  static constexpr int kTransform = 640;
  static constexpr int kBins = kTransform / 2 + 1;
  static constexpr int kEnvelopeBins = 512;

  orvane::Handle<AnyLengthFft, MISTRA_orvane_kft_close> transform{MISTRA_orvane_kft_open(kTransform)};
};

// The dot product; with `forward` 0, x is read backwards from x[0].
double MISTRA_einsum(const double* x, int forward, const double* y, int n);
// From the autocorrelation r[0..16], or from a power spectrum. Both return, and store, log10 of the prediction error.
double MISTRA_levinson_durbin(const double* r, double* a, double* error);
double MISTRA_calc_lpc_gain_lsf(LpcAnalysisContext* context, const double* power, double* a, double* error);
// Writes kEnvelopeBins values of 1 / |A|^2 in dB, and the kBins real and then the kBins imaginary parts of A.
void MISTRA_calc_psd_res(LpcAnalysisContext* context, const double* a, double* envelope_db, float* spectrum);
