/*
 * Computes noise-suppression gains with an LSTM network at 8, 16 or 32 kHz and, when an output
 * buffer is given, applies them and resynthesises the block. The two lower rates go through the
 * overlap framer to per-bin features, or start from a ready power spectrum; 32 kHz goes through
 * the band features and pitch filter of ns32k. Each path ends in get_lstm_gain and leaves its bin
 * gains in the model's `gain`, which the getters expose and the next step overwrites. Framing,
 * features and network carry memory between calls, so a model serves one stream in order.
 */
#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "compute/orvane/base/handle.h"
#include "compute/orvane/base/log.h"
#include "compute/orvane/neural/lstm/lstm_gain.h"
#include "compute/orvane/neural/lstm/lstm_models.h"
#include "compute/orvane/neural/lstm/ns32k_features.h"
#include "compute/orvane/signal/overlap_framer.h"
#include "compute/orvane/transforms/dsp_fft.h"

namespace orvane {
namespace {

constexpr char kTag[] = "orvane_ns_lstm";
constexpr int kStreamCalls = 250;  // 5 s of blocks between starts of the model's state
constexpr int kClasses = 3;
// Must equal ns32k::kHop, because the feature code reads that many samples from the array sized
// with this.
constexpr int kHop32k = 640;

using Framing = Handle<overlap_t, MISTRA_orvane_overlap_close>;

}  // namespace
}  // namespace orvane

// Owns its three transforms, which the destructor closes, so an early return from the opener
// releases whatever was already opened. `feature_state`, `fft_x` and `fft_p` stay null below 32
// kHz.
struct ns_lstm_t final : nn_model_t {
  ~ns_lstm_t() override {
    MISTRA_dsp_fft_close(&fft);
    MISTRA_dsp_fft_close(&fft_x);
    MISTRA_dsp_fft_close(&fft_p);
  }

  int Run(const int16_t* in, int count, int16_t* out) override {
    return sample_rate == 32000 ? MISTRA_orvane_ns_lstm_calc_gain_32k(this, in, count, out)
                                : MISTRA_orvane_ns_lstm_run(this, in, count, out);
  }
  const float* GetGain() override { return gain.data(); }
  const float* CalcGain(const float* power, int count) override {
    return variant ? MISTRA_orvane_ns_lstm_calc_gain1(this, power, count)
                   : MISTRA_orvane_ns_lstm_calc_gain(this, power, count);
  }
  int Control(int id, void* out) override { return MISTRA_orvane_ns_lstm_ctrl(this, id, out); }

  // Starts the model's state again after every kStreamCalls counted calls.
  void Count() {
    // Tested before the increment: calls 1 to 250 share one run of state, and the 251st clears it
    // and counts as 1.
    if (frame_count == orvane::kStreamCalls) {
      frame_count = 0;
      core.engine.ClearState();
    }
    ++frame_count;
  }

  int bins() const { return N / 2 + 1; }

  orvane::lstm::LstmCore core;
  DspFft* fft = nullptr;
  int N = 0;
  orvane::Framing framing;
  std::vector<float> frame, spectrum, features, gain;
  int frame_count = 0;
  int sample_rate = 0;
  int variant = 0;
  std::unique_ptr<ns32k_state_t> feature_state;
  DspFft* fft_x = nullptr;
  DspFft* fft_p = nullptr;
};

