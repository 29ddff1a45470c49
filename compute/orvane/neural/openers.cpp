#include "compute/orvane/neural/model.h"

// The speaker-extraction and clap models are LSTMs on the inference library, which has no recurrent layers yet, so
// they cannot be opened and the suppressor goes on without them.

nn_model_t* MISTRA_orvane_se_main_open(int, const char*, const nn_model_params_t*, const float*, int) {
  return nullptr;
}

nn_model_t* MISTRA_orvane_nn_calp_open(const char*, const nn_model_params_t*, int) { return nullptr; }
