#pragma once

#include <cstdint>

// The speech engine's resampler for one channel: the fixed-ratio one where it can serve the rates, else the sinc one.

struct OrvaneResampler;

// The fixed-ratio resampler takes output rates that are multiples of 100, and then gives null outside 8 to 192 kHz.
OrvaneResampler* MISTRA_orvane_resample_open(int in_rate, int out_rate);
void MISTRA_orvane_resample_close(OrvaneResampler* resampler);

// Writes count * out_rate / in_rate samples, rounded down; blocks join without a seam when that is a whole number.
void MISTRA_orvane_resample_run(OrvaneResampler* resampler, const int16_t* in, int count, int16_t* out);
