/*
 * Checks the GRU suppressor, its mic-off and howling variants, and their use inside the engine.
 * The generated models answer with a constant band gain, so the expected attenuation follows from
 * that number alone. Noise goes through in 20 ms blocks, and its level is compared with the
 * input's once the start has passed. The engine test gives model paths as commands before it
 * switches the stage on, and compares whole calls with each other.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "compute/orvane/base/handle.h"
#include "compute/orvane/engine/tests/call.h"
#include "compute/orvane/neural/gru_models.h"
#include "compute/orvane/neural/tests/model_writer.h"

namespace orvane::test {
namespace {

constexpr int kHop = 320;

// A model whose band gains are `gain` whatever it hears.
std::string ConstantGainModel(int bands, float gain, const std::string& name) {
  // With zero weights and a linear activation the output is the bias. The input is 20 wider than
  // the bands: 76 for 56 bands, 49 for 29, 44 for 24.
  LayerSpec dense{.kind = "dense", .activation = "actn_purelin", .input_size = bands + 20, .units = bands};
  dense.weights.assign(dense.input_size * bands, 0);
  dense.bias.assign(bands, gain);
  return WriteModel({.layers = {dense}}, name);
}

using Suppressor = Handle<ns_gru_state, MISTRA_orvane_ns_gru_close>;
using Howling = Handle<howling_state, MISTRA_orvane_lite_gru_howling_close>;

// The state carries over between calls, so a signal may be fed in pieces. Samples after the last
// whole hop stay zero in the result.
Pcm Suppress(ns_gru_state* state, const Pcm& in, int hop) {
  Pcm out(in.size());
  for (size_t at = 0; at + hop <= in.size(); at += hop) MISTRA_orvane_ns_gru_run(state, &in[at], hop, &out[at]);
  return out;
}

// Positive when the output is quieter: a gain of 0.5 gives about 6 dB. Samples before `from` count
// in neither level.
double DropDb(const Pcm& in, const Pcm& out, size_t from) {
  return Decibels(Rms(std::span(in).subspan(from)) / Rms(std::span(out).subspan(from)));
}

TEST(GruSuppressor, AppliesTheModelsBandGainsAtBothRates) {
  for (const auto& [rate, bands, bins] : {std::tuple(16000, 56, 257), {32000, 29, 513}}) {
    SCOPED_TRACE(rate);
    const Suppressor state(MISTRA_orvane_ns_gru_open(rate, ConstantGainModel(bands, 0.5f, "half.bin").c_str()));
    ASSERT_NE(state, nullptr);
    int length = 0;
    EXPECT_EQ(MISTRA_orvane_ns_gru_ctrl(state.get(), 401, &length), 0);
    EXPECT_EQ(length, bins);
    const Pcm noise = PcmNoise(rate, 8000);
    const Pcm out = Suppress(state.get(), noise, rate / 50);
    EXPECT_NEAR(DropDb(noise, out, rate / 5), Decibels(2), 1);
    const float* gain = MISTRA_orvane_ns_gru_get_gain(state.get());
    EXPECT_FLOAT_EQ(gain[1], 0.5f);
    EXPECT_FLOAT_EQ(gain[bins - 2], 0.5f);
    // The band gains reach up to the last bin but one; the last is 0 whatever the model says.
    EXPECT_EQ(gain[bins - 1], 0);
    // Starts above the bound checked below, so the test fails if the command leaves the variable
    // alone.
    uint64_t time = 1 << 30;
    EXPECT_EQ(MISTRA_orvane_ns_gru_ctrl(state.get(), 400, &time), 0);
    EXPECT_LT(time, 1u << 30);
    EXPECT_EQ(MISTRA_orvane_ns_gru_ctrl(state.get(), 402, &time), -1);
  }
}

TEST(GruSuppressor, RefusesOtherRatesAndModelsOfOtherSizes) {
  EXPECT_EQ(MISTRA_orvane_ns_gru_open(48000, ConstantGainModel(56, 1, "a.bin").c_str()), nullptr);
  // The same 56 bands that fit at 16 kHz are refused here, where 29 are wanted, and by the mic-off
  // model below, which wants 24.
  EXPECT_EQ(MISTRA_orvane_ns_gru_open(32000, ConstantGainModel(56, 1, "b.bin").c_str()), nullptr);
  EXPECT_EQ(MISTRA_orvane_lite_gru_micoff_open(16000, ConstantGainModel(56, 1, "c.bin").c_str()), nullptr);
  EXPECT_EQ(MISTRA_orvane_ns_gru_open(16000, "/no/such/model.bin"), nullptr);
}

TEST(GruSuppressor, PassesSilenceAndCarriesOnAsIfItHadNotBeenThere) {
  const std::string model = ConstantGainModel(56, 0.5f, "half.bin");
  const Pcm a = PcmNoise(10 * kHop, 8000, 1), b = PcmNoise(10 * kHop, 8000, 2);
  Pcm near_silence(kHop, 0);
  near_silence[5] = 4, near_silence[9] = -2;  // With -3, the energy of 25 would no longer be silence.

  const Suppressor plain(MISTRA_orvane_ns_gru_open(16000, model.c_str()));
  const Suppressor paused(MISTRA_orvane_ns_gru_open(16000, model.c_str()));
  // Noise goes first, so that both states hold a history when the pause comes. Any trace that the
  // silent block left in `paused` would show in its output for `b`.
  Suppress(plain.get(), a, kHop);
  Suppress(paused.get(), a, kHop);
  // Exact equality: the block comes out at once, without delay and without a tail of the noise
  // before it.
  EXPECT_EQ(Suppress(paused.get(), near_silence, kHop), near_silence);
  EXPECT_EQ(Suppress(plain.get(), b, kHop), Suppress(paused.get(), b, kHop));
}

TEST(LiteGru, MicOffRunsTheSuppressorOverItsBands) {
  const Suppressor state(MISTRA_orvane_lite_gru_micoff_open(16000, ConstantGainModel(24, 0.25f, "micoff.bin").c_str()));
  ASSERT_NE(state, nullptr);
  int length = 0;
  MISTRA_orvane_ns_gru_ctrl(state.get(), 401, &length);
  EXPECT_EQ(length, 257);
  const Pcm noise = PcmNoise(16000, 8000);
  EXPECT_NEAR(DropDb(noise, Suppress(state.get(), noise, kHop), 3200), Decibels(4), 1);
}

TEST(LiteGru, HowlingMutesTheBinsBelowOneTenth) {
  const Pcm noise = PcmNoise(16000, 8000);
  // The limit itself still passes: 0.1 leaves the noise 20 dB down, while 0.099 gives exact zeros.
  for (const auto& [gain, muted] : {std::pair(0.1f, false), {0.099f, true}}) {
    const Howling state(MISTRA_orvane_lite_gru_howling_open(16000, ConstantGainModel(24, gain, "howl.bin").c_str()));
    ASSERT_NE(state, nullptr);
    Pcm pcm = noise;
    for (size_t at = 0; at < pcm.size(); at += kHop) MISTRA_orvane_lite_gru_howling_run(state.get(), &pcm[at], kHop);
    if (muted) {
      EXPECT_EQ(Rms(std::span(pcm).subspan(3200)), 0);
    } else {
      EXPECT_NEAR(DropDb(noise, pcm, 3200), 20, 1);
    }
  }
}

TEST(LiteGru, EngineRunsTheModelsItIsGiven) {
  const Pcm noise = SoxNoise("whitenoise", 16000, 4, 2000);
  const auto level = [&](auto configure) {
    Call call(16000);
    // Both stages are off before `configure` runs, so it may switch one on again, and two levels
    // differ by what it does alone.
    call.Send(kSetEchoCancellation, 0);
    call.Send(kSetNoiseSuppression, 0);
    configure(call);
    return LevelDb(call.Run(noise), 16000, 2, 4);
  };
  const double untouched = level([](Call&) {});
  std::string howl = ConstantGainModel(24, 0.05f, "howl.bin");
  // A gain of 0.05 by itself would take off 26 dB; the 40 dB asked for here need the muting below
  // 0.1.
  EXPECT_LT(level([&](Call& call) {
              MISTRA_orvane_voip_ctrl(call.engine.get(), kSetHowlingModel, howl.data());
              call.Send(kSetHowlingSuppression, 1);
            }),
            untouched - 40);

  // The suppressor merges the GRU model's gain into its own.
  const double classic = level([](Call& call) { call.Send(kSetNoiseSuppression, 1); });
  std::string gru = ConstantGainModel(56, 0.01f, "gru.bin");
  // Classic suppression is on in both calls, so the further 6 dB have to come from the model.
  EXPECT_LT(level([&](Call& call) {
              call.Send(kSetNoiseSuppression, 1);
              MISTRA_orvane_voip_ctrl(call.engine.get(), kSetGruWeights16k, gru.data());
              call.Send(kSetNeuralMode, 6);
            }),
            classic - 6);
}

}  // namespace
}  // namespace orvane::test
