#pragma once

#include <cstdint>

namespace fft {
class RealFft;
}

// The speech engine's real FFT. A half spectrum is n/2 + 1 (real, imaginary) pairs; the forward transform is unscaled
// and the backward one restores the signal. Results are 0, or -1 for a null handle.

using DspFft = fft::RealFft;

DspFft* MISTRA_dsp_fft_open(int n);
// Clears the caller's handle.
int MISTRA_dsp_fft_close(DspFft** handle);
int MISTRA_dsp_fft_forward(DspFft* handle, const float* samples, float* spectrum);
int MISTRA_dsp_fft_backward(DspFft* handle, const float* spectrum, float* samples);

// These two write n/2 + 1 bins,
void MISTRA_dsp_fft_PowerSpectrum(const float* spectrum, float* power, int n);
void MISTRA_dsp_FFToutToXk(float* re, float* im, const float* spectrum, int n);
// and this one all n.
void MISTRA_dsp_FFToutToXkN(float* re, float* im, const float* spectrum, int n);

void MISTRA_fft_scale(const float* in, float* out, int count, float factor);

// The echo canceller's pair, in the packed layout of packed_fft.h: the forward transform is scaled by 1/128 and the
// inverse restores the signal. Any size but 128 gives -1. `out` may be `in`.
int16_t MISTRA_aec_fft_init(int size);
int16_t MISTRA_aec_fft(const float* in, float* out, int size);
int16_t MISTRA_aec_ifft(const float* in, float* out, int size);

// The same pair in place, unscaled: together they give 64 times the signal.
void MISTRA_orvane_aec_rdft_init();
void MISTRA_orvane_aec_rdft_forward_128(float* data);
void MISTRA_orvane_aec_rdft_inverse_128(float* data);
