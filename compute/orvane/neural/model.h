#pragma once

#include <cstdint>

#include "compute/orvane/base/handle.h"

// What the suppressor and the engine see of a neural model. Each kind overrides the operations it has. A gain array
// belongs to its model, holds as many values as kGainLength reports, and is valid until the model's next step.
struct nn_model_t {
  enum Query : int {
    kModelTime = 400,       // uint64_t microseconds of the last step.
    kGainLength = 401,      // int
    kExtractionGain = 420,  // float
  };
  static constexpr int kEmbeddingSize = 100;

  virtual ~nn_model_t() = default;
  // Denoises one block. With a null `out` only the gain is wanted.
  virtual int Run(const int16_t* /*in*/, int /*count*/, int16_t* /*out*/) { return -1; }
  virtual const float* GetGain() { return nullptr; }
  // A speaker-extraction model appends the probability that its speaker is talking.
  virtual const float* CalcGain(const float* /*power*/, int /*count*/) { return nullptr; }
  virtual int Control(int /*query*/, void* /*out*/) { return -1; }
  virtual void SetEmbedding(const float* /*embedding*/) {}
  // One frame of a clap detector's features; see its opener for the modes.
  virtual void ClapRun(const float* /*features*/, int /*mode*/, float* /*dest*/) {}
  // One block of a speaker-extraction model, with the embedding of this block.
  virtual int ExtractionRun(const int16_t* /*in*/, const float* /*embedding*/, int16_t* /*out*/) { return -1; }
};

struct nn_model_params_t {
  static constexpr int32_t kDefaultMode = -1;
  static constexpr int32_t kQuantisedMode = -2;
  static constexpr int32_t kFarField = 1179799118;  // "FRNN"
  static constexpr int32_t kComplexSpectrum = 10000;

  const char* description_file = nullptr;
  const char* table_file = nullptr;  // Null for a float model.
  int32_t running_mode = kDefaultMode;
  int32_t variant = 0;
  int* results = nullptr;  // Receives the inference library's result code.
  void* shared_context = nullptr;
  int32_t kind = 0;  // Any other value than the two above is the LSTM suppressor.
};

// Each gives null when the model cannot be had; the call then goes on without it.
// Without `params` the file is that of the GRU suppressor.
nn_model_t* MISTRA_orvane_nn_ns_open(int sample_rate, const char* weights_file, const nn_model_params_t* params);
nn_model_t* MISTRA_orvane_se_main_open(int sample_rate, const char* weights_file, const nn_model_params_t* params,
                                       const float* embedding, int log_power);
nn_model_t* MISTRA_orvane_nn_calp_open(const char* weights_file, const nn_model_params_t* params, int feature_count);

inline void MISTRA_orvane_nn_ns_close(nn_model_t* model) { delete model; }
inline int MISTRA_orvane_nn_ns_run(nn_model_t* model, const int16_t* in, int count, int16_t* out) {
  return model->Run(in, count, out);
}
inline const float* MISTRA_orvane_nn_ns_get_gain(nn_model_t* model) { return model->GetGain(); }
inline const float* MISTRA_orvane_nn_ns_calc_gain(nn_model_t* model, const float* power, int count) {
  return model->CalcGain(power, count);
}
inline int MISTRA_orvane_nn_ns_ctrl(nn_model_t* model, int query, void* out) { return model->Control(query, out); }
inline void MISTRA_orvane_nn_clap_run(nn_model_t* model, const float* features, int mode, float* dest) {
  model->ClapRun(features, mode, dest);
}
inline int MISTRA_orvane_se_main_run(nn_model_t* model, const int16_t* in, const float* embedding, int16_t* out) {
  return model->ExtractionRun(in, embedding, out);
}

namespace orvane {

using Model = Handle<nn_model_t, MISTRA_orvane_nn_ns_close>;

// The two models that the engine runs after the suppressor, at 16 kHz.
Model OpenHowlingModel(int sample_rate, const char* weights_file);
Model OpenMicOffModel(int sample_rate, const char* weights_file);

}  // namespace orvane
