#pragma once

#include <cstdint>

// The pop remover of one channel: the recurrent suppressor's analysis and network on an 8 kHz view of each 20 ms
// block, which yields a gain for each of the 129 bins of that view but writes no sound. The pop stage reads the gains
// while pops are confirmed, and asks two questions of the last analysed frame. A block whose energy is below that of
// digital silence leaves everything as it was.
struct lite_gru_popremover_t;

// Rates of 8, 16 and 32 kHz; null for another, or for a model file that does not load or fit.
lite_gru_popremover_t* MISTRA_orvane_lite_gru_popremover_open(int sample_rate, const char* model_path);
void MISTRA_orvane_lite_gru_popremover_close(lite_gru_popremover_t* remover);
// One 20 ms block of `count` samples at the remover's rate. Only a silent block is copied to `out`, when given.
void MISTRA_orvane_lite_gru_popremover_run(lite_gru_popremover_t* remover, const int16_t* in, int count, int16_t* out);
// 129 gains, the last of them 0; null for a null remover.
const float* MISTRA_orvane_popremover_get_gain(lite_gru_popremover_t* remover);
// Whether the last frame from 156 to 656 Hz looks like a false alarm to clear, or like a pop to count.
int MISTRA_orvane_popremover_forReducingFAR(lite_gru_popremover_t* remover);
int MISTRA_orvane_popremover_forPopTimes(lite_gru_popremover_t* remover);
