#pragma once

#include <cstdint>

// A windowed-sinc resampler for one channel, between any two rates. It delays by 24 samples of the lower rate.

struct SincResampler;

// Null for a rate below 1 and for a ratio that would need an enormous filter.
SincResampler* MISTRA_tsp_resample_open(int in_rate, int out_rate);
void MISTRA_tsp_resample_close(SincResampler* resampler);

// Writes count * out_rate / in_rate samples, rounded down; blocks join without a seam when that is a whole number.
// A null `in` stands for silence.
void MISTRA_tsp_resample_run(SincResampler* resampler, const int16_t* in, int count, int16_t* out);
