#pragma once

#include <cstdint>

#include "compute/orvane/engine/commands.h"

// A fixed-point compressor that lifts quiet speech by up to 25 dB and holds loud speech just below full scale.
struct DspAgc;

// Null for a rate below 800 Hz or without channels.
DspAgc* MISTRA_dsp_agc_open(int sample_rate, int channels);
void MISTRA_dsp_agc_close(DspAgc* agc);
// One interleaved block of 20 ms, in place. `count` covers all channels; a shorter block is left as it is.
void MISTRA_dsp_agc_run(DspAgc* agc, int16_t* block, int count);
// All values are floats: kSetMaxGainDb, kSetMinGainDb, kSetCompressionRatio and their getters, kGetGainDb, and
// kSetSpeechProbability with ONE VALUE PER CHANNEL. Returns 0, or -1 for null and for other commands.
int MISTRA_dsp_agc_ctrl(DspAgc* agc, int command, void* argument);