// Returns null on failure; on success the caller owns the model and ends it with
// MISTRA_orvane_ns_lstm_close. The description, weights and blob names must belong together, since
// `variant` and the rate choose which input and output are asked for.
ns_lstm_t* MISTRA_orvane_ns_lstm_open(int sample_rate, const char* description_file, const char* weights_file,
                                      const char* table_file, int running_mode, int variant, int* results) {
  if (sample_rate != 8000 && sample_rate != 16000 && sample_rate != 32000) return nullptr;
  const bool wide = sample_rate == 32000;
  auto model = std::make_unique<ns_lstm_t>();
  model->sample_rate = sample_rate;
  model->variant = variant;
  // A 32 ms frame with a 20 ms hop: 16 kHz gives N = 512, a hop of 320 and 257 bins.
  model->N = sample_rate * 32 / 1000;
  model->fft = MISTRA_dsp_fft_open(model->N);
  model->framing.reset(MISTRA_orvane_overlap_open(model->N, sample_rate / 50));
  if (!model->framing) {
    ORVANE_LOG(orvane::kTag, "lstm->overlap is null");
    return nullptr;
  }

  const int bins = model->bins();
  const int width = wide ? 1 : bins;
  const char* input = variant || wide ? "Input_0_0" : "Input_1";
  const char* output = variant ? "Sigmoid_0_0" : wide ? "Linear_0_0" : "Linear_4";
  const VqnBlobDimension_ input_dims{1, 1, 1, wide ? ns32k::kFeatures : width};
  orvane::lstm::LstmCore& core = model->core;
  core.sample_rate = sample_rate;
  if (core.engine.Open(orvane::kTag, orvane::inference::VqnLogFuncORVANE2<51>, {{input, input_dims}}, {output},
                       description_file, weights_file, table_file, running_mode, results, core.output_dims) != 0) {
    return nullptr;
  }
  // The rows that the gains are read from must be there: class scores of every bin, or one gain a bin, or 29 band
  // gains at 32 kHz.
  orvane::lstm::ClassOutput& out = core.outputs[0];
  out.classes = variant || wide ? 1 : orvane::kClasses;
  out.bins = variant ? bins : wide ? ns32k::kBands : width;
  if (!orvane::lstm::ClassOutput::Fits(core.output_dims[0], out.classes, out.bins)) {
    ORVANE_LOG(orvane::kTag, "VqnModelEngineGetBlobDimension fail!");
    // The engine itself opened without error here, so the result code has to be set by hand for
    // the caller to see why null came back.
    if (results != nullptr) *results = VQN_ERR_INVALID_PARAM;
    return nullptr;
  }
  out.values.resize(orvane::inference::Count(core.output_dims[0]));

  model->frame.resize(model->N);
  // Room for bins() complex pairs: 2 * (N / 2 + 1) = N + 2 floats.
  model->spectrum.resize(model->N + 2);
  model->features.resize(std::max(bins, ns32k::kFeatures));
  // Unit gains, so a reader that asks before the first step gets a mask that changes nothing.
  model->gain.assign(bins, 1.0f);
  if (wide) {
    model->feature_state = std::make_unique<ns32k_state_t>();
    model->fft_x = MISTRA_dsp_fft_open(ns32k::kWindow);
    model->fft_p = MISTRA_dsp_fft_open(ns32k::kWindow);
  }
  if (model->fft == nullptr || (wide && (model->fft_x == nullptr || model->fft_p == nullptr))) {
    ORVANE_LOG(orvane::kTag, "orvane_ns_lstm_open fail!");
    return nullptr;
  }
  return model.release();
}

// Deleting null does nothing, so the result of a failed open may be passed here.
void MISTRA_orvane_ns_lstm_close(ns_lstm_t* model) { delete model; }

// Takes one hop of sample_rate / 50 samples; the count is ignored. With a null `out` the framer's
// analysis and the network still advance and `gain` is updated, but no synthesis takes place.
int MISTRA_orvane_ns_lstm_run(ns_lstm_t* model, const int16_t* in, int, int16_t* out) {
  if (model == nullptr || in == nullptr || model->sample_rate == 32000) return -1;
  model->Count();
  MISTRA_orvane_overlap_analysis_short(model->framing.get(), in, model->frame.data());
  if (MISTRA_dsp_fft_forward(model->fft, model->frame.data(), model->spectrum.data()) != 0) {
    ORVANE_LOG(orvane::kTag, "FFT running failed\n");
    return -1;
  }
  const int bins = model->bins();
  orvane::lstm::MagnitudeFeatures(model->spectrum.data(), bins, model->features.data());
  orvane::lstm::get_lstm_gain(model->core, orvane::kTag, model->features.data(), model->gain.data(), model->variant);
  if (out == nullptr) return 0;
  orvane::lstm::ApplyGains(model->spectrum.data(), bins, model->gain.data());
  MISTRA_dsp_fft_backward(model->fft, model->spectrum.data(), model->frame.data());
  MISTRA_orvane_overlap_synthesis_short(model->framing.get(), model->frame.data(), out);
  return 0;
}

