/*
 * Runs the GRU noise suppressor, the microphone-off model and the howling remover on one shared
 * pipeline, and chooses which network model a weights file opens. An open function checks the
 * rate, pairs it with a constant layout and returns a heap-allocated state or null; the caller
 * keeps that state until the matching close. A run call passes one hop through the state to
 * GruPipeline::Process, which leaves behind the gains that the getters return. The pipeline
 * carries history between hops, so each stream needs its own state and its hops in order.
 */
#include "compute/orvane/neural/gru_models.h"

#include <algorithm>
#include <memory>

#include "compute/orvane/base/log.h"
#include "compute/orvane/neural/csenn.h"
#include "compute/orvane/neural/gru_pipeline.h"
#include "compute/orvane/neural/lstm/lstm_models.h"

namespace orvane {
namespace {

constexpr char kSuppressorTag[] = "orvane_ns_gru";
constexpr char kHowlingTag[] = "orvane_howling_litegru";
// The comparison is strict: 24 samples of ±1 sum to 24 and count as silent, while a single sample
// of 5 reaches 25 and is processed.
constexpr float kSilentEnergy = 25;  // Sum of squares over a hop.

// In FFT bins of the 20 ms hop's 32 ms frame.
constexpr int16_t kEdges16k[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,   9,   10,  11,  12,  13,  14,  15,  16,  17, 18,
                                 19, 20, 21, 22, 23, 24, 25, 26, 27,  28,  29,  30,  31,  32,  34,  36,  38,  40, 42,
                                 44, 46, 48, 56, 64, 72, 80, 92, 104, 116, 128, 144, 160, 176, 192, 208, 232, 256};
// A bin is 31.25 Hz wide at both rates (16000 / 512 and 32000 / 1024), so the last edge, 512, lies
// at 16 kHz, as 256 lies at 8 kHz in the other tables.
constexpr int16_t kEdges32k[] = {0,  4,  8,   12,  16,  20,  24,  28,  32,  36,  40,  48,  56,  64, 72,
                                 84, 96, 112, 128, 148, 172, 200, 232, 268, 308, 352, 400, 452, 512};
constexpr int16_t kEdgesMicOff[] = {0,  4,  8,  12, 16,  20,  24,  28,  32,  40,  48,  56,
                                    64, 72, 80, 92, 104, 120, 136, 156, 180, 204, 228, 256};
constexpr int16_t kEdgesHowling[] = {0,  4,  8,  12, 16, 20,  24,  28,  32,  36,  40,  44,
                                     52, 60, 68, 76, 88, 104, 120, 140, 164, 192, 224, 256};

// The length of the edge table fixes the shape of the model: these 56 edges need a network of 76
// inputs and 56 outputs, the 29 at 32 kHz need 49 and 29, and the 24 of the other two 44 and 24.
// Periods of 20 to 256 samples at 16 kHz, or 40 to 512 at 32 kHz, span 800 down to 62.5 Hz.
constexpr GruPipeline::Layout kLayout16k{320, 512, 20, 256, kEdges16k};
constexpr GruPipeline::Layout kLayout32k{640, 1024, 40, 512, kEdges32k};
constexpr GruPipeline::Layout kLayoutMicOff{320, 512, 20, 256, kEdgesMicOff};
constexpr GruPipeline::Layout kLayoutHowling{320, 512, 20, 256, kEdgesHowling};

}  // namespace
}  // namespace orvane

struct ns_gru_state final : nn_model_t {
  ns_gru_state(int rate, std::unique_ptr<orvane::GruPipeline> pipeline)
      : sample_rate(rate), pipeline(std::move(pipeline)) {}

  int Run(const int16_t* in, int count, int16_t* out) override {
    // The pipeline reads a whole hop without being told `count`, so anything but 320 samples at 16
    // kHz or 640 at 32 kHz is refused here.
    if (in == nullptr || count != pipeline->hop()) return -1;
    float energy = 0;
    // Summed in float because a full-scale hop reaches 320 × 32768², about 3.4e11, more than a
    // 32-bit integer holds.
    for (int i = 0; i < count; ++i) energy += static_cast<float>(in[i]) * in[i];
    // Returning before Process leaves the pitch history, cepstra and overlap as they were, so the
    // gains and network time read afterwards still belong to the last processed hop.
    if (energy < orvane::kSilentEnergy) {
      if (out != nullptr && out != in) std::copy_n(in, count, out);
      return 0;
    }
    pipeline->Process(in, out, orvane::GruPipeline::Gains::kApply);
    return 0;
  }
  const float* GetGain() override { return pipeline->bin_gains(); }
  // The arguments are ignored; the caller gets the gains stored by the last processed hop.
  const float* CalcGain(const float*, int) override { return pipeline->bin_gains(); }
  int Control(int query, void* out) override {
    // The query decides the type behind `out`: a uint64_t for the time, an int for the length.
    if (out == nullptr) return -1;
    switch (query) {
      case kModelTime:
        *static_cast<uint64_t*>(out) = pipeline->network_us();
        return 0;
      case kGainLength:
        *static_cast<int*>(out) = pipeline->bin_count();
        return 0;
      default:
        return -1;
    }
  }

  int sample_rate;
  std::unique_ptr<orvane::GruPipeline> pipeline;
};

struct howling_state final : nn_model_t {
  explicit howling_state(std::unique_ptr<orvane::GruPipeline> pipeline) : pipeline(std::move(pipeline)) {}

