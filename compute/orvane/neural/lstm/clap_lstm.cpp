#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "compute/orvane/base/log.h"
#include "compute/orvane/neural/lstm/lstm_gain.h"
#include "compute/orvane/neural/lstm/lstm_models.h"

namespace orvane {
namespace {

constexpr char kTag[] = "orvane_clap_lstm";
constexpr int kFeatures = 64;
constexpr int kDecisionFrames = 75;  // mode 0
constexpr int kStreamFrames = 100;   // mode 1
constexpr int kGainCalls = 250;

}  // namespace
}  // namespace orvane

struct clap_lstm_t final : nn_model_t {
  const float* GetGain() override { return result.data(); }
  const float* CalcGain(const float* power, int count) override {
    return MISTRA_orvane_clap_lstm_calc_gain(this, power, count);
  }
  int Control(int id, void* out) override { return MISTRA_orvane_clap_lstm_ctrl(this, id, out); }
  void ClapRun(const float* in, int mode, float* dest) override { MISTRA_orvane_clap_lstm_run(this, in, mode, dest); }

  void Infer(const float* in, float* dest) {
    void* inputs[] = {const_cast<float*>(in)};
    MISTRA_get_clap_lstm_gain(this, inputs, dest);
  }

  int32_t frame_length = 0;
  std::array<float, orvane::kFeatures> features{};
  std::vector<float> result;
  orvane::inference::RecurrentEngine engine;
  VqnBlobDimension_ output_dims = {};
  std::vector<float> output;
  int32_t counter = 0;
  uint64_t cost = 0;
};

clap_lstm_t* MISTRA_orvane_clap_lstm_open(const char* description_file, const char* weights_file,
                                          const char* table_file, int running_mode, int* results, int result_length) {
  if (result_length < 1) return nullptr;
  auto model = std::make_unique<clap_lstm_t>();
  if (model->engine.Open(orvane::kTag, orvane::inference::VqnLogFuncORVANE2<50>,
                         {{"Input_0_0", {1, 1, 1, orvane::kFeatures}}}, {"Linear_0_0"}, description_file, weights_file,
                         table_file, running_mode, results, &model->output_dims) != 0) {
    return nullptr;
  }
  // One step of at least the scores asked for; more steps would be copied past the result.
  if (!orvane::lstm::ClassOutput::Fits(model->output_dims, 1, result_length)) {
    ORVANE_LOG(orvane::kTag, "orvane_clap_lstm_open fail!");
    if (results != nullptr) *results = VQN_ERR_INVALID_PARAM;
    return nullptr;
  }
  model->output.resize(orvane::inference::Count(model->output_dims));
  model->result.assign(result_length, 0.0f);
  return model.release();
}

void MISTRA_orvane_clap_lstm_close(clap_lstm_t* model) { delete model; }

void MISTRA_orvane_clap_lstm_run(clap_lstm_t* model, const float* features, int mode, float* dest) {
  if (model == nullptr || features == nullptr) return;
  ++model->counter;
  if (mode == 0) {
    if (model->counter % orvane::kDecisionFrames != 0) {
      model->Infer(features, model->result.data());
      return;
    }
    model->Infer(features, dest != nullptr ? dest : model->result.data());
    model->counter = 0;
    model->engine.ClearState();
  } else if (mode == 1) {
    if (model->counter % orvane::kStreamFrames != 0) {
      model->Infer(features, dest != nullptr ? dest : model->result.data());
      return;
    }
    model->counter = 0;
    model->engine.ClearState();
    if (dest != nullptr) {
      dest[0] = 0.0f;
      std::fill_n(dest + 1, model->result.size() - 1, 1.0f);
    }
  }
}

const float* MISTRA_orvane_clap_lstm_calc_gain(clap_lstm_t* model, const float* power, int) {
  if (model == nullptr || power == nullptr) return nullptr;
  if (++model->counter % orvane::kGainCalls == 0) {
    model->counter = 0;
    model->engine.ClearState();
  }
  orvane::lstm::PowerFeatures(power, model->frame_length / 2 + 1, model->features.data());
  model->Infer(model->features.data(), model->result.data());
  return model->result.data();
}

// A failure is logged and the output taken as it stands.
void MISTRA_get_clap_lstm_gain(clap_lstm_t* model, void** inputs, float* dest) {
  if (model == nullptr || inputs == nullptr || dest == nullptr) return;
  void* outputs[] = {model->output.data()};
  model->engine.Run(orvane::kTag, inputs, outputs, &model->cost);
  std::copy_n(model->output.begin(), model->result.size(), dest);
}

const float* MISTRA_orvane_clap_lstm_get_mask(clap_lstm_t* model) { return model ? model->result.data() : nullptr; }

int MISTRA_orvane_clap_lstm_ctrl(clap_lstm_t* model, int id, void* out) {
  if (model == nullptr || out == nullptr) return -1;
  if (id == nn_model_t::kModelTime) {
    *static_cast<uint64_t*>(out) = model->cost;
  } else if (id == nn_model_t::kGainLength) {
    *static_cast<int*>(out) = model->frame_length / 2 + 1;
  } else {
    return -1;
  }
  return 0;
}

uint64_t MISTRA_orvane_clap_lstm_get_vqn_cost(const clap_lstm_t* model) { return model ? model->cost : 0; }

nn_model_t* orvane::AsModel(clap_lstm_t* model) { return model; }
