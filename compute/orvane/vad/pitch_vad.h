#pragma once

#include <cstdint>

#include "compute/orvane/engine/commands.h"

// Tells voice from noise by sub-band energies, pitch and the spectral peak. It decides every 30 ms.
struct pitch_vad_state;

// `mode` runs from 0 to 3, the strictest; null for others and for a rate that cannot be converted to 16 kHz.
pitch_vad_state* MISTRA_orvane_pitch_vad_open(int rate, int mode);
void MISTRA_orvane_pitch_vad_close(pitch_vad_state* vad);
// Takes 10 ms of mono audio and returns the speech probability; -1 for null or another length.
float MISTRA_orvane_pitch_vad_run(pitch_vad_state* vad, const int16_t* samples, int count);
// The decision, held through short pauses; 1 for null.
int MISTRA_orvane_pitch_vad_get_vad_flag(const pitch_vad_state* vad);
// The flag rises once the probability has exceeded `threshold`, and the amplitude `amp_th`, for `onset_ms`, and falls
// after `offset_ms` without. The defaults are 400, 0, 0.1 and 100. Restarts the flag at 0.
void MISTRA_orvane_pitch_vad_set_paramters(pitch_vad_state* vad, float offset_ms, float onset_ms, float threshold,
                                           float amp_th);
// kSetVoiceOffsetMs to kSetAmplitudeThreshold, kGetPitchVadFlag and kGetPitchVadProbability. Returns 0, or -1 for null
// and for other commands.
int MISTRA_pitch_vad_ctrl(pitch_vad_state* vad, int command, void* argument);
