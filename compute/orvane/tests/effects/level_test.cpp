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

TEST(NoiseTracker, TheUnboundedFormRestartsItsWindowAtSpeech) {
  NoiseTracker tracker{.floor = -60};
  std::vector<int> changes;
  for (const float level : {-45, -45, -20, -44, -43, -44}) changes.push_back(MISTRA_noise_db2(0, &tracker, 3, level));
  EXPECT_EQ(changes, (std::vector{0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(tracker.floor, -44);
  MISTRA_noise_db2(0, &tracker, 3, -120);
  EXPECT_EQ(tracker.floor, -120);
}

TEST(NoiseTracker, KeepsAFrameAtTheLevelOfItsFloor) {
  NoiseFrameTracker state{.tracker = {.floor = -60}};
  EXPECT_EQ(MISTRA_noise_db5(0, &state, 2, -72, std::vector<float>{7, -7}), 1);
  EXPECT_EQ(state.noise_frame, (Pcm{7, -7}));
  EXPECT_EQ(state.status, -1);
  // The window lies 22 dB higher: the floor rises by 2 dB, and the frame is brought down by the other 20.
  for (const int changed : {0, 1})
    EXPECT_EQ(MISTRA_noise_db5(0, &state, 2, -50, std::vector<float>{1005, -1005}), changed);
  EXPECT_EQ(state.tracker.floor, -70);
  EXPECT_EQ(state.noise_frame, (Pcm{100, -100}));
  EXPECT_EQ(state.status, 1);
}

TEST(NoiseTracker, TrustsAVeryQuietFrameOnlyAfterAWaitAndNearTheFloor) {
  for (const auto& [quietest, floor] : {std::pair{-72.0f, -72.0f}, {-90.0f, -60.0f}}) {
    NoiseFrameTracker state{.tracker = {.floor = -60}};
    for (int frame = 0; frame < 10; ++frame) {
      EXPECT_EQ(MISTRA_noise_db4(0, &state, 100, frame == 3 ? quietest : -68, Pcm(2, frame)), 0);
    }
    MISTRA_noise_db4(0, &state, 100, -68, Pcm(2));
    EXPECT_EQ(state.tracker.floor, floor);
    EXPECT_EQ(state.noise_frame, floor == quietest ? Pcm(2, 3) : Pcm());
  }
}

TEST(LevelVad, TheStrictFormsWantAHintAndALevelNearTheReference) {
  for (const auto run : {MISTRA_VAD2Run_API, MISTRA_VAD2mod3Run_API}) {
    for (const float extern_level : {-1, 1}) {
      LevelVad vad{.channels = 1, .sample_rate = kRate};
      MISTRA_VADReset_API(&vad);
      MISTRA_VADCalcu_API(&vad);
      vad.extern_level = extern_level;
      const auto last_decision = [&](const Pcm& stream, float hint) {
        int decision = -1;
        for (size_t at = 0; at < stream.size(); at += kBlock) decision = run(&vad, &stream[at], kBlock, -10, hint);
        return decision;
      };
      const Pcm near_talker = Tone(200, kRate, 5 * kBlock, 12000);
      EXPECT_EQ(last_decision(PcmNoise(kRate, 200), 0), 0);
      EXPECT_EQ(last_decision(Tone(200, kRate, 5 * kBlock, 1500), 2), 0) << "too far below the reference";
      EXPECT_EQ(last_decision(near_talker, 0), 0) << "no hint";
      EXPECT_EQ(last_decision(near_talker, 2), 1);
      EXPECT_EQ(last_decision(near_talker, 0), 1) << "speech goes on without one";
      EXPECT_EQ(vad.out_flag, run == MISTRA_VAD2Run_API && extern_level > 0);
    }
  }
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

TEST(NoiseWarning, CountsLoudUnvoicedFramesUntilSomeoneSpeaks) {
  NoiseWarning warning;
  MISTRA_NoiseWarningCalcu_API(&warning);
  // 47 of these are older than 300 ms, and each is of class 2.
  for (int frame = 0; frame < 62; ++frame) MISTRA_zayinWarningRun_API(&warning, 0, -40, -60, -30, -15, 0);
  EXPECT_FLOAT_EQ(warning.rate, 47 * 2 / 235.0f);
  for (int frame = 0; frame < 2; ++frame) MISTRA_zayinWarningRun_API(&warning, 1, -10, -60, -5, -15, 0.9f);
  EXPECT_EQ(warning.rate, 0);
  warning.score = 20000;
  EXPECT_EQ(MISTRA_zayinWarningRun_API(&warning, 1, -18, -20, -17, -15, 0), 2);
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
