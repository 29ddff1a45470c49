#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "compute/orvane/speech/line_spectral_pairs.h"
#include "compute/orvane/speech/linear_prediction.h"
#include "compute/orvane/speech/lpc_resynthesis.h"
#include "compute/orvane/speech/pitch_average.h"
#include "compute/orvane/speech/pitch_ncc.h"
#include "compute/orvane/tests/effects/listening.h"

namespace orvane::test {
namespace {

// Two resonances: (1 - 1.2 / z + 0.72 / z^2)(1 + 0.5 / z + 0.5 / z^2).
constexpr std::array<double, 5> kPredictor = {1, -0.7, 0.62, -0.24, 0.36};

TEST(LinearPrediction, EstimatorsFindTheFilterThatShapedANoise) {
  const std::vector<float> noise = Noise(50000);
  std::vector<double> x(noise.begin(), noise.end());
  for (size_t n = 4; n < x.size(); ++n) {
    for (int k = 1; k <= 4; ++k) x[n] -= kPredictor[k] * x[n - k];
  }
  for (const auto estimate : {MISTRA_seek_ar_LevinsonDurbin, MISTRA_seek_ar_burg}) {
    std::array<double, 5> a;
    double error = 0;
    estimate(x.data(), x.size(), 4, a.data(), &error);
    for (int k = 0; k <= 4; ++k) EXPECT_NEAR(a[k], kPredictor[k], 0.02);
    const double silence[10] = {};
    estimate(silence, 10, 4, a.data(), &error);
    EXPECT_EQ(a, (std::array<double, 5>{1}));
  }
}

TEST(LineSpectralPairs, AreEvenlySpacedForAFlatPredictorAndConvertBack) {
  const double flat[17] = {1};
  double lsp[16];
  MISTRA_CORBEL_LPC2LSP(lsp, flat, 16);
  for (int k = 0; k < 16; ++k) EXPECT_NEAR(lsp[k], std::cos((k + 1) * std::numbers::pi / 17), 1e-5);

  double a[5];
  MISTRA_CORBEL_LPC2LSP(lsp, kPredictor.data(), 4);
  MISTRA_CORBEL_LSP2LPC(a, lsp, 4);
  for (int k = 0; k <= 4; ++k) EXPECT_NEAR(a[k], kPredictor[k], 1e-4);
}

// How far the output lies from the input one hop earlier, in dB relative to the input.
double ResynthesisErrorDb(int rate, int mode, int emphasis) {
  const int hop = rate / 50;
  const auto state = std::make_unique<LpcState>();
  state->frameLength = 2 * hop;
  state->order = 12;
  state->mode = mode;
  state->emphasis = emphasis;
  MISTRA_LPCCalcu_API(state.get());
  Pcm in = SpokenSentence(rate);
  const Pcm noise = PcmNoise(in.size(), 100);
  for (size_t i = 0; i < in.size(); ++i) in[i] = in[i] / 2 + noise[i];
  Pcm out(in.size());
  for (size_t at = 0; at < in.size(); at += hop) MISTRA_LPCRun_API(state.get(), &in[at], hop, &out[at]);
  for (size_t i = hop; i < in.size(); ++i) out[i] = (out[i] - in[i - hop]) / 2;
  return Decibels(2 * Rms(out) / Rms(in));
}

TEST(LpcResynthesis, RestoresSpeechUnlessTheModeAltersIt) {
  for (const int rate : {16000, 48000}) {
    for (const int mode : {0, 100, 102}) EXPECT_LT(ResynthesisErrorDb(rate, mode, mode == 0), -30) << mode;
    for (const int mode : {1, 3, 6, 101, 222}) EXPECT_GT(ResynthesisErrorDb(rate, mode, 0), -10) << mode;
  }
}

TEST(LpcResynthesis, AnalysisAloneGivesAPredictorForEachWholeHop) {
  constexpr int kHop = 1000;
  Pcm in = PcmNoise(3 * kHop, 3000);
  for (size_t n = 4; n < in.size(); ++n) {
    for (int k = 1; k <= 4; ++k) in[n] -= kPredictor[k] * in[n - k];
  }
  const auto state = std::make_unique<LpcState>();
  state->frameLength = 2 * kHop;
  state->order = 4;
  MISTRA_LPCCalcu_API(state.get());
  double first[5], second[5];
  double* const predictors[] = {first, second};
  int frames = 0;
  MISTRA_LPCanaRun_API(state.get(), in.data(), 3 * kHop / 2, predictors, &frames);
  EXPECT_EQ(frames, 1);
  MISTRA_LPCanaRun_API(state.get(), &in[3 * kHop / 2], 3 * kHop / 2, predictors, &frames);
  ASSERT_EQ(frames, 2);
  for (int k = 0; k <= 4; ++k) EXPECT_NEAR(second[k], kPredictor[k], 0.1);
}

TEST(PitchDetector, FindsThePeriodOfAPulseTrain) {
  for (const int period : {25, 57, 100, 140}) {
    PitchNcc pitch;
    pitch.score_threshold = 0.62f;
    MISTRA_pitch_NCCReset_API(&pitch);
    MISTRA_pitch_NCCCalcu_API(&pitch);
    Pcm pulses(5 * PitchNcc::kBlock);
    EXPECT_EQ(MISTRA_pitch_NCCRun_API(&pitch, pulses.data()), 0);
    for (size_t i = 0; i < pulses.size(); i += period) pulses[i] = 20000;
    int lag = 0;
    for (size_t at = 0; at < pulses.size(); at += PitchNcc::kBlock) lag = MISTRA_pitch_NCCRun_API(&pitch, &pulses[at]);
    EXPECT_EQ(lag, period);
  }
}

TEST(PitchAverage, WaitsForARunOfSteadyLags) {
  PitchAvg average;
  MISTRA_PitchAVGCalcu_API(&average);
  average.window = 1;
  average.min_run = 2;
  std::vector<float> results;
  for (const int lag : {80, 80, 80, 80, 80, 110, 110, 110, 110})
    results.push_back(MISTRA_PitchAVGRun_API(&average, lag));
  EXPECT_EQ(results, (std::vector<float>{0, 0, 0, 0, 80, 0, 0, 0, 110}));
  EXPECT_EQ(MISTRA_PeriodAVGRun_API(&average, 110, 1.5f), 1.5f);
}

}  // namespace
}  // namespace orvane::test
