/*
 * Adapts two LSTM openers to the common model type: each entry point spreads the fields of a
 * parameter struct over the opener's longer argument list and passes the result through AsModel. A
 * null struct gives null before a field is read.
 */
#include "compute/orvane/neural/lstm/lstm_models.h"
#include "compute/orvane/neural/model.h"

nn_model_t* MISTRA_orvane_se_main_open(int sample_rate, const char* weights_file, const nn_model_params_t* params,
                                       const float* embedding, int log_power) {
  if (params == nullptr) return nullptr;
  return orvane::AsModel(MISTRA_orvane_se_main_lstm_open(sample_rate, params->description_file, weights_file,
                                                         params->table_file, params->running_mode, params->variant,
                                                         params->results, embedding, log_power));
}

nn_model_t* MISTRA_orvane_nn_calp_open(const char* weights_file, const nn_model_params_t* params, int feature_count) {
  // The other arguments go to the opener as they came.
  if (params == nullptr) return nullptr;
  return orvane::AsModel(MISTRA_orvane_clap_lstm_open(params->description_file, weights_file, params->table_file,
                                                      params->running_mode, params->results, feature_count));
}
