/*
 * Feeds the voice effects signals whose right output can be worked out by hand, such as an
 * impulse, a ramp or a steady lag, and compares the result. In the echo, sine delay and pitch
 * tests a state struct is filled in first, a Calcu call prepares it, and the Run calls then work
 * from that state, so the order matters. The stretcher is driven through a handle instead: create,
 * set the format, put, flush, receive, destroy.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <numeric>

#include "compute/orvane/tests/effects/listening.h"
#include "compute/orvane/voice/echo_effect.h"
#include "compute/orvane/voice/orvane_soundtouch.h"
#include "compute/orvane/voice/pitch_delta.h"
#include "compute/orvane/voice/sine_delay.h"

namespace orvane::test {
namespace {

// Each sample is its own position, so the output of a pure delay shows the delay.
Pcm Ramp(int count) {
  Pcm ramp(count);
  std::iota(ramp.begin(), ramp.end(), 0);
  return ramp;
}

TEST(EchoEffect, RepeatsAnImpulseWithItsFeedback) {
  EchoState echo{.channels = 2, .sample_rate = 96000};
  MISTRA_setBMB(&echo);
  MISTRA_EchoCalcu_API(&echo);
  // Samples are interleaved, so 18240 frames (190 ms at 96000 Hz) are 36480 array slots. The
  // impulse sits at index 1, in the second channel, and the zeros expected at even indices show
  // that nothing leaks into the first.
  constexpr int kDelay = 2 * 18240;
  Pcm samples(2 * kDelay + 2);
  samples[1] = 1010;
  Pcm expected = samples;
  expected[kDelay + 1] = 232;
  expected[2 * kDelay + 1] = 116;
  MISTRA_EchoRun_API(&echo, samples.data(), samples.size(), samples.data());
  EXPECT_EQ(samples, expected);
}

TEST(Vibrato, SweepsItsDelayInBothEffects) {
  EchoState echo{.channels = 1, .sample_rate = 48000};
  MISTRA_setVibrato(&echo);
  MISTRA_EchoCalcu_API(&echo);
  SineDelayState sine{.channels = 1, .sample_rate = 48000, .preset = SineDelayState::kVibrato};
  MISTRA_SINEDELAYCalcu_API(&sine);
  Pcm echoed = Ramp(10000);
  Pcm delayed = echoed;
  MISTRA_EchoRun_API(&echo, echoed.data(), echoed.size(), echoed.data());
  MISTRA_SINEDELAYRun_API(&sine, delayed.data(), delayed.size(), delayed.data());
  EXPECT_EQ(echoed, delayed);
  // The longest delay is 360 + 144 = 504 samples, so from 600 on the delayed read lands inside the
  // ramp and not before its start. The margin of 1.5 leaves room for whole-number samples.
  for (int t = 600; t < 10000; ++t) {
    ASSERT_NEAR(t - delayed[t], 360 + 144 * std::sin(2 * std::numbers::pi * 7 * (t + 1) / 48000), 1.5) << t;
  }
}

TEST(Flanger, NeverReadsAhead) {
  SineDelayState sine{.channels = 1, .sample_rate = 16000, .preset = SineDelayState::kFlanger};
  MISTRA_SINEDELAYCalcu_API(&sine);
  Pcm samples = Ramp(16000);
  MISTRA_SINEDELAYRun_API(&sine, samples.data(), samples.size(), samples.data());
  // A quarter of the way through, the delay is at its widest, 208 samples or 13 ms. At 12000 it
  // has shrunk to zero, which gives 1.7 * 12000 = 20400; a larger value would mean a sample from
  // the future was mixed in.
  EXPECT_NEAR(samples[4000], 4000 + 0.7 * (4000 - 208), 2);
  EXPECT_NEAR(samples[12000], 1.7 * 12000, 1);
}

TEST(PitchDelta, SettlesOnTheShiftForTheTalker) {
  const std::tuple<int, int, float> kShifts[] = {
      {1, 50, 10.16f}, {1, 30, 7.2f}, {1, 70, 10.9f},  {2, 25, -6},   {2, 40, -4.9f},  {2, 52, -3.05f}, {2, 70, -1.2f},
      {3, 90, 6.5f},   {3, 60, 5.8f}, {3, 48, 3.8f},   {3, 30, 1.8f}, {4, 47, 9},      {5, 43, -4},     {5, 90, -1.2f},
      {6, 50, 4},      {9, 47, 7.5f}, {10, 47, -6.6f}, {13, 47, -6},  {14, 90, -4.7f}, {15, 39, 4.95f}, {7, 50, 0}};
  for (const auto& [preset, lag, shift] : kShifts) {
    AutoPitchDelta_channel_memory memory{.preset = preset};
    adsp::PitchDeltaCalcu_API(&memory);
    // Many frames with the same lag let the shift settle. The zero lags that follow must not
    // disturb it: the sixth one still has to return the settled value.
    for (int frame = 0; frame < 200; ++frame) adsp::PitchDeltaRun_API(&memory, lag);
    for (int frame = 0; frame < 5; ++frame) adsp::PitchDeltaRun_API(&memory, 0);
    EXPECT_NEAR(adsp::PitchDeltaRun_API(&memory, 0), shift, 0.01) << preset << " with lag " << lag;
  }
}

TEST(PitchDelta, PlaysATableInALoop) {
  // Table values are tenths of the returned shift. The first segment goes from 0 to 20 in 3
  // frames, giving 0, 1, 2; the second has one frame and gives only its start, -1, before the
  // table begins again.
  constexpr adsp::PitchSegment kTable[] = {{0, 20, 3}, {-10, 50, 1}};
  FucPitchDeltaState state{.segments = kTable};
  MISTRA_FucPitchDeltaCalcu_API(&state);
  for (const float shift : {0, 1, 2, -1, 0, 1}) EXPECT_FLOAT_EQ(MISTRA_FucPitchDeltaRun_API(&state), shift);
}

TEST(SoundtouchFunctions, StretchALongStereoBlockOnceTheyHaveAFormat) {
  constexpr unsigned kFrames = 16000;
  const std::vector<float> in = Normalized(Interleave({Pcm(kFrames), Tone(200, 16000, kFrames)}));
  SoundtouchInst* engine = nullptr;
  ASSERT_EQ(createSoundtouchInst(&engine), 0);
  // With zero channels the samples must be dropped, not queued.
  soundtouchSetChannels(engine, 0);
  soundtouchputSamples(engine, in.data(), kFrames);
  EXPECT_EQ(soundtouchnumUnprocessedSamples(engine), 0u);

  soundtouchSetChannels(engine, 2);
  soundtouchSetSampleRate(engine, 16000);
  soundtouchSetTempoChange(engine, -50);
  soundtouchputSamples(engine, in.data(), kFrames);
  soundtouchflush(engine);
  std::vector<float> out(6 * kFrames);
  // A tempo change of -50 percent doubles the length. Room for 3 * kFrames is offered to show that
  // no more than 2 * kFrames come out.
  EXPECT_EQ(soundtouchreceiveSamplesFromBuf(engine, out.data(), 3 * kFrames), 2 * kFrames);
  EXPECT_NEAR(PowerDb(std::span(out).first(3 * kFrames)), PowerDb(in), 0.5);
  for (size_t left = 0; left < out.size(); left += 2) ASSERT_EQ(out[left], 0);
  EXPECT_EQ(destroySoundtouchInst(engine), 0);
}

}  // namespace
}  // namespace orvane::test
