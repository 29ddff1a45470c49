/*
 * Checks the whole engine from outside, by playing speech, noise and echo through a Call and
 * comparing levels before and after. Most tests switch off the stages that would blur the
 * measurement and skip the first seconds, in which the engine still adapts. The limits are decibel
 * ranges rather than exact samples. The pitch detector is the exception: it is run on its own,
 * without an engine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "compute/orvane/base/pcm.h"
#include "compute/orvane/engine/tests/call.h"
#include "compute/orvane/vad/pitch_vad.h"

namespace orvane::test {
namespace {

constexpr int kRate = 16000;

// Positive when the output is quieter. The gain tests negate it to read a gain.
double DropDb(const Pcm& in, const Pcm& out, int rate, int from_second, int to_second) {
  return LevelDb(in, rate, from_second, to_second) - LevelDb(out, rate, from_second, to_second);
}

TEST(Echo, IsRemovedAtEveryDelay) {
  // The adaptive filter alone has to reach 20 dB; with the suppression behind it, 35 dB is asked
  // at both rates and in both qualities.
  const struct {
    int rate, channels;
    bool filter_alone, high_quality;
    double least_db;
  } cases[] = {{16000, 1, true, false, 20},
               {16000, 1, false, false, 35},
               {16000, 1, false, true, 35},
               {48000, 2, false, false, 35},
               {48000, 2, false, true, 35}};
  for (const auto& c : cases) {
    const Pcm far = Speech(Talker::kFar, c.rate, 14);
    for (const int delay_ms : {60, 200, 400}) {
      SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << delay_ms << " ms, " << c.filter_alone << c.high_quality);
      Call call(c.rate, c.channels);
      call.Send(kSetNoiseSuppression, int{!c.filter_alone});
      call.Send(kSetEchoReferenceMode, int{!c.filter_alone});
      call.Send(kEnableHighQualityEcho, int{c.high_quality});
      const Pcm mic = Echo(far, c.rate, delay_ms);
      // Ten seconds are left for adaptation, and the last four are measured.
      EXPECT_GE(DropDb(mic, call.Run(mic, far), c.rate, 10, 14), c.least_db);
      // The delay is counted in steps of 4 ms. An echo after 60 ms is 15 steps, and 3 to 15 are
      // accepted: the engine may report up to 12 steps too few but none too many.
      EXPECT_NEAR(call.Ask(kGetDelay), delay_ms / 4 - 6, 6);
    }
  }
}

TEST(Echo, IsRemovedAgainAfterTheDelayJumps) {
  const Pcm far = Speech(Talker::kFar, kRate, 24);
  Pcm mic = Echo(far, kRate, 200);
  // The first ten seconds get the 100 ms echo, so the delay jumps to 200 ms at second 10. The
  // engine then has ten seconds to find it before the measurement.
  std::copy_n(Echo(far, kRate, 100).begin(), 10 * kRate, mic.begin());
  EXPECT_GE(DropDb(mic, Call(kRate).Run(mic, far), kRate, 20, 24), 35);
}

TEST(Echo, SparesTheNearTalker) {
  Pcm near = Speech(Talker::kNear, kRate, 16);
  // First the near talker alone, who may lose no more than 2 dB.
  EXPECT_LE(DropDb(near, Call(kRate).Run(near), kRate, 1, 16), 2);
  // Now the talker is silent for ten seconds, so the engine learns the echo first, and then both
  // talk at once. A loss of up to 10 dB is accepted there.
  std::fill_n(near.begin(), 10 * kRate, 0);
  const Pcm far = Speech(Talker::kFar, kRate, 16);
  EXPECT_LE(DropDb(near, Call(kRate).Run(Sum(near, Echo(far, kRate, 60)), far), kRate, 10, 16), 10);
}

TEST(Noise, FallsByThePolicysDepthWhateverTheModelPath) {
  const Pcm noise = SoxNoise("whitenoise", kRate, 8, 500);
  for (const auto& [policy, least, most] : {std::tuple(3, 17, 22), {0, 9, 13}}) {
    Call call(kRate);
    call.Send(kSetEchoCancellation, 0);
    call.Send(kSetNoisePolicy, policy);
    // Send passes the address of its value, so an array of characters arrives as the path itself.
    // No such file exists, and the drop must still lie in the policy's range with the neural mode
    // requested.
    call.Send(kSetGruWeights16k, std::to_array("/no/such/model.bin"));
    call.Send(kSetNeuralMode, 6);
    const double drop = DropDb(noise, call.Run(noise), kRate, 4, 8);
    EXPECT_GE(drop, least);
    EXPECT_LE(drop, most);
  }
}

TEST(Noise, LeavesSpeechClearerAndAsLoud) {
  constexpr int kLag = 192;  // The suppressor's overlap.
  const Pcm clean = Speech(Talker::kNear, kRate, 10);
  // Dividing by 10^(5/20), about 1.78, puts the noise 5 dB below the speech.
  const Pcm noisy = Sum(clean, SoxNoise("whitenoise", kRate, 10, Rms(clean) / std::pow(10, 5 / 20.0)));
  Call call(kRate);
  call.Send(kSetEchoCancellation, 0);
  call.Send(kSetDcRemoval, 0);  // Its phase would count as noise.
  const Pcm out = call.Run(noisy);
  Pcm error(clean.size());
  // The output is shifted back by the lag before the clean speech is subtracted. What remains is
  // leftover noise together with damage to the speech; the last 192 samples stay zero.
  for (size_t i = 0; i + kLag < out.size(); ++i) error[i] = SaturateToInt16(out[i + kLag] - clean[i]);
  // The error started 5 dB below the speech, so this asks for an improvement of at least 4 dB.
  EXPECT_GE(DropDb(clean, error, kRate, 2, 10), 5 + 4);
  EXPECT_NEAR(DropDb(clean, out, kRate, 2, 10), 0, 2);
}

// With the other stages off, a change of level can be put down to the gain control.
void LeaveOnlyGainControl(Call& call, int stage) {
  call.Send(kSetEchoCancellation, 0);
  call.Send(kSetNoiseSuppression, 0);
  call.Send(kSetDcRemoval, 0);
  call.Send(kSetGainControl, 1);
  call.Send(kSetGainStage, stage);
}

TEST(Gain, RaisesQuietSpeechUpToTheLimitAndNeverWrapsLoudSpeech) {
  // With a microphone's noise floor: digital silence restarts the noise meter, which then takes the speech for noise.
  const Pcm quiet = Sum(Speech(Talker::kFar, kRate, 30, -30), SoxNoise("whitenoise", kRate, 30, 3));
  const Pcm loud = Speech(Talker::kFar, kRate, 3, -0.1);
  for (const int stage : {0, 1}) {
    SCOPED_TRACE(stage);
    Call call(kRate, 2);
    LeaveOnlyGainControl(call, stage);
    // The value must be a float, because the engine reads it through a pointer to the type that
    // this command expects.
    call.Send(kSetMaxGainDb, 18.0f);
    const double gain_db = -DropDb(quiet, call.Run(quiet), kRate, 26, 30);
    EXPECT_GE(gain_db, 12);
    EXPECT_LE(gain_db, 18.1);
    // The same call goes on, so the loud speech meets the gain that the quiet speech has raised.
    const Pcm out = call.Run(loud);
    for (size_t i = 0; i < loud.size(); ++i) {
      // A sample that overflows and wraps changes its sign, which makes the product negative.
      // Small samples are left out, as their sign says little.
      if (std::abs(loud[i]) > 4000) {
        ASSERT_GT(loud[i] * out[i], 0) << i;
      }
    }
  }
}

TEST(Gain, RaisesQuietSpeechBehindTheWholeChain) {
  const Pcm quiet = Speech(Talker::kFar, 48000, 30, -30);
  Call call(48000);
  call.Send(kSetGainControl, 1);
  EXPECT_GE(-DropDb(quiet, call.Run(quiet), 48000, 26, 30), 12);
}

TEST(Gain, AdvisesALowerVolumeWhenTheInputClips) {
  Pcm clipped = Speech(Talker::kFar, kRate, 5);
  // The peak was at about half of full scale, so ten times that lies far outside the 16-bit range.
  AmplifyBlock(clipped.data(), clipped.size(), 10);
  Call call(kRate);
  LeaveOnlyGainControl(call, 0);
  // Tells the engine the present volume before the run; the advice is read back afterwards and
  // must be clearly lower.
  call.Send(kSetVolume, 58000);
  call.Run(clipped);
  EXPECT_LT(call.Ask(kGetVolume), 45000);
}

// The share of the chunks that `counts` selects in which the detector's flag is up.
double FlaggedShare(const Pcm& samples, auto counts) {
  const Handle<pitch_vad_state, MISTRA_orvane_pitch_vad_close> vad(MISTRA_orvane_pitch_vad_open(kRate, 2));
  double flagged = 0, total = 0;
  for (size_t at = 0; at < samples.size(); at += kRate / 100) {
    MISTRA_orvane_pitch_vad_run(vad.get(), &samples[at], kRate / 100);
    total += counts(at);
    // The detector has run on every chunk, selected or not, so its memory has no gaps.
    flagged += counts(at) && MISTRA_orvane_pitch_vad_get_vad_flag(vad.get());
  }
  return flagged / total;
}

TEST(PitchVad, TellsVoiceFromNoise) {
  const Pcm clean = Speech(Talker::kNear, kRate, 10);
  const double rms = Rms(clean);
  // Judged on the clean speech, so the added noise cannot change which chunks count as voiced.
  const auto voiced = [&](size_t at) { return Rms(std::span(clean).subspan(at, kRate / 100)) > rms / 2; };
  for (const char* colour : {"whitenoise", "pinknoise", "brownnoise"}) {
    const Pcm noise = SoxNoise(colour, kRate, 10, rms / std::pow(10, 15 / 20.0));
    EXPECT_GE(FlaggedShare(Sum(clean, noise), voiced), 0.9) << colour;
    EXPECT_LT(FlaggedShare(noise, [](size_t) { return true; }), 0.1) << colour;
  }
}

TEST(Engine, RefusesBadFormatsBlocksAndCommands) {
  // No channel, too many channels, a rate that gives 220.5 samples per 20 ms block, and a rate of
  // zero.
  for (const auto& [rate, channels] : {std::pair(16000, 0), {16000, 3}, {11025, 1}, {0, 1}}) {
    EXPECT_EQ(MISTRA_orvane_voip_open(rate, channels), nullptr);
  }
  Call call(kRate);
  // 160 samples are 10 ms, half of what a call expects. The block has to be refused and left as it
  // was.
  Pcm block(160, 1000);
  EXPECT_EQ(MISTRA_orvane_voip_process_capture(call.engine.get(), block.data(), block.size()), -1);
  EXPECT_EQ(block, Pcm(160, 1000));
  int value = 2;
  EXPECT_EQ(MISTRA_orvane_voip_ctrl(call.engine.get(), kSetHardware3ADetection, &value), -1);
  // A switch takes any non-zero value as on: 2 is accepted and reads back as 1.
  EXPECT_EQ(MISTRA_orvane_voip_ctrl(call.engine.get(), kSetEchoCancellation, &value), 0);
  EXPECT_EQ(call.Ask(kGetEchoCancellation), 1);
}

TEST(Engine, PassesSpeechAfterSilenceAndSquareWavesAtEveryRate) {
  // Apart from 8000, these rates are converted to the engine's highest internal rate and back.
  for (const int rate : {8000, 22050, 24000, 44100}) {
    Call call(rate, 2);
    for (const int command : {kSetGainControl, kSetVoiceDetection, kSetLoudspeaker, kSetPitchVadLevel, kSetEchoDetector,
                              kSetInvalidDetector}) {
      call.Send(command, 1);
    }
    Pcm square(2 * rate);
    // Full-scale steps every 20 samples for one second; the second half of the signal stays
    // silent.
    for (int i = 0; i < rate; ++i) square[i] = i / 20 % 2 ? INT16_MAX : INT16_MIN;
    call.Run(Pcm(rate));
    call.Run(square, square);
    const Pcm near = Speech(Talker::kNear, rate, 3);
    // The limit is wide because the gain control is on. It catches an engine left mute or stuck
    // after the harsh input.
    EXPECT_NEAR(DropDb(near, call.Run(near), rate, 1, 3), 0, 12) << rate;
  }
}

}  // namespace
}  // namespace orvane::test
