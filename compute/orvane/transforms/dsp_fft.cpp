/*
 * Wraps the real FFT in two ways: behind a handle of a chosen size, and as a fixed 128-point pair
 * that needs no handle. The handle's transforms and the helpers after them work on interleaved
 * bins, while the 128-point pair scales its input into the output and transforms it there in the
 * packed layout. That pair keeps one plan per thread, so its init readies only the calling thread;
 * another thread makes its own on first use.
 */
#include "compute/orvane/transforms/dsp_fft.h"

#include <utility>

#include "compute/orvane/transforms/plans.h"

namespace {

constexpr int kEchoBlock = 128;

fft::RealFft& EchoPlan() { return orvane::ThreadPlan<fft::RealFft>(kEchoBlock); }

}  // namespace

DspFft* MISTRA_dsp_fft_open(int n) { return orvane::IsTransformSize(n) ? new DspFft(n) : nullptr; }

int MISTRA_dsp_fft_close(DspFft** handle) {
  if (!handle || !*handle) return -1;
  // Nulls the caller's pointer along with the delete, so a second close returns -1 instead of
  // deleting twice.
  delete std::exchange(*handle, nullptr);
  return 0;
}

int MISTRA_dsp_fft_forward(DspFft* handle, const float* samples, float* spectrum) {
  if (!handle) return -1;
  handle->Forward(samples, spectrum);
  return 0;
}

int MISTRA_dsp_fft_backward(DspFft* handle, const float* spectrum, float* samples) {
  if (!handle) return -1;
  handle->Inverse(spectrum, samples, 1.0f / handle->size());
  return 0;
}

void MISTRA_dsp_fft_PowerSpectrum(const float* spectrum, float* power, int n) {
  for (int k = 0; k <= n / 2; ++k) {
    power[k] = spectrum[2 * k] * spectrum[2 * k] + spectrum[2 * k + 1] * spectrum[2 * k + 1];
  }
}

void MISTRA_dsp_FFToutToXk(float* re, float* im, const float* spectrum, int n) {
  for (int k = 0; k <= n / 2; ++k) {
    re[k] = spectrum[2 * k];
    im[k] = spectrum[2 * k + 1];
  }
}

void MISTRA_dsp_FFToutToXkN(float* re, float* im, const float* spectrum, int n) {
  if (n < 1) return;
  MISTRA_dsp_FFToutToXk(re, im, spectrum, n);
  im[0] = 0;
  // Only an even size has a bin at n/2 that is its own mirror. For n = 5, bin 2 is an ordinary
  // one, copied to bin 3 with its imaginary sign turned.
  if (n % 2 == 0) im[n / 2] = 0;
  orvane::MirrorSpectrum(re, im, n);
}

void MISTRA_fft_scale(const float* in, float* out, int count, float factor) {
  for (int i = 0; i < count; ++i) out[i] = in[i] * factor;
}

int16_t MISTRA_aec_fft_init(int size) {
  if (size != kEchoBlock) return -1;
  MISTRA_orvane_aec_rdft_init();
  return 0;
}

int16_t MISTRA_aec_fft(const float* in, float* out, int size) {
  if (size != kEchoBlock) return -1;
  MISTRA_fft_scale(in, out, kEchoBlock, 1.0f / kEchoBlock);
  MISTRA_orvane_aec_rdft_forward_128(out);
  return 0;
}

int16_t MISTRA_aec_ifft(const float* in, float* out, int size) {
  if (size != kEchoBlock) return -1;
  // The bare pair gives 64 times the signal and the forward call divided by 128, so 64 * 2 / 128 =
  // 1.
  MISTRA_fft_scale(in, out, kEchoBlock, 2);
  MISTRA_orvane_aec_rdft_inverse_128(out);
  return 0;
}

void MISTRA_orvane_aec_rdft_init() { EchoPlan(); }
void MISTRA_orvane_aec_rdft_forward_128(float* data) { EchoPlan().ForwardPacked(data, data); }
void MISTRA_orvane_aec_rdft_inverse_128(float* data) { EchoPlan().InversePacked(data, data, 0.5f); }
