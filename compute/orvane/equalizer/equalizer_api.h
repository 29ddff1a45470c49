#pragma once

// The handle interface of the ten-band equaliser. Each function returns 0, or -1 for a null handle.

struct ApeqXbandState;

namespace orvane {

// What follows the bands. Any other value selects the compressor.
enum EqualizerVariant { kBandsOnly = 0, kWithCompressor = 1, kWithLimiter = 2 };

// Moves each of ten bands that lies at or above half the sample rate to a valid frequency, and makes it flat.
void FlattenBandsAboveNyquist(float* frequencies, float* gains_db, int sample_rate);

}  // namespace orvane

int MISTRA_libApeqXbandCreate(ApeqXbandState** handle);
// Accepts null.
int MISTRA_libApeqXbandFree(ApeqXbandState* state);
int MISTRA_libApeqXbandReset(ApeqXbandState* state);
// Ten frequencies, ten qualities and eleven gains, of which the last is the main gain. The caller's arrays pass through
// FlattenBandsAboveNyquist. Settings out of range give -1 and the old ones stay.
int MISTRA_libApeqXbandParser(ApeqXbandState* state, float* frequencies, const float* qualities, float* gains_db,
                              int sample_rate, int preset, int variant);
int MISTRA_libApeqXbandProc(ApeqXbandState* state, float* samples, int count);
