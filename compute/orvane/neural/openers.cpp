#include "compute/orvane/neural/model.h"

// The library holds no kind of model yet, so every file is one that cannot be opened.

nn_model_t* MISTRA_orvane_nn_ns_open(int, const char*, const nn_model_params_t*) { return nullptr; }

nn_model_t* MISTRA_orvane_se_main_open(int, const char*, const nn_model_params_t*, const float*, int) {
  return nullptr;
}

nn_model_t* MISTRA_orvane_nn_calp_open(const char*, const nn_model_params_t*, int) { return nullptr; }

orvane::Model orvane::OpenHowlingModel(int, const char*) { return nullptr; }

orvane::Model orvane::OpenMicOffModel(int, const char*) { return nullptr; }
