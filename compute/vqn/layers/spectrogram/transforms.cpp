/*
 * Adapts the real and complex transforms of compute/fft to four families of functions. The init
 * functions create plans that the matching uninit functions delete; the calls between them
 * reinterpret icm_cpx arrays as float pairs and supply sign and scale. The planless fft builds its
 * core on each call, and fft2 is built on fft.
 */
#include "compute/vqn/layers/spectrogram/transforms.h"

#include <algorithm>
#include <vector>

namespace vqn {
namespace {

// A power of two shares no bit with its predecessor: 8 & 7 is 0, while 6 & 5 is 4. Zero would pass
// that test, hence n > 0; 1 is accepted.
bool IsPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

}  // namespace

kft_t* kiss_fft_init(int n) { return n < 1 ? nullptr : new kft_t(n); }

void kiss_fft_uninit(kft_t* plan) { delete plan; }

// The core's half spectrum is the bins as (real, imaginary) pairs, zero imaginary parts included.
void kiss_fft(kft_t* plan, const float* x, icm_cpx* out) { plan->core.Forward(x, reinterpret_cast<float*>(out)); }

void kiss_ifft(kft_t* plan, const icm_cpx* in, float* out) {
  // The factor 1/n makes the inverse undo the unscaled forward transform.
  plan->core.Inverse(reinterpret_cast<const float*>(in), out, 1.0f / plan->n);
}

void kiss_fft2(kft_t* plan, const float* x, float* out) { plan->core.ForwardHalfComplex(x, out); }

void kiss_ifft2(kft_t* plan, const float* in, float* out) { plan->core.InverseHalfComplex(in, out, 1.0f / plan->n); }

fft_t* icm_fft_init(int n) { return n >= 2 && IsPowerOfTwo(n) ? new fft_t(n) : nullptr; }

void icm_fft_uninit(fft_t* plan) { delete plan; }

void icm_fft(fft_t* plan, const float* x, icm_cpx* out) { plan->core.Forward(x, reinterpret_cast<float*>(out)); }

void icm_ifft(fft_t* plan, const icm_cpx* in, float* out) {
  plan->core.Inverse(reinterpret_cast<const float*>(in), out, 1.0f / plan->n);
}

cdft_t* icm_cdft_init(int n) { return IsPowerOfTwo(n) ? new cdft_t(n) : nullptr; }

void icm_cdft_uninit(cdft_t* plan) { delete plan; }

void icm_cdft_fft(cdft_t* plan, icm_cpx* z) {
  // Conjugating before the forward transform is undone by the conjugation after the inverse in
  // icm_cdft_ifft, so the pair returns the original z.
  for (int k = 0; k < plan->n; ++k) z[k].i = -z[k].i;
  float* values = reinterpret_cast<float*>(z);
  plan->core.Forward(values, values);
}

void icm_cdft_ifft(cdft_t* plan, icm_cpx* z) {
  float* values = reinterpret_cast<float*>(z);
  plan->core.Inverse(values, values, 1.0f / plan->n);
  for (int k = 0; k < plan->n; ++k) z[k].i = -z[k].i;
}

int fft(int n, const icm_cpx* in, icm_cpx* out) {
  int size = n < 0 ? -n : n;
  if (!IsPowerOfTwo(size)) return 0;
  // A name before :: is looked up only among namespaces and types, so this function does not hide
  // the fft namespace.
  fft::ComplexFft core(size);
  auto* to = reinterpret_cast<float*>(out);
  const auto* from = reinterpret_cast<const float*>(in);
  if (n > 0)
    core.Forward(from, to);
  else
    core.Inverse(from, to, 1.0f / size);
  return 0;
}

int fft2(int n, icm_cpx* const* rows_in, icm_cpx* const* rows_out, int rows, int row_pass) {
  if (!IsPowerOfTwo(n) || rows <= 0) return 0;
  if (row_pass) {
    for (int r = 0; r < rows; ++r) fft(n, rows_in[r], rows_out[r]);
    return 0;
  }
  rows = std::min(rows, n);
  std::vector<icm_cpx> column(n), spectrum(n);
  for (int c = 0; c < n; ++c) {
    std::fill(column.begin(), column.end(), icm_cpx{0, 0});
    // With n = 8 and rows = 3, five zeros follow the three samples, and only the first three of
    // the eight results are written back.
    for (int r = 0; r < rows; ++r) column[r] = rows_in[r][c];
    fft(n, column.data(), spectrum.data());
    for (int r = 0; r < rows; ++r) rows_out[r][c] = spectrum[r];
  }
  return 0;
}

}  // namespace vqn