  // In place only: the engine hands the same block as input and output.
  int Run(const int16_t* in, int count, int16_t* out) override {
    if (in == nullptr || out == nullptr || count != pipeline->hop()) return -1;
    // There is no shortcut for silence, so a quiet hop also advances the pipeline. Muting acts on
    // the spectrum alone: GetGain still reports 0.05 for a bin that was removed.
    pipeline->Process(in, out, orvane::GruPipeline::Gains::kMuteBelowOneTenth);
    return 0;
  }
  const float* GetGain() override { return pipeline->bin_gains(); }

  std::unique_ptr<orvane::GruPipeline> pipeline;
};

ns_gru_state* MISTRA_orvane_ns_gru_open(int sample_rate, const char* model_path) {
  if (sample_rate != 16000 && sample_rate != 32000) {
    ORVANE_LOG(orvane::kSuppressorTag, "%d gru close", sample_rate);
    return nullptr;
  }
  ORVANE_LOG(orvane::kSuppressorTag, sample_rate == 16000 ? "orvane_gru16k open \r" : "orvane_gru32k open \r");
  auto pipeline = orvane::GruPipeline::Open(sample_rate == 16000 ? orvane::kLayout16k : orvane::kLayout32k, model_path);
  if (!pipeline) {
    ORVANE_LOG(orvane::kSuppressorTag, "%d gru close", sample_rate);
    return nullptr;
  }
  return new ns_gru_state(sample_rate, std::move(pipeline));
}

ns_gru_state* MISTRA_orvane_lite_gru_micoff_open(int sample_rate, const char* model_path) {
  if (sample_rate != 16000) return nullptr;
  auto pipeline = orvane::GruPipeline::Open(orvane::kLayoutMicOff, model_path);
  if (!pipeline) return nullptr;
  ORVANE_LOG(orvane::kSuppressorTag, "orvane_micoff_grulite16k open \r");
  return new ns_gru_state(sample_rate, std::move(pipeline));
}

// The result of Run is dropped: after a null input or a wrong count `output` is unwritten and the
// caller is not told.
void MISTRA_orvane_ns_gru_run(ns_gru_state* state, const int16_t* input, int count, int16_t* output) {
  if (state != nullptr) state->Run(input, count, output);
}

const float* MISTRA_orvane_ns_gru_get_gain(ns_gru_state* state) {
  return state == nullptr ? nullptr : state->GetGain();
}

const float* MISTRA_orvane_ns_gru_calc_gain(ns_gru_state* state, const float*, int) {
  return state == nullptr ? nullptr : state->GetGain();
}

int MISTRA_orvane_ns_gru_ctrl(ns_gru_state* state, int command, void* out) {
  return state == nullptr ? -1 : state->Control(command, out);
}

void MISTRA_orvane_ns_gru_close(ns_gru_state* state) {
  if (state == nullptr) return;
  // Logged first because the rate is read from the state that is about to be freed.
  ORVANE_LOG(orvane::kSuppressorTag, "%d gru close", state->sample_rate);
  delete state;
}

void MISTRA_orvane_lite_gru_micoff_close(ns_gru_state* state) { delete state; }

howling_state* MISTRA_orvane_lite_gru_howling_open(int sample_rate, const char* model_path) {
  if (sample_rate != 16000) return nullptr;
  auto pipeline = orvane::GruPipeline::Open(orvane::kLayoutHowling, model_path);
  if (!pipeline) return nullptr;
  ORVANE_LOG(orvane::kHowlingTag, "orvane_howling_grulite16k open \r");
  return new howling_state(std::move(pipeline));
}

void MISTRA_orvane_lite_gru_howling_run(howling_state* state, int16_t* pcm, int count) {
  if (state != nullptr) state->Run(pcm, count, pcm);
}

void MISTRA_orvane_lite_gru_howling_close(howling_state* state) { delete state; }

// Without parameters the file is the GRU suppressor's.
nn_model_t* MISTRA_orvane_nn_ns_open(int sample_rate, const char* weights_file, const nn_model_params_t* params) {
  if (params == nullptr) return MISTRA_orvane_ns_gru_open(sample_rate, weights_file);
  // The files go in as weights, then description; both LSTM calls below take the description
  // first.
  if (params->kind == nn_model_params_t::kComplexSpectrum) {
    return orvane::AsModel(MISTRA_orvane_csenn_open(sample_rate, weights_file, params->description_file,
                                                    params->table_file, params->running_mode, params->results,
                                                    params->shared_context));
  }
  if (params->kind == nn_model_params_t::kFarField) {
    return orvane::AsModel(MISTRA_orvane_ns_lstm_far_field_open(sample_rate, params->description_file, weights_file,
                                                                params->table_file, params->running_mode,
                                                                params->results));
  }
  // Any kind other than the two above ends up here, and only this call passes `variant` on.
  return orvane::AsModel(MISTRA_orvane_ns_lstm_open(sample_rate, params->description_file, weights_file,
                                                    params->table_file, params->running_mode, params->variant,
                                                    params->results));
}

orvane::Model orvane::OpenHowlingModel(int sample_rate, const char* weights_file) {
  return Model(MISTRA_orvane_lite_gru_howling_open(sample_rate, weights_file));
}

orvane::Model orvane::OpenMicOffModel(int sample_rate, const char* weights_file) {
  return Model(MISTRA_orvane_lite_gru_micoff_open(sample_rate, weights_file));
}
