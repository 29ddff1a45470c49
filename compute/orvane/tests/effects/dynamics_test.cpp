/*
 * Measures the level processors by feeding them steady signals, tones or noise and comparing the
 * settled output with a gain worked out by hand. Most tests read the last sample of a long block,
 * when attack and release have died away. A fresh processor is built for each level so that no
 * gain carries over. The remaining tests cover the gain control helpers, where state kept from
 * call to call is the very thing tested.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "compute/orvane/dynamics/drc_api.h"
#include "compute/orvane/dynamics/echo_state.h"
#include "compute/orvane/dynamics/limiter.h"
#include "compute/orvane/dynamics/microphone.h"
#include "compute/orvane/dynamics/nature_mix.h"
#include "compute/orvane/tests/signals.h"

namespace orvane::test {
namespace {

constexpr int kRate = 48000;

float FromDb(double db) { return std::pow(10.0, db / 20); }

TEST(Compressor, FollowsItsCurveThroughAllZones) {
  // Limiter above -6 dB, 4:1 above -22 dB, 1:2 below -50 dB.
  const std::pair<double, double> kCurve[] = {{-1, -18}, {-6, -18}, {-14, -20}, {-22, -22}, {-40, -40}, {-60, -70}};
  for (const auto& [in_db, out_db] : kCurve) {
    adsp::CDrc drc;
    drc.Set_DRC_LT(-6);
    drc.Set_DRC_CT(-22);
    drc.Set_DRC_CR(4);
    drc.Set_DRC_ET(-50);
    drc.Set_DRC_ER(0.5f);
    // Without this call a make-up gain would shift the whole curve, as the next test shows.
    drc.Set_DRC_M_gain(0, 0);
    std::vector<float> block(kRate, FromDb(in_db));
    ASSERT_EQ(MISTRA_lib_drc_proc_floatIO(&drc, block.data(), block.data(), kRate, 1), 0);
    EXPECT_NEAR(Decibels(block.back()), out_db, 0.1) << in_db;
  }
}

TEST(Compressor, MakesUpItsGainAndRefusesBadBlocks) {
  adsp::CDrc drc;
  drc.Set_DRC_CR(2);
  Pcm block(2 * kRate, 1000);
  ASSERT_EQ(MISTRA_lib_drc_proc(&drc, block.data(), block.data(), kRate, 2), 0);
  EXPECT_NEAR(Decibels(block.back() / 1000.0), 10.25, 0.1);
  // The limit counts frames: 48000 stereo frames pass above, while 48001 mono ones are refused.
  EXPECT_EQ(MISTRA_lib_drc_proc(&drc, block.data(), block.data(), kRate + 1, 1), -1003);
  EXPECT_EQ(MISTRA_lib_drc_proc(&drc, block.data(), block.data(), 10, 3), -1003);
  EXPECT_EQ(MISTRA_lib_drc_proc(nullptr, block.data(), block.data(), 10, 1), -1003);
}

TEST(Ducker, DucksByTheSideSignal) {
  // A side signal at -10 dB is 10 dB over -20, and half of that, 5 dB, is taken off the music. At
  // 0 dB the reduction reaches 10 dB, and a louder side signal takes off no more.
  for (const auto& [side_db, gain_db] : {std::pair{-30, 0}, {-10, -5}, {0, -10}, {3, -10}}) {
    adsp::CDrc* ducker = nullptr;
    ASSERT_EQ(MISTRA_lib_drc_ducker_init(&ducker), 0);
    MISTRA_lib_drc_ducker_reset(ducker, kRate, -20, 0, 0.5f, 100, -10);
    std::vector<float> music(kRate, 0.5f);
    const std::vector<float> side(kRate, FromDb(side_db));
    ASSERT_EQ(MISTRA_lib_drc_ducker_proc_floatIO(ducker, music.data(), music.data(), side.data(), kRate, 1), 0);
    EXPECT_NEAR(Decibels(music.back() / 0.5), gain_db, 0.1) << side_db;
    MISTRA_lib_drc_ducker_free(ducker);
  }
}

TEST(Limiter, NeverPassesItsGate) {
  adsp::CLimiter limiter;
  limiter.SetGate(0.5f);
  const std::vector<float> noise = Noise(kRate);
  float peak = 0;
  for (int i = 0; i < kRate; ++i) {
    // Every 5000 samples a burst of 300 exceeds the gate by a growing factor, up to about 450; the
    // signal between bursts stays below the gate.
    const float burst = i % 5000 < 300 ? i / 100.0f : 0.3f;
    peak = std::max(peak, std::abs(limiter.Process(noise[i] * burst)));
  }
  EXPECT_LE(peak, 0.5f);
  // The lower bound keeps a limiter that merely silences everything from passing.
  EXPECT_GT(peak, 0.45f);
}

TEST(Limiter, OnlyDelaysWhatStaysBelowItsGate) {
  adsp::CLimiter limiter;
  const std::vector<float> in = Noise(2000);
  std::vector<float> out(in.size());
  limiter.SetGate(1);
  limiter.FbProcess(in.data(), out.data(), in.size());
  // The look-ahead delays the signal by 255 samples, so output 254 is still zero and output 255
  // holds the first input, scaled by 0.998.
  EXPECT_EQ(out[254], 0);
  for (size_t i = 255; i < in.size(); ++i) ASSERT_NEAR(out[i], 0.998f * in[i - 255], 1e-4);
}

// Returns a state that is ready to run, with coefficients calculated first and the running values
// reset after that.
DynamicState Processor(const StaticCurve& curve) {
  DynamicState state{.channels = 1, .curve = curve, .sample_rate = kRate, .attack_ms = 1, .release_ms = 10};
  MISTRA_DynamicCalcu_API(&state);
  MISTRA_DynamicReset_API(&state);
  return state;
}

TEST(DynamicProcessor, FollowsItsCurve) {
  // The gain is the slope below the first point: -60 lies 10 dB under it, so the output is -44 -
  // 20 = -64. The offset is the output at 0 dB, so -10 falls halfway between -14 and -10, at -12.
  const StaticCurve curve{.curve_gain = 2, .curve_offset = -10, .points = {{{-50, -44}, {-20, -14}}}, .point_count = 2};
  for (const auto& [level, out_db] : {std::pair{-60, -64}, {-50, -44}, {-30, -24}, {-10, -12}, {0, -10}}) {
    DynamicState state = Processor(curve);
    Pcm block(4800, 5000);
    const std::vector<float> levels(block.size(), level);
    MISTRA_DynamicRun_API(&state, block.data(), levels.data(), block.size(), block.data(), nullptr);
    // The gain follows the level array, not the samples, so the measured gain is added to the
    // level to get the output on the curve.
    EXPECT_NEAR(level + Decibels(block.back() / 5000.0), out_db, 0.1) << level;
  }
}

TEST(DynamicProcessor, RecoversFromANanGain) {
  DynamicState state = Processor({.curve_gain = 1, .curve_offset = -18, .points = {{{-20, -20}}}, .point_count = 1});
  // Arithmetic on a NaN yields NaN, so a gain built on this stored value would stay broken. The
  // processor must fall back to 1, which leaves -5 as it is and clips 40000 to 32767.
  state.memgain = NAN;
  const int32_t in[] = {40000, -5};
  const float levels[] = {0, 0};
  Pcm out(2);
  MISTRA_DynamicRun_API_intinsout(&state, in, levels, 2, out.data(), nullptr);
  EXPECT_EQ(out, (Pcm{32767, -5}));
  EXPECT_EQ(state.memgain, 1);
}

// Takes the state by value, so each mix starts from the caller's settings. Both pointers lead to
// the same samples, and the input count decides whether one or both are mixed.
Pcm Mix(NatureMixState state, const Pcm& input) {
  MISTRA_NatureMixReset_API(&state);
  MISTRA_NatureMixCalcu_API(&state);
  const int16_t* inputs[] = {input.data(), input.data()};
  Pcm out(input.size());
  MISTRA_NatureMixRun_API(&state, inputs, input.size(), out.data(), nullptr);
  return out;
}

TEST(NatureMix, LimitsALoudSumInsteadOfClippingIt) {
  NatureMixState state{.channels = 1, .sampleRate = kRate, .inputCount = 2, .weights = {1, 1}};
  const Pcm tone = Tone(440, kRate, kRate / 2, 20000);
  const ToneFit limited = FitTone(Mix(state, tone), 440, kRate);
  // The sum peaks at +1.73 dB, where the curve gives -1.2 + 0.5 * 1.73 dB.
  EXPECT_NEAR(Decibels(limited.amplitude / 32768), -0.33, 0.2);
  EXPECT_GT(limited.sinad_db, 45);
  state.bypassDynamics = 1;
  // With the dynamics bypassed, the same sum of 40000 clips at 32767, and the distortion pulls the
  // ratio down.
  EXPECT_LT(FitTone(Mix(state, tone), 440, kRate).sinad_db, 30);
}

TEST(NatureMix, OnlyScalesAndDelaysOneQuietInput) {
  Pcm expected(12);
  // -3 * 0.5 = -1.5 is truncated to -1, and it appears after a delay of ten samples.
  expected[10] = expected[11] = -1;
  EXPECT_EQ(Mix({.channels = 1, .sampleRate = kRate, .inputCount = 1, .weights = {0.5f}}, Pcm(12, -3)), expected);
}

TEST(GainControlSupport, SpeechHangsOverAndMasksAllButStrongEcho) {
  SimplexState state;
  MISTRA_ESDetect_Simplex(&state, 0, 1);
  MISTRA_ESDetect_Simplex(&state, 1, 0);
  // The speech of the first call still hangs over, so echo state 1 is masked, whereas state 2 gets
  // through.
  EXPECT_EQ(state.effective_echo_state, 0);
  MISTRA_ESDetect_Simplex(&state, 2, 0);
  EXPECT_EQ(state.effective_echo_state, 2);
  int active_frames = 0;
  for (int frame = 0; frame < 30; ++frame) {
    MISTRA_ESDetect_Simplex(&state, 0, 0);
    active_frames += state.speech_active;
  }
  // No speech has come since the first call, yet 19 of these 30 frames still count as active.
  EXPECT_EQ(active_frames, 19);
}

TEST(GainControlSupport, MicrophoneTypeDecidesWhatIsAdjusted) {
  const float stepped[] = {0, 0, 30, 10}, smooth[] = {0, 0, 30, 0}, none[] = {-1, 0, 0, 0};
  const std::tuple<int, const float*, int> kFlags[] = {
      {-30, stepped, 15}, {-30, smooth, 88}, {-30, none, 72}, {-20, smooth, 89}, {-20, none, 8},
      {10, smooth, 13},   {10, none, 8},     {-1, none, 48},  {3, none, 0},      {-5, none, 32}};
  MicProperty property;
  for (const auto& [type, boost, flags] : kFlags) {
    // One property serves all rows, so each call has to replace the flags left by the row before.
    MISTRA_SetMicProperty(&property, type, boost, 20, -6);
    EXPECT_EQ(property.mic_flags, flags) << type;
  }
  int32_t result[3] = {};
  float gain = 50;
  // Works on the property left by the last row. The gain of 50 is cut to 10, and the result holds
  // it in steps of 1/65535: 10 * 65535 = 655350.
  MISTRA_MicAdjust(&property, result, 0, 0, &gain);
  EXPECT_FLOAT_EQ(gain, 10);
  EXPECT_EQ(result[0], 655350);
}

}  // namespace
}  // namespace orvane::test
