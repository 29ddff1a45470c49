#pragma once

#include <cstdint>

#include "compute/orvane/neural/model.h"

// The recurrent models on the inference library. Each opener gives null for a rate it does not serve or a model that
// cannot be had, with the library's code in `results` when given; a table file selects 8-bit weights. Running mode −1
// is the library's default, and one it cannot run falls back to it. Every function accepts a null model.

// The suppressor's own LSTM, at 8, 16 or 32 kHz. At 8 and 16 kHz it takes the log magnitudes of a 32 ms frame
// ("Input_1", 1 × 1 × 1 × 129 or 257) and gives three class scores per bin ("Linear_4") whose expectation is the gain;
// with `variant` ("Input_0_0" to "Sigmoid_0_0") the output is the gain itself. At 32 kHz it takes the 49 band features
// of a 20 ms hop ("Input_0_0" to "Linear_0_0") and gives 29 band gains. Its state starts again every 250 blocks.
struct ns_lstm_t;
ns_lstm_t* MISTRA_orvane_ns_lstm_open(int sample_rate, const char* description_file, const char* weights_file,
                                      const char* table_file, int running_mode, int variant, int* results);
void MISTRA_orvane_ns_lstm_close(ns_lstm_t* model);
// One block of rate / 50 samples at 8 or 16 kHz; `out` may be `in`, and null when only the gain is wanted.
int MISTRA_orvane_ns_lstm_run(ns_lstm_t* model, const int16_t* in, int count, int16_t* out);
// One block of 640 samples at 32 kHz.
int MISTRA_orvane_ns_lstm_calc_gain_32k(ns_lstm_t* model, const int16_t* in, int count, int16_t* out);
// The gains of a power spectrum of n/2 + 1 bins on the suppressor's scale; the variant's form is calc_gain1.
const float* MISTRA_orvane_ns_lstm_calc_gain(ns_lstm_t* model, const float* power, int count);
const float* MISTRA_orvane_ns_lstm_calc_gain1(ns_lstm_t* model, const float* power, int count);
const float* MISTRA_orvane_ns_lstm_get_mask(ns_lstm_t* model);
// 400: the microseconds of the last inference (uint64_t); 401: the number of gains (int).
int MISTRA_orvane_ns_lstm_ctrl(ns_lstm_t* model, int id, void* out);
uint64_t MISTRA_orvane_ns_lstm_get_vqn_cost(const ns_lstm_t* model);

// The far-field suppressor, at 8 or 16 kHz: log magnitudes in ("Input_0_0"), two heads of three class scores per bin
// ("Linear_0_0", "Linear_1_0") whose expectation gains are averaged, so a gain lies between 0 and 2.
struct ns_lstm_far_field_t;
ns_lstm_far_field_t* MISTRA_orvane_ns_lstm_far_field_open(int sample_rate, const char* description_file,
                                                          const char* weights_file, const char* table_file,
                                                          int running_mode, int* results);
void MISTRA_orvane_ns_lstm_far_field_close(ns_lstm_far_field_t* model);
int MISTRA_orvane_ns_lstm_far_field_run(ns_lstm_far_field_t* model, const int16_t* in, int count, int16_t* out);
const float* MISTRA_orvane_ns_lstm_far_field_calc_gain(ns_lstm_far_field_t* model, const float* power, int count);
const float* MISTRA_orvane_ns_lstm_far_field_get_mask(ns_lstm_far_field_t* model);
int MISTRA_orvane_ns_lstm_far_field_ctrl(ns_lstm_far_field_t* model, int id, void* out);

// The target-speaker model, at 16 kHz: the magnitudes (or with `log_power` their logarithms) of 257 bins
// ("Input_0_0", 1 × 257 × 1 × 1) and a speaker embedding of 100 values ("Input_1_0", 1 × 1 × 100 × 1) give a mask
// ("Permute_14_0") and three class scores ("Permute_11_0"); the gain array holds the 257 mask values and then the
// probability of the third class, that the speaker talks. An embedding that starts with two zeros gives unity gains.
struct se_main_lstm_t;
se_main_lstm_t* MISTRA_orvane_se_main_lstm_open(int sample_rate, const char* description_file, const char* weights_file,
                                                const char* table_file, int running_mode, int spare, int* results,
                                                const float* embedding, int log_power);
void MISTRA_orvane_se_main_lstm_close(se_main_lstm_t* model);
// One block of 320 samples; the embedding given here replaces the model's. The common operations take the pair that
// the open's `log_power` chose; these take the magnitudes, the _logpower pair their logarithms.
int MISTRA_orvane_se_main_lstm_run(se_main_lstm_t* model, const int16_t* in, const float* embedding, int16_t* out);
int MISTRA_orvane_se_main_lstm_run_logpower(se_main_lstm_t* model, const int16_t* in, const float* embedding,
                                            int16_t* out);
const float* MISTRA_orvane_se_main_lstm_calc_gain(se_main_lstm_t* model, const float* power, int count);
const float* MISTRA_orvane_se_main_lstm_calc_gain_logpower(se_main_lstm_t* model, const float* power, int count);
// One inference on the model's two inputs (features, embedding) into 258 gains: the mask, then the probability.
void MISTRA_get_se_main_lstm_gain(se_main_lstm_t* model, void** inputs, float* gain);
const float* MISTRA_orvane_se_main_lstm_get_mask(se_main_lstm_t* model);
// 400: the microseconds of the last inference (uint64_t); 420: the probability (float).
int MISTRA_orvane_se_main_lstm_ctrl(se_main_lstm_t* model, int id, void* out);
void MISTRA_orvane_se_main_lstm_set_embdding(se_main_lstm_t* model, const float* embedding);
uint64_t MISTRA_orvane_se_main_lstm_get_vqn_cost(const se_main_lstm_t* model);

// The clap detector: 64 features a frame ("Input_0_0") give `result_length` scores ("Linear_0_0").
struct clap_lstm_t;
clap_lstm_t* MISTRA_orvane_clap_lstm_open(const char* description_file, const char* weights_file,
                                          const char* table_file, int running_mode, int* results, int result_length);
void MISTRA_orvane_clap_lstm_close(clap_lstm_t* model);
// Mode 0 writes the scores to `dest` once every 75 frames, each decision over a fresh state; mode 1 writes them every
// frame and starts again every 100th, which writes 0 and then ones without an inference.
void MISTRA_orvane_clap_lstm_run(clap_lstm_t* model, const float* features, int mode, float* dest);
const float* MISTRA_orvane_clap_lstm_calc_gain(clap_lstm_t* model, const float* power, int count);
// One inference on the caller's inputs, its `result_length` scores into `dest`.
void MISTRA_get_clap_lstm_gain(clap_lstm_t* model, void** inputs, float* dest);
const float* MISTRA_orvane_clap_lstm_get_mask(clap_lstm_t* model);
// 400: the microseconds of the last inference (uint64_t); 401: 1 (int).
int MISTRA_orvane_clap_lstm_ctrl(clap_lstm_t* model, int id, void* out);
uint64_t MISTRA_orvane_clap_lstm_get_vqn_cost(const clap_lstm_t* model);

namespace orvane {
// The models behind the common operations.
nn_model_t* AsModel(ns_lstm_t* model);
nn_model_t* AsModel(ns_lstm_far_field_t* model);
nn_model_t* AsModel(se_main_lstm_t* model);
nn_model_t* AsModel(clap_lstm_t* model);
}  // namespace orvane
