/*
 * Tests the volume control, the mixer and the capture detector one at a time, on samples made by
 * hand and without an engine. Blocks go straight into the processing call, and the output or the
 * state reached is compared. The detector gets its two signals through one instance, so the second
 * has to replace the state left by the first.
 */
#include <gtest/gtest.h>

#include "platform/task/test_clock.h"
#include "rtc/audio/common_audio/energy_calculator.h"
#include "rtc/audio/common_audio/tests/signals.h"
#include "rtc/audio/mixer/audio_mixer_impl.h"
#include "rtc/audio/statistics/audio_abnormal_detector.h"
#include "rtc/audio/volume/volume_controller.h"

namespace mistra::audio::test {
namespace {

Samples AtVolume(int percent, const Samples& samples) {
  VolumeController volume;
  volume.SetVolume(percent);
  AudioFrame frame = FrameOf(samples, 48000, 1);
  volume.Process(&frame);
  return SamplesOf(frame);
}

TEST(Volume, AttenuatesBoostsAndLimits) {
  EXPECT_EQ(AtVolume(-5, {-3, 3}), Samples({0, 0}));
  // Halves are rounded down: -1.5 becomes -2 and 1.5 becomes 1.
  EXPECT_EQ(AtVolume(50, {-3, 3}), Samples({-2, 1}));
  // Above 100 the gain is not the percentage: 101 gives about 1 dB, and 200 gives 18.8 times, not
  // twice.
  EXPECT_EQ(AtVolume(101, {1000}), Samples({1122}));
  EXPECT_EQ(AtVolume(200, {100}), Samples({1883}));
  // A period is 48 samples, so index 4756 below lies a twelfth into the last one, where the sine
  // is at half its peak.
  const Samples loud = AtVolume(150, Tone(1000, 48000, 4800, 1, 0, 32767));
  EXPECT_GT(MaxAbsValue(std::span(loud).last(480)), 30000);
  EXPECT_NEAR(loud[4800 - 48 + 4], 16384, 1000);  // At 30 degrees, where clipping would be at full scale.
}

TEST(Mixer, AddsWithSaturationAndSkipsMutedSources) {
  struct Constant : AudioMixer::Source {
    Constant(int16_t value, AudioFrameInfo info) : value(value), info(info) {}
    AudioFrameInfo GetAudioFrameWithInfo(int rate, AudioFrame* frame) override {
      *frame = FrameOf(Samples(SamplesPerBlock(rate), value), rate, 1);
      return info;
    }
    std::string Id() const override { return "constant"; }
    int16_t value;
    AudioFrameInfo info;
  };
  Constant a(30000, AudioFrameInfo::kNormal), b(20000, AudioFrameInfo::kNormal), muted(-9, AudioFrameInfo::kMuted);
  AudioMixerImpl mixer;
  AudioFrame output;
  // With no source the mix fails but still yields silence: 320 samples in each of 2 channels.
  EXPECT_FALSE(mixer.Mix(2, 16000, &output));
  EXPECT_EQ(SamplesOf(output), Samples(640, 0));
  for (Constant* source : {&a, &b, &muted}) EXPECT_TRUE(mixer.AddSource(source));
  EXPECT_FALSE(mixer.AddSource(&a));
  // 30000 + 20000 is beyond 16 bits and must stop at 32767 instead of wrapping to -15536.
  EXPECT_TRUE(mixer.Mix(2, 16000, &output));
  EXPECT_EQ(SamplesOf(output), Samples(640, 32767));
}

TEST(AbnormalDetector, FindsSilenceAndOverloadAcrossARateChange) {
  platform::task::TestClock clock;  // A busy machine must not switch the detector off.
  const auto detector = AudioAbnormalDetectorInterface::Create(true, true, true);
  // 960 samples in 2 channels are 10 ms, so this is 6 s of silence; the overload below lasts 2 s.
  for (int i = 0; i < 600; ++i) detector->Process(Samples(960), 48000, 2);
  EXPECT_EQ(detector->GetCurrentCaptureDetectionState(), kLongSilent);
  Samples square(160, 32000);
  std::fill_n(square.begin(), 80, -32000);
  for (int i = 0; i < 200; ++i) detector->Process(square, 16000, 1);
  EXPECT_EQ(detector->GetCurrentCaptureDetectionState(), kMagnitudeOverload);
  EXPECT_EQ(detector->GetCaptureDetectionCnt(), 4);
}

}  // namespace
}  // namespace mistra::audio::test
