#pragma once

#include <cstdint>

#include "compute/orvane/dynamics/drc.h"

// The handle interface of adsp::CDrc. Each function returns 0, or a code of its own from -1001 to -1022 for a null
// handle. Block functions also give it, and write nothing, unless they get 1 to 48000 frames of 1 or 2 channels.

int MISTRA_lib_drc_init(adsp::CDrc** handle);
int MISTRA_lib_drc_free(adsp::CDrc* drc);
// Every setting returns to its default.
int MISTRA_lib_drc_reset(adsp::CDrc* drc);

int MISTRA_lib_drc_set_sample_rate(adsp::CDrc* drc, int sample_rate);
int MISTRA_lib_drc_set_drc_flag(adsp::CDrc* drc, int flag);
int MISTRA_lib_drc_get_drc_flag(const adsp::CDrc* drc);
int MISTRA_lib_drc_set_drc_LT(adsp::CDrc* drc, float db);
int MISTRA_lib_drc_set_drc_CT(adsp::CDrc* drc, float db);
int MISTRA_lib_drc_set_drc_ET(adsp::CDrc* drc, float db);
int MISTRA_lib_drc_set_drc_NT(adsp::CDrc* drc, float db);
int MISTRA_lib_drc_set_drc_CR(adsp::CDrc* drc, float ratio);
int MISTRA_lib_drc_set_drc_ER(adsp::CDrc* drc, float ratio);
int MISTRA_lib_Set_DRC_Attack_time(adsp::CDrc* drc, float ms);
int MISTRA_lib_Set_DRC_Release_time(adsp::CDrc* drc, float ms);
int MISTRA_lib_Set_DRC_Delay_size(adsp::CDrc* drc, int frames);
int MISTRA_lib_Set_DRC_M_gain(adsp::CDrc* drc, int mode, float db);

int MISTRA_lib_drc_proc(adsp::CDrc* drc, const int16_t* in, int16_t* out, int frames, int channels);
int MISTRA_lib_drc_proc_floatIO(adsp::CDrc* drc, const float* in, float* out, int frames, int channels);
// Writes the linear envelope in place of each sample.
int MISTRA_lib_drc_peak_env_calc_floatIO(adsp::CDrc* drc, const float* in, float* out, int frames, int channels);

int MISTRA_lib_drc_ducker_init(adsp::CDrc** handle);
// The gain goes from 0 dB to `depth_db` as the side signal rises from `start_db` to `full_db`.
int MISTRA_lib_drc_ducker_reset(adsp::CDrc* drc, int sample_rate, float start_db, float full_db, float attack_ms,
                                float release_ms, float depth_db);
int MISTRA_lib_drc_ducker_free(adsp::CDrc* drc);
// `side` has one sample per frame.
int MISTRA_lib_drc_ducker_proc_floatIO(adsp::CDrc* drc, const float* in, float* out, const float* side, int frames,
                                       int channels);

inline constexpr int kDrcMaxFrames = 48000;