int MISTRA_orvane_ns_lstm_calc_gain_32k(ns_lstm_t* model, const int16_t* in, int, int16_t* out) {
  if (model == nullptr || in == nullptr || model->sample_rate != 32000) return -1;
  std::array<float, orvane::kHop32k> samples;
  // Widens to float without rescaling, as the features expect the 16-bit range.
  std::copy_n(in, orvane::kHop32k, samples.begin());
  ns32k::Analysis a{};
  MISTRA_orvane_compute_frame_features(model->feature_state.get(), a.X.data(), a.P.data(), model->fft_x, model->fft_p,
                                       a.Ex.data(), a.Ep.data(), a.Exp.data(), model->features.data(), samples.data());
  std::array<float, ns32k::kBands> band_gain;
  orvane::lstm::get_lstm_gain(model->core, orvane::kTag, model->features.data(), band_gain.data());
  // Must come before the bin gains are applied: the filter restores each band to its energy in Ex,
  // which would undo the suppression if it ran on a masked spectrum.
  MISTRA_orvane_pitch_filter(a.X.data(), a.P.data(), a.Ex.data(), a.Ep.data(), a.Exp.data(), band_gain.data());
  MISTRA_bandGain_stftGain(model->gain.data(), band_gain.data());
  if (out == nullptr) return 0;
  for (int k = 0; k < ns32k::kBins; ++k) {
    a.X[2 * k] *= model->gain[k];
    a.X[2 * k + 1] *= model->gain[k];
  }
  MISTRA_orvane_frame_synthesis(model->feature_state.get(), out, model->fft_x, a.X.data());
  return 0;
}

namespace {

// Refuses 32 kHz, whose network takes 49 band features that a power spectrum alone cannot supply.
// `power` must hold bins() values, and the returned pointer belongs to the model.
const float* PowerGains(ns_lstm_t* model, const float* power, bool mask) {
  if (model == nullptr || power == nullptr || model->sample_rate == 32000) return nullptr;
  model->Count();
  orvane::lstm::PowerFeatures(power, model->bins(), model->features.data());
  orvane::lstm::get_lstm_gain(model->core, orvane::kTag, model->features.data(), model->gain.data(), mask);
  return model->gain.data();
}

}  // namespace

// CalcGain picks this for models opened with variant 0, which give three class scores a bin;
// calc_gain1 is for those that give the gain directly.
const float* MISTRA_orvane_ns_lstm_calc_gain(ns_lstm_t* model, const float* power, int) {
  return PowerGains(model, power, false);
}

const float* MISTRA_orvane_ns_lstm_calc_gain1(ns_lstm_t* model, const float* power, int) {
  return PowerGains(model, power, true);
}

const float* MISTRA_orvane_ns_lstm_get_mask(ns_lstm_t* model) { return model ? model->gain.data() : nullptr; }

int MISTRA_orvane_ns_lstm_ctrl(ns_lstm_t* model, int id, void* out) {
  if (model == nullptr) return -1;
  return orvane::lstm::AnswerQuery(orvane::kTag, id, out, model->core.cost, model->bins());
}

uint64_t MISTRA_orvane_ns_lstm_get_vqn_cost(const ns_lstm_t* model) { return model ? model->core.cost : 0; }

nn_model_t* orvane::AsModel(ns_lstm_t* model) { return model; }
