#pragma once

#include <cstdint>

#include "compute/orvane/dynamics/dynamic_processor.h"

struct AgcState;

// The curves of the gain control's compressor. Flags are orvane::agc::ModeFlag.
void MISTRA_StaticCurvReset(StaticCurve* curve, int mode_flags);
// Lifts what lies just above the noise floor, and more so during speech.
void MISTRA_UpdateCurv3(StaticCurve* curve, int vad_flag, int raised, float floor_db);
// Brings the compressor up to date for a frame. Returns 0 when it has a fixed curve.
int MISTRA_UpdateDy(DynamicState* dynamics, int mode_flags, int echo_state, int vad_flag, int raised, float floor_db);
// Earlier designs. The first keeps the fourth point.
void MISTRA_UpdateCurv(StaticCurve* curve, float floor_db);
void MISTRA_UpdateCurv2(StaticCurve* curve, float floor_db);
void MISTRA_GainCurv(StaticCurve::Point* point, float level_db, float limit_db);
void MISTRA_GainSpeechCurv(StaticCurve::Point* point, float noise_db, float level_db);

// A further factor on a step of the volume: at a low volume the same step is heard less.
float MISTRA_GainMicMod_fast(const AgcState* state, float boost, float gain, float step);
float MISTRA_GainMicMod_mid(const AgcState* state, float boost, float gain, float step);
float MISTRA_GainMicMod_slow(const AgcState* state, float boost, float gain, float step);

// Grants a request of -1 or 1 where the boost has the room, as a hardware step or as 10 dB. Returns the change in dB.
float MISTRA_boostdB(AgcState* state, int request, int* step_change, int* db_change, float boost, float boost_cap);

// 1 when a loud block stays at its peak for 1.36 ms, and 2 for 2.18 ms. In stereo both channels must be loud.
int MISTRA_ClippingDetec(const int16_t* block, int count, int channels, int sample_rate);
