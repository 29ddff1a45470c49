#pragma once

#include <cstdint>

#include "compute/orvane/neural/model.h"

// The recurrent suppressors on the engine's own network runtime. Each runs one 20 ms hop per call: the GRU noise
// suppressor at 16 or 32 kHz, and at 16 kHz the microphone-off model (the same suppressor over 24 bands) and the
// howling remover, which mutes every bin whose gain is below 0.1. A hop whose energy is below that of digital silence
// passes through the two suppressors untouched and leaves their state as it was.
struct ns_gru_state;
struct howling_state;

// Null for another rate, or a model file that cannot be read or does not have the layout's sizes.
ns_gru_state* MISTRA_orvane_ns_gru_open(int sample_rate, const char* model_path);
ns_gru_state* MISTRA_orvane_lite_gru_micoff_open(int sample_rate, const char* model_path);
// `output` (one hop) may be null, or `input`. A count other than the hop is left alone.
void MISTRA_orvane_ns_gru_run(ns_gru_state* state, const int16_t* input, int count, int16_t* output);
// The gains of the last hop, one per bin; the top bin's is always 0.
const float* MISTRA_orvane_ns_gru_get_gain(ns_gru_state* state);
const float* MISTRA_orvane_ns_gru_calc_gain(ns_gru_state* state, const float* spectrum, int count);
// 400: the last network run in microseconds (uint64_t); 401: the number of gains (int). Else, or null, −1.
int MISTRA_orvane_ns_gru_ctrl(ns_gru_state* state, int command, void* out);
void MISTRA_orvane_ns_gru_close(ns_gru_state* state);
void MISTRA_orvane_lite_gru_micoff_close(ns_gru_state* state);

howling_state* MISTRA_orvane_lite_gru_howling_open(int sample_rate, const char* model_path);
// In place, one hop.
void MISTRA_orvane_lite_gru_howling_run(howling_state* state, int16_t* pcm, int count);
void MISTRA_orvane_lite_gru_howling_close(howling_state* state);
