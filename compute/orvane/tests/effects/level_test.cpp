#include <gtest/gtest.h>

#include "compute/orvane/level/noise_warning.h"
#include "compute/orvane/level/speech_statistics.h"
#include "compute/orvane/tests/signals.h"

namespace orvane::test {
namespace {

constexpr int kRate = 16000;
constexpr int kBlock = kRate / 50;

TEST(LevelMeter, RisesAtOnceAndFalls80DbInItsFallTime) {
  LevelMeter meter;
  ConfigureMeter(meter, 2, kRate, 300);
  MISTRA_LevelReset_API(&meter);
  Pcm in(2 * 4801);
  in[1] = -32768;
  std::vector<float> levels(4801);
  MISTRA_LevelRun_API(&meter, in.data(), in.size(), levels.data());
  EXPECT_EQ(levels.front(), 0);
  EXPECT_NEAR(levels.back(), -80, 0.05);
}

TEST(NoiseTracker, IgnoresSpeechAndRisesBy7DbAWindow) {
  NoiseTracker tracker{.floor = -45};
  for (int frame = 0; frame < 100; ++frame) {
    EXPECT_EQ(MISTRA_noise_db3(0, &tracker, 100, -20), 0);
    EXPECT_EQ(MISTRA_noise_db3(0, &tracker, 100, -30), frame == 99);
  }
  EXPECT_EQ(tracker.floor, -38);
}

TEST(LevelVad, TellsAVoiceFromTheNoiseUnderIt) {
  LevelVad vad{.channels = 1, .sample_rate = kRate};
  MISTRA_VADReset_API(&vad);
  MISTRA_VADCalcu_API(&vad);
  const auto last_decision = [&](const Pcm& stream) {
    int decision = -1;
    for (size_t at = 0; at < stream.size(); at += kBlock) decision = MISTRA_VADRun_API(&vad, &stream[at], kBlock);
    return decision;
  };
  const Pcm noise = PcmNoise(kRate, 200);
  EXPECT_EQ(last_decision(noise), 0);
  EXPECT_EQ(last_decision(Tone(200, kRate, 5 * kBlock, 1500)), 1);
  EXPECT_EQ(last_decision(noise), 0);
}

TEST(SpeechStatistics, EstimatesTheLevelOfSpeechFrames) {
  PesvState state{.channels = 1, .sample_rate = kRate};
  MISTRA_PESVResetCalcu_API(&state);
  EXPECT_EQ(MISTRA_Statistics_API(&state), kNoSpeechYet);
  for (int frame = 0; frame < 100; ++frame) {
    Pcm block = Tone(1000, kRate, kBlock, 8192);
    MISTRA_PESVRun_API(&state, block.data(), kBlock);
  }
  EXPECT_NEAR(MISTRA_Statistics_API(&state), -12.2, 0.2);
  for (const auto& [level, score] : {std::pair{0.0f, 4.75f}, {-2.5f, 4.4f}, {-18.5f, 2.0f}, {-150.0f, 0.0f}}) {
    EXPECT_NEAR(MISTRA_levelquality(level), score, 1e-4);
    EXPECT_NEAR(MISTRA_level(score), level, 1e-3);
  }
}

TEST(NoiseWarning, FiresAfterLongSpeechOverALoudFloor) {
  NoiseWarning warning;
  MISTRA_NoiseWarningCalcu_API(&warning);
  int frames = 1;
  while (frames < 1000 && !MISTRA_NoiseWarningRun_API(&warning, 1, -18, -20, -17)) ++frames;
  EXPECT_EQ(frames, 5400 / 20);
}

TEST(DcRemover, FollowsEachChannelOnItsOwn) {
  DccState state{.channels = 2, .sample_rate = kRate};
  const Pcm in = Interleave({Pcm(kBlock, 1000), Pcm(kBlock, 0)});
  Pcm out(in.size());
  MISTRA_DCCRun_API(&state, in.data(), in.size(), out.data());
  EXPECT_NEAR(out[0], 850, 1);
  for (int block = 0; block < 60; ++block) MISTRA_DCCRun_API(&state, in.data(), in.size(), out.data());
  EXPECT_EQ(out, Pcm(in.size()));
}

}  // namespace
}  // namespace orvane::test
