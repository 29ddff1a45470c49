/*
 * Judges 20 ms blocks for pops by the gains a GRU pipeline would apply. A run brings the block to
 * 8 kHz and has the pipeline compute gains without producing audio; the two questions then weigh
 * those gains against the spectrum over a few low bins. Their answers describe the last block that
 * reached the pipeline, so ask after the run.
 */
#include "compute/orvane/neural/pop_remover.h"

#include <array>
#include <cmath>
#include <memory>

#include "compute/orvane/base/log.h"
#include "compute/orvane/convert/stream_converter.h"
#include "compute/orvane/neural/gru_pipeline.h"

namespace orvane {
namespace {

constexpr char kTag[] = "orvane_popremover_litegru";
constexpr int kRate = 8000;
constexpr int kHop = 160;
constexpr float kSilentEnergy = 25;
// A sum of squares over the whole block, not a mean: one sample of 5 reaches it.
constexpr int16_t kEdges[] = {0,  1,  2,  4,  6,  8,  10, 12, 14, 16, 18, 20, 22,
                              24, 26, 28, 30, 32, 36, 40, 48, 56, 64, 80, 96, 128};
constexpr GruPipeline::Layout kLayout{kHop, 256, 10, 128, kEdges};
// The questions look at bins 5 to 21 (156 to 656 Hz).
constexpr int kFirstBin = 5;
// The product is 22.575, cut to 22, and the end is exclusive, so bin 21 is the last.
constexpr int kEndBin = static_cast<int>(129 * 0.7 * 0.25);

}  // namespace
}  // namespace orvane

struct lite_gru_popremover_t {
  // The gains and the spectrum's magnitudes over the questions' bins.
  std::pair<float, float> Sums() const {
    const float* gains = pipeline->bin_gains();
    const float* x = pipeline->spectrum();
    float gain = 0, magnitude = 0;
    for (int k = orvane::kFirstBin; k < orvane::kEndBin; ++k) {
      gain += gains[k];
      // Real and imaginary parts alternate in the spectrum, so bin k sits at 2k and 2k + 1.
      magnitude += std::hypot(x[2 * k], x[2 * k + 1]);
    }
    return {gain, magnitude};
  }

  int sample_rate;
  // 160, 320 or 640 samples for the three accepted rates.
  int block;  // Samples per 20 ms at sample_rate.
  std::unique_ptr<orvane::GruPipeline> pipeline;
  orvane::StreamConverter converter;
  std::array<int16_t, orvane::kHop> conv_out{};
};

lite_gru_popremover_t* MISTRA_orvane_lite_gru_popremover_open(int sample_rate, const char* model_path) {
  if (sample_rate != 8000 && sample_rate != 16000 && sample_rate != 32000) return nullptr;
  auto remover = std::make_unique<lite_gru_popremover_t>();
  remover->sample_rate = sample_rate;
  remover->block = sample_rate / 50;
  remover->pipeline = orvane::GruPipeline::Open(orvane::kLayout, model_path);
  if (!remover->pipeline || !remover->converter.Open(sample_rate, orvane::kRate)) return nullptr;
  ORVANE_LOG(orvane::kTag, "orvane_popremover_grulite8k open \r");
  return remover.release();
}

void MISTRA_orvane_lite_gru_popremover_close(lite_gru_popremover_t* remover) {
  if (remover == nullptr) return;
  ORVANE_LOG(orvane::kTag, "orvane_popremover_grulite8k close \r");
  delete remover;
}

void MISTRA_orvane_lite_gru_popremover_run(lite_gru_popremover_t* remover, const int16_t* in, int count, int16_t* out) {
  if (remover == nullptr || in == nullptr || count != remover->block) return;
  float energy = 0;
  for (int i = 0; i < count; ++i) energy += static_cast<float>(in[i]) * in[i];
  // A quiet block skips the pipeline, so the gains and spectrum of the block before remain.
  if (energy < orvane::kSilentEnergy) {
    if (out != nullptr && out != in) std::copy_n(in, count, out);
    return;
  }
  remover->converter.Run(in, count, remover->conv_out.data());
  remover->pipeline->Process(remover->conv_out.data(), nullptr, orvane::GruPipeline::Gains::kOnlyCompute);
}

const float* MISTRA_orvane_popremover_get_gain(lite_gru_popremover_t* remover) {
  // The array belongs to the pipeline; do not use it after closing the remover.
  return remover == nullptr ? nullptr : remover->pipeline->bin_gains();
}

int MISTRA_orvane_popremover_forReducingFAR(lite_gru_popremover_t* remover) {
  if (remover == nullptr) return 0;
  const auto [gain, magnitude] = remover->Sums();
  // Over 17 bins this means a mean gain below about 0.41, with enough signal present for the low
  // gain to count.
  return gain < 7 && magnitude > 20;
}

int MISTRA_orvane_popremover_forPopTimes(lite_gru_popremover_t* remover) {
  if (remover == nullptr) return 0;
  const auto [gain, magnitude] = remover->Sums();
  // Stricter on both sides, with a mean gain below about 0.12, so a 1 here implies a 1 from the
  // question above for the same block.
  return gain < 2 && magnitude > 30;
}
