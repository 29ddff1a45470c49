#pragma once

#include <cstdint>

#include "compute/orvane/base/log.h"
#include "compute/orvane/engine/commands.h"

// The speech engine: takes the played and the captured blocks of a call, and gives back the microphone without echo or
// steady noise, at an even level. A block is exactly 20 ms of interleaved samples, and its count covers all channels.
// Calls on one instance must not overlap; instances share nothing.
struct orvane_voip_t;

// Mono or stereo. 8, 16 and 32 kHz are processed as they are and other rates at 32 kHz. Null for a rate that is not a
// multiple of 50 Hz from 8 to 192 kHz. Echo cancellation and noise suppression start on, gain control off.
orvane_voip_t* MISTRA_orvane_voip_open(int sample_rate, unsigned channels);
void MISTRA_orvane_voip_close(orvane_voip_t* engine);

// In place. Returns 1 for speech and 0 for silence; -1, with the block untouched, for null or another length.
int MISTRA_orvane_voip_process_capture(orvane_voip_t* engine, int16_t* block, int count);
// The echo reference, in the capture format. One is expected for every captured block, also when nothing plays.
void MISTRA_orvane_voip_process_render(orvane_voip_t* engine, const int16_t* block, int count);

// See commands.h. Returns 0 for every known command, even when it refuses the value; -1 for others and for null.
int MISTRA_orvane_voip_ctrl(orvane_voip_t* engine, int command, void* argument);

// For when capture and playout have drifted apart.
void MISTRA_orvane_voip_aec_reset(orvane_voip_t* engine);
void MISTRA_orvane_voip_agc_reset(orvane_voip_t* engine);

const char* MISTRA_orvane_get_version();
// Process-wide. Returns 0.
int MISTRA_orvane_set_log_callback(OrvaneLogSink sink);
