#include <gtest/gtest.h>

#include <cmath>

#include "compute/orvane/reverb/schroeder_reverb.h"
#include "compute/orvane/reverb/voice_reverb.h"
#include "compute/orvane/tests/effects/listening.h"

namespace orvane::test {
namespace {

using Floats = std::vector<float>;

std::unique_ptr<StereoReverb> Open(int rate, int channels = 1) {
  return std::unique_ptr<StereoReverb>(MISTRA_LibIReverbOpen(rate, channels, /*frame_length=*/160, 1));
}

Floats Process(StereoReverb& reverb, Floats samples) {
  EXPECT_EQ(MISTRA_LibIReverbProcess(&reverb, samples.data(), samples.size(), samples.data(), samples.size()),
            std::ssize(samples));
  return samples;
}

TEST(RoomReverb, DerivesItsLengthsAndGainsFromTheRoom) {
  const auto reverb = Open(48000);
  const RoomReverb& room = *reverb->room;
  EXPECT_EQ(room.fdn_lengths, (std::array{9318, 7608, 6589, 5893}));
  EXPECT_EQ(room.taps, (std::array{3825, 2800, 1449, 5}));
  for (int i = 0; i < RoomReverb::kOrder; ++i) {
    EXPECT_NEAR(room.fdn_gains[i], (std::array{-0.84558, -0.87201, -0.88816, -0.89935})[i], 1e-4);
    EXPECT_NEAR(room.tap_gains[i], (std::array{0.93351, 0.95088, 0.97427, 0.99991})[i], 1e-4);
    EXPECT_EQ(room.left_diffusers[i].line.size(), (std::array{922, 703, 2632, 1634})[i]);
    EXPECT_EQ(room.right_diffusers[i].line.size(), (std::array{922, 663, 2482, 1823})[i]);
  }
}

TEST(StereoReverb, DecayTimeFollowsItsParameter) {
  for (const int rate : {16000, 48000, 96000}) {
    for (const float parameter : {0.15f, 0.3f, 0.5f}) {
      const auto reverb = Open(rate);
      MISTRA_LibIReverbSetReverb(reverb.get(), StereoReverb::kReverbTime, parameter);
      const double seconds = 16.2 * parameter;
      // Low tones, which the dampers leave alone.
      Floats samples(static_cast<size_t>(rate * (1 + seconds)));
      for (int i = 0; i < rate / 5; ++i) samples[i] = 90000 * std::sin((600 + 12000.0 * i / rate) * i / rate);
      samples = Process(*reverb, samples);
      const auto third = static_cast<size_t>(rate * seconds / 3);
      const double fall =
          PowerDb(std::span(samples).subspan(rate, third)) - PowerDb(std::span(samples).subspan(rate + third, third));
      EXPECT_NEAR(seconds / 3 * 60 / fall, seconds, 0.1 * seconds) << rate;
    }
  }
}

TEST(StereoReverb, PreDelayIsHalvedForAnEvenLength) {
  for (const auto& [length, frames] : {std::pair{1, 1}, {7, 7}, {6, 3}}) {
    const auto reverb = Open(1024);
    reverb->dry = 0;
    MISTRA_LibIReverbSetReverb(reverb.get(), StereoReverb::kPreDelay, (length - 1) / 1024.0f);
    Floats impulse(20);
    impulse[0] = 30000;
    const Floats out = Process(*reverb, impulse);
    EXPECT_EQ(std::ranges::find_if(out, [](float x) { return x != 0; }) - out.begin(), frames) << length;
  }
}

TEST(StereoReverb, KeepsBadInputOutOfItsTail) {
  const auto reverb = Open(16000, 2);
  Process(*reverb, {NAN, 200000});
  EXPECT_EQ(Process(*reverb, Floats(8000)), Floats(8000));
  Floats odd(3);
  EXPECT_EQ(MISTRA_LibIReverbProcess(reverb.get(), odd.data(), 3, odd.data(), 3), 0);
  EXPECT_EQ(Open(0), nullptr);
}

TEST(VoiceReverbBlocks, EchoAlternatesAndHalves) {
  VrebEcho echo;
  const VrebEchoParam param{{1, 2, 3, 4, 5, 6, 7, 8}, 0.5f};
  MISTRA_VrebEchoSet(&echo, &param);
  Floats samples(10);
  samples[0] = 128;
  MISTRA_VrebEchoFbProc(&echo, samples.data(), samples.data(), 10);
  EXPECT_EQ(samples, (Floats{0, 128, -64, 32, -16, 8, -4, 2, -1, 0}));
}

TEST(VoiceReverbBlocks, DiffuserKeepsTheEnergyAndExciterMeetsItsCurve) {
  VrebDiffuser diffuser;
  MISTRA_VrebDiffuserInit(&diffuser);
  Floats samples(3000);
  samples[0] = 1;
  const double before = PowerDb(samples);
  MISTRA_VrebDiffuserFbProc(&diffuser, samples.data(), samples.data(), samples.size());
  EXPECT_EQ(samples[100], 0.75f);
  EXPECT_NEAR(PowerDb(samples), before, 1e-3);
  EXPECT_NEAR(MISTRA_VrebExcHarmProc(1), 0.4218, 1e-4);
}

// The textbook recursions, on the whole signal at once.
Pcm ReferenceSchroeder(const Pcm& x, const SchroederParameters& p) {
  const auto at = [](const auto& signal, int n) { return n >= 0 ? signal[n] : 0; };
  const int count = x.size();
  std::vector<double> sum(count), y(count);
  for (int k = 0; k < 4; ++k) {
    const int d = p.comb_delays[k];
    for (int n = 0; n < count; ++n) sum[n] += y[n] = at(x, n - p.comb_mode * d) + p.comb_gains[k] * at(y, n - d);
  }
  for (const int d : p.all_pass_delays) {
    for (int n = 0; n < count; ++n) y[n] = 0.7 * sum[n] + at(sum, n - d) - 0.7 * at(y, n - d);
    sum = y;
  }
  Pcm out;
  for (int n = 0; n < count; ++n) out.push_back(p.dry * x[n] + p.wet * sum[n]);
  return out;
}

TEST(SchroederReverb, MatchesItsRecursionsInEachChannel) {
  for (const auto& [rate, mode] : {std::pair{16000, 0}, {48000, 1}, {96000, 1}}) {
    ReverbState reverb{.parameters = {.dry = 0.3f, .wet = 0.4f, .comb_mode = mode},
                       .all_pass_ms = {5, 1.7f},
                       .decay_ms = 600,
                       .channels = 2,
                       .sample_rate = rate};
    MISTRA_ReverbCalcu_API(&reverb);
    EXPECT_NEAR(reverb.parameters.comb_gains[3], std::pow(10, -0.225), 1e-6);
    const Pcm left = PcmNoise(12000, 3000, 1);
    const Pcm right = PcmNoise(12000, 3000, 2);
    Pcm stream = Interleave({left, right});
    MISTRA_ReverbRun_API(&reverb, stream.data(), 100, stream.data());
    MISTRA_ReverbRun_API(&reverb, &stream[100], stream.size() - 100, &stream[100]);
    const Pcm expected =
        Interleave({ReferenceSchroeder(left, reverb.parameters), ReferenceSchroeder(right, reverb.parameters)});
    for (size_t i = 0; i < stream.size(); ++i) ASSERT_NEAR(stream[i], expected[i], 1) << i;
  }
}

TEST(SchroederReverb, GainsMayChangeWithEveryFrame) {
  constexpr int kFrames = 4000;
  constexpr int kSwitch = 2500;
  ReverbState reverb{
      .parameters = {.wet = 0.5f}, .all_pass_ms = {5, 1.7f}, .decay_ms = 600, .channels = 2, .sample_rate = 16000};
  MISTRA_ReverbCalcu_API(&reverb);
  Floats dry(kFrames);
  Floats wet(kFrames);
  std::fill_n(dry.begin(), kSwitch, 1);
  std::fill(wet.begin() + kSwitch, wet.end(), 0.5f);
  const Pcm left = PcmNoise(kFrames, 3000, 1);
  const Pcm right = PcmNoise(kFrames, 3000, 2);
  Pcm stream = Interleave({left, right});
  Pcm expected =
      Interleave({ReferenceSchroeder(left, reverb.parameters), ReferenceSchroeder(right, reverb.parameters)});
  std::copy_n(stream.begin(), 2 * kSwitch, expected.begin());

  MISTRA_ReverbRun_API_VR(&reverb, stream.data(), stream.size(), stream.data(), dry.data(), wet.data());
  for (size_t i = 0; i < stream.size(); ++i) ASSERT_NEAR(stream[i], expected[i], 1) << i;
}

}  // namespace
}  // namespace orvane::test
