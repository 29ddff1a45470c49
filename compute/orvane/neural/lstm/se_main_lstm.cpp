/*
 * Estimates, at 16 kHz, a gain for each bin that keeps one speaker's voice, and the probability
 * that this speaker is talking. RunBlock starts from samples and PowerGains from a power spectrum;
 * both fill `features` and meet in MISTRA_get_se_main_lstm_gain, which runs the network on them
 * together with the stored embedding. The linear and log-power entry points differ in how the
 * features are formed, and have to match what the network was trained on. An embedding must be set
 * before the gains mean anything, and it stays in force until replaced.
 */
#include <algorithm>
#include <array>
#include <cmath>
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

constexpr char kTag[] = "orvane_se_main_lstm";
constexpr int kFrame = 512;
constexpr int kHop = 320;
constexpr int kMask = kFrame / 2 + 1;
constexpr int kScores = 3;
// The same number as nn_model_t::kExtractionGain, by which callers of the common interface ask for
// the probability.
constexpr int kProbabilityQuery = 420;

}  // namespace
}  // namespace orvane

// Buffers have fixed sizes because the opener accepts a single rate. The transform and the framer
// are opened by member initialisers, so either may be null until the opener has checked it.
struct se_main_lstm_t final : nn_model_t {
  ~se_main_lstm_t() override { MISTRA_dsp_fft_close(&fft); }

  const float* GetGain() override { return gain.data(); }
  const float* CalcGain(const float* power, int count) override {
    return log_power ? MISTRA_orvane_se_main_lstm_calc_gain_logpower(this, power, count)
                     : MISTRA_orvane_se_main_lstm_calc_gain(this, power, count);
  }
  int Control(int id, void* out) override { return MISTRA_orvane_se_main_lstm_ctrl(this, id, out); }
  void SetEmbedding(const float* e) override { MISTRA_orvane_se_main_lstm_set_embdding(this, e); }
  int ExtractionRun(const int16_t* in, const float* e, int16_t* out) override {
    return log_power ? MISTRA_orvane_se_main_lstm_run_logpower(this, in, e, out)
                     : MISTRA_orvane_se_main_lstm_run(this, in, e, out);
  }

  orvane::inference::RecurrentEngine engine;
  DspFft* fft = MISTRA_dsp_fft_open(orvane::kFrame);
  orvane::Handle<overlap_t, MISTRA_orvane_overlap_close> framing{
      MISTRA_orvane_overlap_open(orvane::kFrame, orvane::kHop)};
  std::array<float, orvane::kFrame> frame{};
  std::array<float, orvane::kFrame + 2> spectrum{};
  std::array<float, orvane::kMask> features{};
  // Zeros stand for "no speaker yet": the network is then not run and the gains are 1.
  std::array<float, nn_model_t::kEmbeddingSize> embedding{};
  // The 257 bin gains, then the speaker probability at index kMask.
  std::array<float, orvane::kMask + 1> gain{};
  VqnBlobDimension_ output_dims[2] = {};
  std::vector<float> mask, scores;
  bool log_power = false;  // chooses the pair that the common operations call
  uint64_t cost = 0;
};

se_main_lstm_t* MISTRA_orvane_se_main_lstm_open(int sample_rate, const char* description_file, const char* weights_file,
                                                const char* table_file, int running_mode, int, int* results,
                                                const float* embedding, int log_power) {
  if (sample_rate != 16000) return nullptr;
  auto model = std::make_unique<se_main_lstm_t>();
  if (!model->framing) {
    ORVANE_LOG(orvane::kTag, "lstm->overlap is null");
    return nullptr;
  }
  model->log_power = log_power != 0;
  // The order of these blobs is a contract with MISTRA_get_se_main_lstm_gain, which passes
  // features before embedding and receives the mask before the scores.
  if (model->engine.Open(
          orvane::kTag, orvane::inference::VqnLogFuncORVANE2<54>,
          {{"Input_0_0", {1, orvane::kMask, 1, 1}}, {"Input_1_0", {1, 1, nn_model_t::kEmbeddingSize, 1}}},
          {"Permute_14_0", "Permute_11_0"}, description_file, weights_file, table_file, running_mode, results,
          model->output_dims) != 0) {
    return nullptr;
  }
  // A mask of every bin and three class scores, or the copies would read past the outputs.
  if (orvane::inference::Count(model->output_dims[0]) < orvane::kMask ||
      orvane::inference::Count(model->output_dims[1]) < orvane::kScores) {
    ORVANE_LOG(orvane::kTag, "VqnModelEngineGetBlobDimension fail!");
    if (results != nullptr) *results = VQN_ERR_INVALID_PARAM;
    return nullptr;
  }
  model->mask.resize(orvane::inference::Count(model->output_dims[0]));
  model->scores.resize(orvane::inference::Count(model->output_dims[1]));
  if (model->fft == nullptr) {
    ORVANE_LOG(orvane::kTag, "orvane_se_main_lstm_open fail!");
    return nullptr;
  }
  if (embedding != nullptr) std::copy_n(embedding, nn_model_t::kEmbeddingSize, model->embedding.begin());
  return model.release();
}

void MISTRA_orvane_se_main_lstm_close(se_main_lstm_t* model) { delete model; }

