#pragma once

#include <cstdint>

#include "compute/orvane/base/handle.h"
#include "compute/orvane/dynamics/nature_mix.h"
#include "compute/orvane/gain/agc_core.h"
#include "compute/orvane/level/dc_remover.h"

// The level normaliser: removes DC, applies the line gain through a limiter, and lets the gain control core choose the
// gain of the next block. Create, Reset and Calcu come first. Blocks are 20 ms, interleaved, and `out` may be `in`.
struct VolnState : AgcState {
  NatureMixState mixer;  // Its first weight is the line gain.
  DccState dcc;
  int dcc_on = 0;
  float output_level = -90;
  orvane::Handle<OrvaneResampler, MISTRA_orvane_resample_close> own_resampler;
};

int MISTRA_VOLNCreate_API(VolnState** state);
int MISTRA_VOLNFree_API(VolnState* state);
int MISTRA_VOLNReset_API(VolnState* state);

// These give -2 unless mono or stereo, -3 for negative flags, -4 and -5 for a maximum or initial gain outside 0..40 dB
// and -6 for a DC switch above 1, and then change nothing.
int MISTRA_VOLNCalcu_API(VolnState* state, int rate, int channels, int mode_flags, int dcc_on, float max_gain_db,
                         float init_gain_db);
int MISTRA_VOLNCalcu_API_int(VolnState* state, int rate, int channels, int mode_flags, int max_gain_db,
                             int init_gain_db, int dcc_on);
int MISTRA_VOLNCalcu_API2(VolnState* state, int rate, int channels, int mode_flags, int dcc_on, int run,
                          float max_gain_db, float init_gain_db, float min_gain_db, float target_level_db,
                          int mixer_bypass);

// Only applies the gain. Returns the mean output level, or -90 when it does not amplify.
float MISTRA_VOLN_VMICRun_API(VolnState* state, const int16_t* in, int count, int16_t* out);
// The rest return the voice flag. The AGCRun forms only choose the gain. The BGN forms take the caller's level of the
// input's noise instead of measuring one, and a nonzero `speech_mode` while the far end is heard.
int MISTRA_VOLN_AGCRun_API(VolnState* state, int16_t* in, int count, int16_t* out);
int MISTRA_VOLNRun_API(VolnState* state, const int16_t* in, int count, int16_t* out);
int MISTRA_VOLN_AGCRun_BGN_API(VolnState* state, int16_t* in, int count, int16_t* out, int speech_mode, float noise_db);
int MISTRA_VOLNRun_BGN_API(VolnState* state, const int16_t* in, int count, int16_t* out, int speech_mode,
                           float noise_db);

inline void MISTRA_volnrunsetmoba_API(VolnState* state, int mode) { state->moba_mode = mode; }
// With this on, the caller supplies the pitch lag and spares the search.
inline void MISTRA_volnrun_enable_setpitch_API(VolnState* state, int on) { state->pitch_external = on; }
inline void MISTRA_volnrun_setpitch_API(VolnState* state, int lag) { state->pitch_lag = lag; }
inline int MISTRA_volnrun_getpitch_API(const VolnState* state) { return state->pitch_lag; }
inline float MISTRA_getlineagain(const VolnState* state) { return state->mixer.weights[0]; }
inline int MISTRA_getmemspeech(const VolnState* state) { return state->vad_flag; }
inline const AgcState* MISTRA_VOLN_getmemmAGC_API(const VolnState* state) { return state; }
inline int MISTRA_getversionvoln() { return 30000; }

namespace orvane {

using Normaliser = Handle<VolnState, MISTRA_VOLNFree_API>;
// Created and reset.
Normaliser MakeNormaliser();

}  // namespace orvane
