#include <algorithm>
#include <memory>
#include <vector>

#include "compute/orvane/base/handle.h"
#include "compute/orvane/base/log.h"
#include "compute/orvane/neural/lstm/lstm_gain.h"
#include "compute/orvane/neural/lstm/lstm_models.h"
#include "compute/orvane/signal/overlap_framer.h"
#include "compute/orvane/transforms/dsp_fft.h"

namespace orvane {
namespace {

constexpr char kTag[] = "orvane_ns_lstm_far_field";
constexpr int kClasses = 3;
constexpr int kSecondHead = 257;  // where the second head's gains go, at every rate

}  // namespace
}  // namespace orvane

struct ns_lstm_far_field_t final : nn_model_t {
  ~ns_lstm_far_field_t() override { MISTRA_dsp_fft_close(&fft); }

  int Run(const int16_t* in, int count, int16_t* out) override {
    return MISTRA_orvane_ns_lstm_far_field_run(this, in, count, out);
  }
  const float* GetGain() override { return gain.data(); }
  const float* CalcGain(const float* power, int count) override {
    return MISTRA_orvane_ns_lstm_far_field_calc_gain(this, power, count);
  }
  int Control(int id, void* out) override { return MISTRA_orvane_ns_lstm_far_field_ctrl(this, id, out); }

  int bins() const { return N / 2 + 1; }

  // Both heads' gains, averaged into the first.
  void Gains() {
    if (orvane::lstm::get_lstm_gain(core, orvane::kTag, features.data(), gain.data()) == 0) {
      orvane::lstm::ExpectationGains(core.outputs[1], gain.data() + orvane::kSecondHead);
    } else {
      std::fill_n(gain.data() + orvane::kSecondHead, bins(), 1.0f);
    }
    for (int k = 0; k < bins(); ++k) {
      gain[k] = static_cast<float>(0.5 * gain[k] + 0.5 * gain[k + orvane::kSecondHead]);
    }
  }

  orvane::lstm::LstmCore core;
  DspFft* fft = nullptr;
  int N = 0;
  orvane::Handle<overlap_t, MISTRA_orvane_overlap_close> framing;
  std::vector<float> frame, spectrum, features, gain;
};

ns_lstm_far_field_t* MISTRA_orvane_ns_lstm_far_field_open(int sample_rate, const char* description_file,
                                                          const char* weights_file, const char* table_file,
                                                          int running_mode, int* results) {
  // At 32 kHz the model's 49 band features would have to meet a per-bin spectrum, which nothing defines.
  if (sample_rate != 8000 && sample_rate != 16000) return nullptr;
  auto model = std::make_unique<ns_lstm_far_field_t>();
  model->N = sample_rate * 32 / 1000;
  model->fft = MISTRA_dsp_fft_open(model->N);
  model->framing.reset(MISTRA_orvane_overlap_open(model->N, 2 * (sample_rate / 100)));
  if (!model->framing) {
    ORVANE_LOG(orvane::kTag, "lstm->overlap is null");
    return nullptr;
  }
  const int bins = model->bins();
  orvane::lstm::LstmCore& core = model->core;
  core.sample_rate = sample_rate;
  if (core.engine.Open(orvane::kTag, orvane::inference::VqnLogFuncORVANE2<51>, {{"Input_0_0", {1, 1, 1, bins}}},
                       {"Linear_0_0", "Linear_1_0"}, description_file, weights_file, table_file, running_mode, results,
                       core.output_dims) != 0) {
    return nullptr;
  }
  for (int head = 0; head < 2; ++head) {
    orvane::lstm::ClassOutput& out = core.outputs[head];
    out.classes = orvane::kClasses;
    out.bins = bins;
    if (!orvane::lstm::ClassOutput::Fits(core.output_dims[head], out.classes, out.bins)) {
      ORVANE_LOG(orvane::kTag, "VqnModelEngineGetBlobDimension fail!");
      if (results != nullptr) *results = VQN_ERR_INVALID_PARAM;
      return nullptr;
    }
    out.values.resize(orvane::inference::Count(core.output_dims[head]));
  }
  model->frame.resize(model->N);
  model->spectrum.resize(model->N + 2);
  model->features.resize(bins);
  model->gain.assign(std::max(model->N + 2, orvane::kSecondHead + bins), 0.0f);
  std::fill_n(model->gain.begin(), bins, 1.0f);
  if (model->fft == nullptr) {
    ORVANE_LOG(orvane::kTag, "orvane_ns_lstm_open fail!");
    return nullptr;
  }
  return model.release();
}

void MISTRA_orvane_ns_lstm_far_field_close(ns_lstm_far_field_t* model) { delete model; }

int MISTRA_orvane_ns_lstm_far_field_run(ns_lstm_far_field_t* model, const int16_t* in, int, int16_t* out) {
  if (model == nullptr || in == nullptr) return -1;
  MISTRA_orvane_overlap_analysis_short(model->framing.get(), in, model->frame.data());
  if (MISTRA_dsp_fft_forward(model->fft, model->frame.data(), model->spectrum.data()) != 0) {
    ORVANE_LOG(orvane::kTag, "FFT running failed\n");
    return -1;
  }
  orvane::lstm::MagnitudeFeatures(model->spectrum.data(), model->bins(), model->features.data());
  model->Gains();
  if (out == nullptr) return 0;
  orvane::lstm::ApplyGains(model->spectrum.data(), model->bins(), model->gain.data());
  MISTRA_dsp_fft_backward(model->fft, model->spectrum.data(), model->frame.data());
  MISTRA_orvane_overlap_synthesis_short(model->framing.get(), model->frame.data(), out);
  return 0;
}

const float* MISTRA_orvane_ns_lstm_far_field_calc_gain(ns_lstm_far_field_t* model, const float* power, int) {
  if (model == nullptr || power == nullptr) return nullptr;
  orvane::lstm::PowerFeatures(power, model->bins(), model->features.data());
  model->Gains();
  return model->gain.data();
}

const float* MISTRA_orvane_ns_lstm_far_field_get_mask(ns_lstm_far_field_t* model) {
  return model ? model->gain.data() : nullptr;
}

int MISTRA_orvane_ns_lstm_far_field_ctrl(ns_lstm_far_field_t* model, int id, void* out) {
  if (model == nullptr) return -1;
  return orvane::lstm::AnswerQuery(orvane::kTag, id, out, model->core.cost, model->bins());
}

nn_model_t* orvane::AsModel(ns_lstm_far_field_t* model) { return model; }
