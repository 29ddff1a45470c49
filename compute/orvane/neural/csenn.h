#pragma once

#include <cstdint>

#include "compute/orvane/neural/model.h"
#include "compute/vqn/api/vqn_engine_api.h"

// The complex-spectrum enhancement network: every 20 ms block of 16 kHz mono is framed into 512 samples, and the real
// and imaginary parts of its 257 bins go to an inference-library model ("Input_0_0", 1 × 2 × 1 × 257) that answers
// with one mask value per bin ("Sigmoid_0_0"). The mask scales the spectrum before resynthesis and serves as the
// model's gain. An inference that fails leaves that block's spectrum as it was, with unity gains.
struct csenn_t;

// The rate is not used: the model always takes 320 samples at 16 kHz. A shared context stays the caller's. On
// failure `results` (when given) receives the inference library's code.
csenn_t* MISTRA_orvane_csenn_open(int sample_rate, const char* weights_file, const char* description_file,
                                  const char* table_file, int running_mode, int* results, VqnContextHandle shared);
void MISTRA_orvane_csenn_close(csenn_t* model);
// One block of 320 samples; `out` may be `in`.
int MISTRA_orvane_csenn_run(csenn_t* model, const int16_t* in, int count, int16_t* out);
// The mask of the last inference, 257 values; calc gain ignores its spectrum.
const float* MISTRA_orvane_csenn_get_gain(csenn_t* model);
const float* MISTRA_orvane_csenn_calc_gain(csenn_t* model, const float* spectrum, int count);
// 1000: 0 while the last inference succeeded. The status is the result; `out` must not be null but is not written.
int MISTRA_orvane_csenn_ctrl(csenn_t* model, int id, void* out);

// Creates the engine in `context`. Running mode −1 is the library's default; an unsupported one falls back to it.
int MISTRA_csenn_vqn_create(VqnEngineHandle* engine, VqnContextHandle context, const char* weights_file,
                            const char* description_file, const char* table_file, int running_mode);
// Masks a caller's 257-bin spectrum ((real, imaginary) pairs) in place. Returns 0.
int MISTRA_csenn_core(csenn_t* model, float* spectrum);

// For 321 bins: dst[k] = |b_k| / |a_k| and dst[321 + k] = phase[k].
void MISTRA_csenn_set_mask_phase(float* dst, const double* a_re, const double* a_im, const double* b_re,
                                 const double* b_im, const double* phase);
// Completes a 640-point spectrum of (real, imaginary) pairs: bin 321 + m is the conjugate of bin 319 − m.
void MISTRA_conj_csenn(float* spectrum);

// The model's engine and its release, for callers that hold the engine themselves. Run gives 5 without an engine.
int MISTRA_csenn_vqn_run(csenn_t* model, const float* input, float* output);
int MISTRA_csenn_vqn_destroy(VqnEngineHandle engine, VqnContextHandle context);

namespace orvane {
// The model behind the common operations.
nn_model_t* AsModel(csenn_t* model);
}  // namespace orvane
