/*
 * Wraps the equaliser in a handle and turns loose arrays into a checked request. Parser first
 * flattens the bands that the rate cannot carry, then builds the request, has it parsed, and only
 * then changes the state. Reset discards the band settings, so Parser must run again before Proc.
 */
#include "compute/orvane/equalizer/equalizer_api.h"

#include <algorithm>
#include <cstdio>

#include "compute/orvane/equalizer/equalizer.h"

using namespace orvane;

void orvane::FlattenBandsAboveNyquist(float* frequencies, float* gains_db, int sample_rate) {
  for (int band = 0; band < kEqualizerBands && sample_rate > 0; ++band) {
    if (frequencies[band] < sample_rate / 2.0f) continue;
    // At 16000 Hz a band at 8000 moves to 8000 * 16000 / 48000 = 2667 Hz. Only a frequency below
    // 24000 ends up under half the rate; a higher one is left for the check to reject. The
    // caller's value is overwritten, so a later call at a higher rate does not get it back.
    frequencies[band] = frequencies[band] * sample_rate / kEqualizerReferenceRate;
    gains_db[band] = 0;
  }
}

int MISTRA_libApeqXbandCreate(ApeqXbandState** handle) {
  if (!handle) return -1;
  *handle = new ApeqXbandState;
  return 0;
}

int MISTRA_libApeqXbandFree(ApeqXbandState* state) {
  delete state;
  return 0;
}

int MISTRA_libApeqXbandReset(ApeqXbandState* state) { return state ? MISTRA_ApeqXbandInit(state) : -1; }

int MISTRA_libApeqXbandParser(ApeqXbandState* state, float* frequencies, const float* qualities, float* gains_db,
                              int sample_rate, int preset, int variant) {
  if (!state) return -1;
  FlattenBandsAboveNyquist(frequencies, gains_db, sample_rate);
  // At most one flag is set: variant 2 gives the limiter alone, 0 neither, and 1 or 7 the
  // compressor alone.
  ApeqXbandInterface request{.presetType = preset,
                             .sampleRate = sample_rate,
                             .outputGainDb = gains_db[kEqualizerBands],
                             .iFlagLimiter = variant == kWithLimiter,
                             .iFlagDrc = variant != kBandsOnly && variant != kWithLimiter};
  std::copy_n(frequencies, kEqualizerBands, request.bandFrequency.begin());
  std::copy_n(gains_db, kEqualizerBands, request.bandGainDb.begin());
  std::copy_n(qualities, kEqualizerBands, request.bandQ.begin());

  ApeqXbandParam param;
  // Parsing into a local record keeps the running state intact on failure.
  if (MISTRA_ApeqXbandIfParser(&param, &request) != 0) {
    std::puts("Apeq XbandParser Interface Parser Failed");
    return -1;
  }
  return MISTRA_ApeqXbandSet(state, &param);
}

int MISTRA_libApeqXbandProc(ApeqXbandState* state, float* samples, int count) {
  return state ? MISTRA_ApeqXbandFbProc(samples, samples, count, state) : -1;
}
