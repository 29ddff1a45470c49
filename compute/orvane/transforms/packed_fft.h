#pragma once

#include <optional>

#include "compute/fft/fft.h"

// The real FFT in the packed layout, n floats: Re X[0], Re X[n/2], then Re X[k] and minus Im X[k] for 0 < k < n/2.
// The forward transform is unscaled and the inverse restores the signal.

struct RealFftState {
  std::optional<fft::RealFft> plan;
};

// Gives -1 unless n is even and positive.
int MISTRA_ORVANE_RealFFT_Init(RealFftState* state, int n);

// These give -1 and write nothing when n is not the size of the record.
int MISTRA_ORVANE_RealFFT_Run(RealFftState* state, const float* samples, float* packed, int n);
int MISTRA_ORVANE_RealFFT_Run2(RealFftState* state, float* data, int n);
int MISTRA_ORVANE_InverseRealFFT_Run(RealFftState* state, const float* packed, float* samples, int n);
int MISTRA_ORVANE_InverseRealFFT_Run2(RealFftState* state, float* data, int n);

// `bins` is n/2 + 1.
int MISTRA_ORVANE_FFTPowerSpectrum(const float* packed, int unused, float* power, int bins);

// To and from n/2 + 1 split bins, which keep the packed layout's sign.
int MISTRA_ORVANE_FFToutToXk(float* re, float* im, const float* packed, int n);
int MISTRA_ORVANE_XkToFFTout(float* packed, const float* re, const float* im, int n);
// All n bins, with the usual sign.
int MISTRA_ORVANE_FFToutToXkN(float* re, float* im, const float* packed, int n);
