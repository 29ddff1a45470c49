#pragma once

#include <cstdint>

// Keeps the captured speech at a steady level, advises on the microphone's volume, and, while the loudspeaker flag is
// set, tells when someone has been speaking for a while.
struct orvane_agc_t;

// Asked before each block. `params` are the volume and the boost's value, minimum, maximum and step. The two blocks are
// at 8 kHz: the capture in mono, and the capture without the neural gain. Anything but 0 skips the block.
using AgcParameterCallback = int(void* user, int* agc_mode, int* rnn_mode, float* capture_db, float* render_db,
                                 float* noise_db, int params[5], int16_t** capture8k, int16_t** pre_neural8k);

// Null unless mono or stereo at 8 to 48 kHz.
orvane_agc_t* MISTRA_orvane_agc_open(int rate, int channels);
// Writes the state file, if it has a path.
void MISTRA_orvane_agc_close(orvane_agc_t* agc);
void MISTRA_orvane_agc_reset(orvane_agc_t* agc);
// One interleaved block of 20 ms, in place. The first run, and the first after a change of mode, applies the gain
// limits.
void MISTRA_orvane_agc_run(orvane_agc_t* agc, int16_t* samples, int count);
// See engine/commands.h; kSetSpeechProbability takes a single float here. -1 for null and for unknown commands.
int MISTRA_orvane_agc_ctrl(orvane_agc_t* agc, int command, void* argument);

// 0 to 65535. It rises at once, and falls in a few halving steps with a rest between.
int MISTRA_orvane_agc_get_volume(const orvane_agc_t* agc);
// The last advice on the boost, once.
int MISTRA_orvane_agc_get_boost(orvane_agc_t* agc);
int MISTRA_orvane_agc_get_digital_pitch(const orvane_agc_t* agc);
