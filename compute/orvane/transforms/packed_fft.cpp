/*
 * Runs a real FFT through a caller's record and converts its packed result to power or to split
 * bins. Init must come first, since a run goes ahead only if the record holds a plan of exactly
 * its size. The converters take no record and work from the array alone.
 */
#include "compute/orvane/transforms/packed_fft.h"

#include "compute/orvane/transforms/plans.h"

namespace {

bool Serves(const RealFftState* state, int n) { return state->plan && state->plan->size() == n; }

}  // namespace

int MISTRA_ORVANE_RealFFT_Init(RealFftState* state, int n) {
  if (!orvane::IsTransformSize(n) || n % 2 != 0) return -1;
  // Replaces an earlier plan, so a record can be set up again for another size; a refused size
  // leaves the earlier plan in place.
  state->plan.emplace(n);
  return 0;
}

int MISTRA_ORVANE_RealFFT_Run(RealFftState* state, const float* samples, float* packed, int n) {
  if (!Serves(state, n)) return -1;
  state->plan->ForwardPacked(samples, packed);
  return 0;
}

int MISTRA_ORVANE_RealFFT_Run2(RealFftState* state, float* data, int n) {
  return MISTRA_ORVANE_RealFFT_Run(state, data, data, n);
}

int MISTRA_ORVANE_InverseRealFFT_Run(RealFftState* state, const float* packed, float* samples, int n) {
  if (!Serves(state, n)) return -1;
  state->plan->InversePacked(packed, samples, 1.0f / n);
  return 0;
}

int MISTRA_ORVANE_InverseRealFFT_Run2(RealFftState* state, float* data, int n) {
  return MISTRA_ORVANE_InverseRealFFT_Run(state, data, data, n);
}

int MISTRA_ORVANE_FFTPowerSpectrum(const float* packed, int, float* power, int bins) {
  // The first two floats are the real bins 0 and n/2, so each is squared alone and they go to the
  // two ends: for n = 8, packed[1] lands in power[4].
  power[0] = packed[0] * packed[0];
  power[bins - 1] = packed[1] * packed[1];
  for (int k = 1; k < bins - 1; ++k) power[k] = packed[2 * k] * packed[2 * k] + packed[2 * k + 1] * packed[2 * k + 1];
  return 0;
}

int MISTRA_ORVANE_FFToutToXk(float* re, float* im, const float* packed, int n) {
  re[0] = packed[0];
  re[n / 2] = packed[1];
  im[0] = im[n / 2] = 0;
  for (int k = 1; k < n / 2; ++k) {
    re[k] = packed[2 * k];
    im[k] = packed[2 * k + 1];
  }
  return 0;
}

int MISTRA_ORVANE_XkToFFTout(float* packed, const float* re, const float* im, int n) {
  packed[0] = re[0];
  packed[1] = re[n / 2];
  for (int k = 1; k < n / 2; ++k) {
    packed[2 * k] = re[k];
    packed[2 * k + 1] = im[k];
  }
  return 0;
}

int MISTRA_ORVANE_FFToutToXkN(float* re, float* im, const float* packed, int n) {
  MISTRA_ORVANE_FFToutToXk(re, im, packed, n);
  // Must come before the mirroring, which derives the upper half's signs from these bins.
  for (int k = 1; k < n / 2; ++k) im[k] = -im[k];
  orvane::MirrorSpectrum(re, im, n);
  return 0;
}
