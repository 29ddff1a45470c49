/*
 * Checks the signal generator, overlap framing, spectral envelope and pop features against closed
 * forms, worked numbers or the input itself. The generator tests go through two helpers: one
 * prepares a state, the other runs a copy of it block by block, so runs that start alike can be
 * compared sample for sample. The other tests feed small inputs whose right answer is known in
 * advance.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <numbers>

#include "compute/orvane/signal/envelope.h"
#include "compute/orvane/signal/generator.h"
#include "compute/orvane/signal/overlap.h"
#include "compute/orvane/signal/pop_features.h"
#include "compute/orvane/tests/signals.h"

namespace orvane::test {
namespace {

using std::numbers::pi;
using Doubles = std::vector<double>;

// Reset comes before Calcu. A test that then changes a parameter may have to run Calcu again, as
// the chirp test does after setting startPhase.
GeneratorState Generator(SignalType type, float level_db, int rate = 16000, int channels = 1) {
  GeneratorState state{.signalType = type,
                       .levelDb = level_db,
                       .frequencyHz = 440,
                       .startPhase = 0.01f,
                       .sampleRate = rate,
                       .channels = channels};
  MISTRA_GeneratorReset_API(&state);
  MISTRA_GeneratorCalcu_API(&state);
  return state;
}

// The state is taken by value, so the caller's copy does not advance. Both count and block include
// all channels, and count must be a multiple of block, or the last run would write past the end of
// the buffer.
Pcm Generate(GeneratorState state, int count, int block) {
  Pcm out(count);
  for (int done = 0; done < count; done += block) MISTRA_GeneratorRun_API(&state, nullptr, block, &out[done]);
  return out;
}

TEST(Generator, NoisesRepeatWhateverTheBlockAndFollowTheLevel) {
  // Pins the draw that follows the set-up, about -0.035, so that a change in the random sequence
  // shows here.
  GeneratorState state = Generator(kWhiteUniform, 0);
  EXPECT_FLOAT_EQ(MISTRA_uniform(&state, -1, 1), -1 + 506080.0f / (1 << 19));
  for (SignalType type : {kWhiteGaussian, kWhiteUniform, kPinkGaussian, kPinkUniform, kBrownGaussian, kBrownUniform,
                          kLowPassGaussian, kLowPassUniform, kSpeechShaped}) {
    const Pcm noise = Generate(Generator(type, -20), 8000, 8000);
    // The comparison is exact, so all the noise and filter state has to carry over from one block
    // of 10 to the next.
    EXPECT_TRUE(noise == Generate(Generator(type, -20), 8000, 10)) << type;
    // Both channels must hold the mono noise: 8000 samples each, in blocks of 160 per channel.
    EXPECT_TRUE(Interleave({noise, noise}) == Generate(Generator(type, -20, 16000, 2), 16000, 320)) << type;
    EXPECT_NEAR(Decibels(Rms(noise) / Rms(Generate(Generator(type, -30), 8000, 160))), 10, 0.2) << type;
  }
}

TEST(Generator, SineRunsOnAcrossBlocksAndChirpEnds) {
  // The fit sees the last 1600 samples, which is ten blocks. A phase jump between them would end
  // up in the remainder and lower the SINAD.
  const ToneFit fit = FitTone(Generate(Generator(kSine, -6), 3200, 160), 440, 16000);
  EXPECT_NEAR(Decibels(fit.amplitude / 32768), -6, 0.01);
  EXPECT_GT(fit.sinad_db, 60);

  // This level, about -90.3 dB, is an amplitude of 1 in 16-bit units, so multiplying a constant
  // 10000 by the tone must give a tone of amplitude 10000. Input and output are the same buffer.
  GeneratorState ring = Generator(kSine, Decibels(1.0 / 32768));
  ring.mixMode = kMixMultiply;
  Pcm samples(1600, 10000);
  MISTRA_GeneratorRun_API(&ring, samples.data(), samples.size(), samples.data());
  EXPECT_NEAR(FitTone(samples, 440, 16000).amplitude, 10000, 2);

  GeneratorState chirp = Generator(kChirp, 0, 8000);
  chirp.startPhase = 2;
  MISTRA_GeneratorCalcu_API(&chirp);
  const Pcm swept = Generate(chirp, 16160, 160);
  EXPECT_NEAR(swept[15000], 32768 * std::sin(pi / 2 / 2 / 8000 * std::pow(15000.0 / 8000, 2)), 1);
  // The last 150 samples start at 16010, just past 2 s at 8000 Hz, where the sweep must have
  // fallen silent.
  EXPECT_EQ(Rms(std::span(swept).last(150)), 0);
}

TEST(Overlap, UntouchedFramesGiveTheInputDelayed) {
  for (const auto& [length, hop] : {std::pair{512, 320}, {256, 128}, {160, 160}}) {
    const Pcm in = PcmNoise(5 * hop, 32767);
    // The delay is length - hop zeros: 192 for a frame of 512 and a hop of 320, none for 160 and
    // 160.
    Pcm out(in.size()), expected(length - hop);
    expected.insert(expected.end(), in.begin(), in.end() - expected.size());
    std::vector<float> frame(length);
    OverlapFraming* framing = MISTRA_OverlapOpen(length, hop);
    for (size_t i = 0; i < in.size(); i += hop) {
      MISTRA_OverlapAnalysis(framing, &in[i], frame.data());
      MISTRA_OverlapSynthesis(framing, frame.data(), &out[i]);
    }
    MISTRA_OverlapClose(framing);
    EXPECT_TRUE(out == expected) << length;
  }
  // A hop longer than the frame is refused.
  EXPECT_EQ(MISTRA_OverlapOpen(256, 257), nullptr);
}

TEST(Envelope, OfOnePoleAndBackToMagnitudes) {
  const float coefficients[kEnvelopeCoefficients] = {1, -0.9f};
  Doubles envelope(kEnvelopeBins), power(kEnvelopeBins), residual(kEnvelopeBins), magnitudes(kEnvelopeBins);
  MISTRA_lpc2env(coefficients, envelope.data());
  for (int k = 0; k < kEnvelopeBins - 1; ++k) {
    // The power of a single pole at 0.9 with a gain of 100, which the envelope leaves out. Bin 0
    // has 100 / 0.01 = 10000, so its envelope is 20 dB.
    power[k] = 100 / std::norm(1.0 - std::polar(0.9, -pi * k / 320));
    ASSERT_NEAR(envelope[k], 10 * std::log10(power[k] / 100), 1e-3) << k;
  }
  // The last argument matches the gain, as log10(100) = 2. The residual therefore vanishes, and
  // the way back gives the root of the power.
  MISTRA_res_spec_gen(envelope.data(), power.data(), residual.data(), 2);
  MISTRA_final_spec_gen(envelope.data(), residual.data(), magnitudes.data(), 2);
  EXPECT_NEAR(residual[77], 0, 1e-3);
  EXPECT_NEAR(magnitudes[77], std::sqrt(power[77]), 1e-9);
}

TEST(Envelope, MaskTurnsAndBounds) {
  float mask_re[kEnvelopeBins] = {}, mask_im[kEnvelopeBins] = {0, 2};
  float re[kEnvelopeBins] = {3, 3}, im[kEnvelopeBins] = {4, 4};
  MISTRA_fn_ratio_mask(mask_re, mask_im, re, im);
  EXPECT_EQ(std::hypot(re[0], im[0]), 0);
  // A mask of 2i becomes i tanh(2), so 3 + 4i turns into (-4 + 3i) tanh(2). The bound keeps the
  // gain below 1.
  EXPECT_FLOAT_EQ(re[1], -4 * std::tanh(2));
  EXPECT_FLOAT_EQ(im[1], 3 * std::tanh(2));
}

TEST(Envelope, PostFilterPrimesThenExpandsAndTilts) {
  Doubles dull(kPostFilterBands * kPostFilterBandWidth, 1);
  std::fill_n(dull.begin(), dull.size() / 2, 3);
  float state[kPostFilterBands] = {};
  Doubles frame = dull;
  MISTRA_post_filter(state, frame.data());
  // The first call only primes the state and leaves the frame as it was.
  EXPECT_EQ(frame, dull);
  MISTRA_post_filter(state, frame.data());
  const double tilt = 0.28 * std::sqrt((141.0 - 29) / (141 + 29));
  // Each expected value is the mean of the plain and the filtered one: about 3.262 at the front
  // and 1.255 at the back.
  EXPECT_NEAR(frame.front(), 3 * (1 + std::pow(10, 0.07)) / 2, 1e-5);
  EXPECT_NEAR(frame.back(), (1 + std::pow(2, 0.07) * (1 + 27 * tilt / 14)) / 2, 1e-5);
}

// A tone on a bin spreads over it and its two neighbours, by the window's weights 0.54 and 0.23.
TEST(PopFeatures, WeighsBinsByTheMelFilters) {
  auto features = std::make_unique<PopFeatures>();
  MISTRA_GetFBank_byFrame(features.get(), Pcm(160).data(), 0);
  // Silence gives the logarithm of the floor 1e-8, about -18.4, and not minus infinity.
  EXPECT_NEAR(features->energies[0][40], std::log(1e-8), 1e-4);

  const Pcm tone = Tone(7 * 62.5, 16000, 480, 32767);
  for (int frame = 0; frame < 3; ++frame) MISTRA_GetFBank_byFrame(features.get(), tone.data(), frame);
  // A full-scale tone on bin 7 has a height of 128, half of 256 points. The weighted sum is about
  // 2.01 and its logarithm about 0.70.
  EXPECT_NEAR(features->energies[2][5], std::log(128 * (0.23 * 0.00551 + 0.54 * 0.02591 + 0.23 * 0.00189)), 0.01);
  EXPECT_EQ(std::ranges::max_element(features->energies[2]) - features->energies[2], 5);
  EXPECT_EQ(MISTRA_GetFBank_byFrame(features.get(), tone.data(), 100), -1);
}

TEST(PopFeatures, AlignsTheDifferencesWithTheirFrames) {
  auto features = std::make_unique<PopFeatures>();
  // The squares t * t have the slope 2t and the second difference 2, so a shift by one frame would
  // show. Frame 4 must give 16, 8 and 2 in column 0.
  for (int t = 0; t < PopFeatures::kFrames; ++t) features->energies[t][9] = t * t;
  MISTRA_ProcessFeatureData(features.get());
  for (int frame : {4, 95}) {
    EXPECT_FLOAT_EQ(features->network_input[0][9][frame - 4], frame * frame);
    EXPECT_FLOAT_EQ(features->network_input[1][9][frame - 4], 2 * frame);
    EXPECT_NEAR(features->network_input[2][9][frame - 4], 2, 1e-4);
  }
}

TEST(PopFeatures, StandardisesColumns) {
  std::vector<float> matrix = {1, 0.1f, 5, 0.1f};
  MISTRA_norm_d0(matrix.data(), 2, 2);
  // Column one, 1 and 5, has mean 3 and deviation 2 when divided by n, hence -1 and 1. The
  // constant column must give 0, not a division by zero.
  EXPECT_EQ(matrix, (std::vector<float>{-1, 0, 1, 0}));
}

}  // namespace
}  // namespace orvane::test
