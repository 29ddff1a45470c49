#pragma once

#include <cstdint>

// Follows the level of the capture's background noise, except while the playout or the capture is loud.
struct background_noise_t;

background_noise_t* MISTRA_orvane_background_noise_open(int sample_rate, int channels);
void MISTRA_orvane_background_noise_close(background_noise_t* meter);
// One interleaved block of 20 ms. Returns dB below full scale, and -90 while there is no plausible estimate, as in the
// 600 ms after digital silence.
float MISTRA_orvane_background_noise_run(background_noise_t* meter, const int16_t* samples, int count, float played_db,
                                         float captured_db);