namespace {

// A non-null `embedding` replaces the stored one for this and later blocks; null keeps the last.
// If the forward transform fails, the embedding and gains stay as they were, though the framer has
// already taken the block. If the network fails, the result is still 0 and the block is
// resynthesised with unit gains.
int RunBlock(se_main_lstm_t* model, const int16_t* in, const float* embedding, int16_t* out, bool log) {
  if (model == nullptr || in == nullptr) return -1;
  MISTRA_orvane_overlap_analysis_short(model->framing.get(), in, model->frame.data());
  if (MISTRA_dsp_fft_forward(model->fft, model->frame.data(), model->spectrum.data()) != 0) {
    ORVANE_LOG(orvane::kTag, "FFT running failed\n");
    return -1;
  }
  orvane::lstm::MagnitudeFeatures(model->spectrum.data(), orvane::kMask, model->features.data(), log);
  if (embedding != nullptr) std::copy_n(embedding, nn_model_t::kEmbeddingSize, model->embedding.begin());
  void* inputs[] = {model->features.data(), model->embedding.data()};
  MISTRA_get_se_main_lstm_gain(model, inputs, model->gain.data());
  if (out == nullptr) return 0;
  // Passing kMask leaves out the extra last entry, which is a probability and not a bin gain.
  orvane::lstm::ApplyGains(model->spectrum.data(), orvane::kMask, model->gain.data());
  MISTRA_dsp_fft_backward(model->fft, model->spectrum.data(), model->frame.data());
  MISTRA_orvane_overlap_synthesis_short(model->framing.get(), model->frame.data(), out);
  return 0;
}

// Takes no embedding of its own, so one must have come from the opener, the setter or an earlier
// block.
const float* PowerGains(se_main_lstm_t* model, const float* power, bool log) {
  if (model == nullptr || power == nullptr) return nullptr;
  orvane::lstm::PowerFeatures(power, orvane::kMask, model->features.data(), log);
  void* inputs[] = {model->features.data(), model->embedding.data()};
  MISTRA_get_se_main_lstm_gain(model, inputs, model->gain.data());
  return model->gain.data();
}

}  // namespace

int MISTRA_orvane_se_main_lstm_run(se_main_lstm_t* model, const int16_t* in, const float* embedding, int16_t* out) {
  return RunBlock(model, in, embedding, out, false);
}

int MISTRA_orvane_se_main_lstm_run_logpower(se_main_lstm_t* model, const int16_t* in, const float* embedding,
                                            int16_t* out) {
  return RunBlock(model, in, embedding, out, true);
}

const float* MISTRA_orvane_se_main_lstm_calc_gain(se_main_lstm_t* model, const float* power, int) {
  return PowerGains(model, power, false);
}

const float* MISTRA_orvane_se_main_lstm_calc_gain_logpower(se_main_lstm_t* model, const float* power, int) {
  return PowerGains(model, power, true);
}

// `gain` must have room for kMask + 1 = 258 values. Without a usable embedding, or when the engine
// fails, all of them become 1, so the audio passes unchanged and the probability also reads 1.
void MISTRA_get_se_main_lstm_gain(se_main_lstm_t* model, void** inputs, float* gain) {
  if (model == nullptr || inputs == nullptr || gain == nullptr) return;
  const auto empty = [](float v) { return std::fabs(static_cast<double>(v)) < 1e-7; };
  const float* embedding = static_cast<const float*>(inputs[1]);
  // Looks at the first two values alone: 0 and 0.02 pass as an embedding, 0 and 0 do not. The
  // engine is skipped, so its recurrent state and `cost` stay as they were.
  if (empty(embedding[0]) && empty(embedding[1])) {
    ORVANE_LOG(orvane::kTag, "spkemb embedding read failed %f %f", embedding[0], embedding[1]);
    std::fill_n(gain, orvane::kMask + 1, 1.0f);
    return;
  }
  void* outputs[] = {model->mask.data(), model->scores.data()};
  if (model->engine.Run(orvane::kTag, inputs, outputs, &model->cost) != 0) {
    std::fill_n(gain, orvane::kMask + 1, 1.0f);
    return;
  }
  std::copy_n(model->mask.begin(), orvane::kMask, gain);
  const auto& s = model->scores;
  // Softmax over the three scores, keeping the share of the last: 0, 0 and 2 give 7.389 / 9.389 =
  // 0.787. Working in double puts the overflow of exp near 709, where float would reach it near
  // 88.
  const double s0 = std::exp(double{s[0]}), s1 = std::exp(double{s[1]}), s2 = std::exp(double{s[2]});
  gain[orvane::kMask] = static_cast<float>(s2 / ((s1 + s0) + s2));
}

const float* MISTRA_orvane_se_main_lstm_get_mask(se_main_lstm_t* model) { return model ? model->gain.data() : nullptr; }

// The query decides the type written through `out`: uint64_t for kModelTime, float for the
// probability. An unknown query returns -1 and leaves `out` untouched.
int MISTRA_orvane_se_main_lstm_ctrl(se_main_lstm_t* model, int id, void* out) {
  if (model == nullptr || out == nullptr) return -1;
  if (id == nn_model_t::kModelTime) {
    *static_cast<uint64_t*>(out) = model->cost;
  } else if (id == orvane::kProbabilityQuery) {
    *static_cast<float*>(out) = model->gain[orvane::kMask];
  } else {
    ORVANE_LOG(orvane::kTag, "Not find identification: %d", id);
    return -1;
  }
  return 0;
}

// Copies the 100 values, so the caller's array need not outlive the call. The engine's recurrent
// state is not cleared, and the new speaker counts from the next step on.
void MISTRA_orvane_se_main_lstm_set_embdding(se_main_lstm_t* model, const float* embedding) {
  if (model != nullptr && embedding != nullptr) {
    std::copy_n(embedding, nn_model_t::kEmbeddingSize, model->embedding.begin());
  }
}

uint64_t MISTRA_orvane_se_main_lstm_get_vqn_cost(const se_main_lstm_t* model) { return model ? model->cost : 0; }

// The conversion needs the complete type, and a null model stays null.
nn_model_t* orvane::AsModel(se_main_lstm_t* model) { return model; }
