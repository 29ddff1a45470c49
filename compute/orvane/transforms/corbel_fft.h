#pragma once

#include <optional>
#include <vector>

#include "compute/fft/fft.h"

// Transforms in double precision, and the real FFT in the mirrored layout: n floats with Re X[k] at k, from 0 to n/2,
// and Im X[k] at n - k. Sizes are powers of two, except for MISTRA_dft.

// Direction 1 is forward and -1 the inverse, which restores the signal. The first is the direct sum.
void MISTRA_dft(const double* in_re, const double* in_im, double* out_re, double* out_im, int n, int direction);
void MISTRA_corbelfft(double* re, double* im, int n, int direction);

// In place. The forward transform is unscaled and the inverse restores the signal.
void MISTRA_corbelrfft(float* x, int n);
void MISTRA_corbelirfft(float* x, int n);
// Turns every cosine into a sine, and removes the DC and Nyquist parts.
void MISTRA_corbelhilbtf(float* x, int n);

// The same pair with its tables made ahead. A run of another size than the table's does nothing.
struct MirroredFftTable {
  std::optional<fft::RealFft> plan;
  std::vector<float> bins;
};

void MISTRA_rfftCalcu_API(MirroredFftTable* table, int n);
void MISTRA_rfftRun_API(MirroredFftTable* table, float* x, int n);
void MISTRA_irfftCalcu_API(MirroredFftTable* table, int n);
void MISTRA_irfftRun_API(MirroredFftTable* table, float* x, int n);

// From the mirrored layout to n/2 + 1 split bins, to all n, and back from the former.
void MISTRA_rfftouttoXk_N2(float* re, float* im, const float* x, int n);
void MISTRA_rfftouttoXk(float* re, float* im, const float* x, int n);
void MISTRA_Xk_N2toirfftin(float* x, const float* re, const float* im, int n);

// The product of two spectra in the mirrored layout, and in the layout of packed_fft.h.
void MISTRA_rfftmut(float* out, const float* a, const float* b, int n);
void MISTRA_rfftmut2(float* out, const float* a, const float* b, int n);
