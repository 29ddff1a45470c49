#include "compute/orvane/voice/voice_changer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "compute/orvane/tests/effects/listening.h"
#include "compute/orvane/voice/voice_changer_api.h"

namespace orvane::test {
namespace {

constexpr int kNone = -1;
constexpr int kGate = 51;

class Changer {
 public:
  Changer(int rate, int channels, int voice, int effect) : block_(rate / 50 * channels) {
    MISTRA_libVoiceChangerCreate_API(&handle);
    MISTRA_libVoiceChangerReset_API(handle);
    EXPECT_EQ(MISTRA_libVoiceChangerCalcu_API(handle, rate, channels, voice, effect), 0);
  }
  ~Changer() { MISTRA_libVoiceChangerFree_API(handle); }

  Pcm Run(Pcm in) {
    Pcm all;
    // No more room than is promised, so that a sanitiser sees any overrun.
    Pcm out(block_ * (handle->pitch.keeps_length() ? 1 : kVoiceChangerMaxBlocks));
    for (size_t at = 0; at + block_ <= in.size(); at += block_) {
      int count = 0;
      last_result = MISTRA_libVoiceChangerRun_API(handle, &in[at], block_, out.data(), &count);
      EXPECT_LE(count, std::ssize(out));
      all.insert(all.end(), out.begin(), out.begin() + count);
    }
    return all;
  }

  adsp::vc_channel_memory* handle = nullptr;
  int last_result = 0;

 private:
  int block_;
};

int CustomVoice(float semitones, float tempo, int mode = 0) {
  const float params[] = {semitones, tempo};
  return MISTRA_encodevoice(params, mode);
}

double Shifted(double hz, double semitones) { return hz * std::exp2(semitones / 12); }

TEST(VoiceCode, CarriesPitchAndTempo) {
  EXPECT_EQ(CustomVoice(3.5f, 0, 1), (1 << 30) + 35);
  EXPECT_EQ(CustomVoice(-1.5f, 0), 0x2000FFF1);
  float params[2] = {};
  EXPECT_EQ(adsp::decodevoice(params, CustomVoice(-3.5f, -20, 1)), 1);
  for (const int plain : {7, -1}) EXPECT_EQ(adsp::decodevoice(params, plain), -1);
  EXPECT_EQ(params[0], -3.5f);
  EXPECT_EQ(params[1], -20);
}

TEST(VoiceChanger, CustomShiftMovesAToneAndKeepsItsLength) {
  for (const int rate : {16000, 44100, 48000}) {
    Changer changer(rate, 1, kNone, kNone);
    MISTRA_libVoiceChangerCalcu_API2(changer.handle, rate, 1, 0, kNone, kNone, 0, 3.5f, kVoiceChangerCustomKind);
    const Pcm out = changer.Run(Tone(200, rate, 2 * rate));
    EXPECT_EQ(std::ssize(out), 2 * rate);
    EXPECT_NEAR(ToneFrequency(out, rate), 245, 2.45);
    const auto hole = std::search_n(out.begin() + rate / 10, out.end(), 2, 0);
    EXPECT_EQ(hole - out.begin(), std::ssize(out));
  }
}

TEST(VoiceChanger, TempoVoicesChangeTheLengthOfSpeech) {
  Pcm speech;
  for (int i = 0; i < 3; ++i) speech.insert(speech.end(), SpokenSentence(16000).begin(), SpokenSentence(16000).end());
  const std::pair<int, double> kStretches[] = {{kSlowVoice, 1 / 0.6},
                                               {kFastVoice, 1 / 1.7},
                                               {kVerySlowVoice, std::pow(0.73, -3)},
                                               {CustomVoice(0, -100), kVoiceChangerMaxBlocks}};
  for (const auto& [voice, stretch] : kStretches) {
    const double length = Changer(16000, 1, voice, kNone).Run(speech).size();
    EXPECT_NEAR(length / speech.size(), stretch, 0.05 * stretch) << voice;
  }
  const double drawled = Changer(16000, 1, kDrawlingVoice, kNone).Run(speech).size();
  EXPECT_GT(drawled / speech.size(), 1.03);
  EXPECT_LT(drawled / speech.size(), 1.6);
}

TEST(VoiceChanger, FollowingVoiceLearnsTheTalkersPitch) {
  for (const int rate : {8000, 44100, 48000}) {
    Changer changer(rate, 1, 6, kNone);
    const Pcm out = changer.Run(Tone(160, rate, 3 * rate));
    EXPECT_EQ(changer.last_result, 50);
    float learned = 0;
    MISTRA_libVoiceChangerGetMEMpitch(changer.handle, &learned, 6);
    EXPECT_NEAR(learned, 4, 0.01);
    EXPECT_NEAR(ToneFrequency(out, rate), Shifted(160, 4), 2);
  }
}

TEST(VoiceChanger, SingingVoiceStepsThroughItsSong) {
  Changer changer(16000, 1, kSingingVoice, kNone);
  for (const auto& [semitones, blocks] : {std::pair{2, 30}, {5, 30}, {7, 20}, {1, 30}, {-3, 20}, {-5, 30}}) {
    EXPECT_NEAR(ToneFrequency(changer.Run(Tone(400, 16000, blocks * 320)), 16000), Shifted(400, semitones), 8);
  }
}

TEST(VoiceChanger, EveryVoiceAndEffectChangesSpeechAndKeepsItAudible) {
  std::vector<std::pair<int, int>> settings = {
      {40, kNone}, {CustomVoice(-2, 10, 1), kNone}, {CustomVoice(-1.5, 0), 50}};
  for (int voice = 1; voice <= 15; ++voice) settings.emplace_back(voice, kNone);
  for (int effect = 1; effect <= 55; ++effect) settings.emplace_back(kNone, effect);
  for (const int rate : {16000, 48000}) {
    const Pcm mono(SpokenSentence(rate).begin(), SpokenSentence(rate).begin() + rate * 3 / 5);
    for (const int channels : {1, 2}) {
      const Pcm in = Interleave(std::vector(channels, mono));
      for (const auto& [voice, effect] : settings) {
        SCOPED_TRACE(testing::Message() << voice << '/' << effect << " at " << rate << " x " << channels);
        Changer changer(rate, channels, voice, effect);
        changer.handle->denoise.SetSuppressors({});  // They alone would change the speech.
        const Pcm out = changer.Run(in);
        ASSERT_FALSE(out.empty());
        EXPECT_NEAR(Decibels(Rms(out) / Rms(in)), 0, 18);
        EXPECT_TRUE(effect == kGate || out != in);
      }
    }
  }
}

// With the real suppressors, and mainly for the sanitisers.
TEST(VoiceChanger, OneChangerGoesThroughEverySettingAndFormat) {
  Changer changer(16000, 1, kNone, kNone);
  for (const auto& [rate, frames] :
       {std::pair{16000, 320}, {48000, 960}, {48000, 1000}, {11025, 221}, {22050, 441}, {96000, 960}, {8000, 1}}) {
    for (const int channels : {1, 2}) {
      const int count = frames * channels;
      Pcm out(kVoiceChangerMaxBlocks * count);
      for (int setting = 0; setting <= 55; ++setting) {
        ASSERT_EQ(MISTRA_libVoiceChangerCalcu_API(changer.handle, rate, channels, setting, setting), 0);
        for (int block = 0; block < 4; ++block) {
          Pcm in = PcmNoise(count, 30000, block + 1);
          int written = -1;
          MISTRA_libVoiceChangerRun_API(changer.handle, in.data(), count, out.data(), &written);
          ASSERT_EQ(written % count, 0);
        }
      }
    }
  }
}

TEST(VoiceChanger, DoesNotDenoiseABlockThatOverhangsAFrame) {
  const Changer changer(48000, 1, kNone, 0);
  const Pcm noise = PcmNoise(1000);
  Pcm in = noise;
  Pcm out(in.size());
  int written = 0;
  MISTRA_libVoiceChangerRun_API(changer.handle, in.data(), in.size(), out.data(), &written);
  EXPECT_EQ(out, noise);
}

TEST(VoiceChanger, OnlyTheGateDropsBlocks) {
  Changer changer(16000, 1, kNone, kGate);
  changer.handle->denoise.SetSuppressors({});
  EXPECT_TRUE(changer.Run(Pcm(3200)).empty());
  const Pcm noise = PcmNoise(3200);
  for (const int effect : {kNone, 0, 99}) {
    MISTRA_libVoiceChangerCalcu_API(changer.handle, 16000, 1, kNone, effect);
    EXPECT_EQ(changer.Run(noise), noise) << effect;
  }
}

TEST(VoiceChanger, WritesNothingInAFormatItCannotServe) {
  Changer changer(16000, 1, 4, 1);
  for (const auto& [rate, channels] : {std::pair{0, 1}, {-16000, 1}, {400000, 1}, {16000, 0}, {16000, 3}}) {
    EXPECT_EQ(MISTRA_libVoiceChangerCalcu_API(changer.handle, rate, channels, 4, 1), -1);
    EXPECT_TRUE(changer.Run(PcmNoise(960)).empty());
  }
}

TEST(VoiceChanger, RemovesSteadyNoise) {
  const Pcm noise = PcmNoise(4 * 48000, 1000);
  const Pcm out = Changer(48000, 1, kNone, 0).Run(noise);
  EXPECT_LT(Decibels(Rms(std::span(out).last(48000)) / Rms(noise)), -15);
}

// Halves what it is given, and serves only frames of 20 ms at 32 kHz.
class HalvingSuppressor : public ChannelSuppressor {
  bool Init(int sample_rate, int frame_ms) override { return sample_rate == 32000 && frame_ms == 20; }
  void Process(int16_t* samples, int count) override {
    EXPECT_EQ(count, 640);
    for (int i = 0; i < count; ++i) samples[i] /= 2;
  }
};

TEST(VoiceChanger, SuppressesNoiseAt32KHzUnlessTheSuppressorRefuses) {
  for (const auto& [rate, gain] : {std::pair{48000, 0.5}, {44100, 0.5}, {32000, 0.5}, {16000, 1.0}}) {
    Changer changer(rate, 2, kNone, 0);
    changer.handle->denoise.SetSuppressors(
        {std::make_unique<HalvingSuppressor>(), std::make_unique<HalvingSuppressor>()});
    const Pcm tone = Tone(500, rate, rate);
    const Pcm in = Interleave({tone, tone});
    EXPECT_NEAR(Rms(changer.Run(in)) / Rms(in), gain, 0.01) << rate;
  }
}

}  // namespace
}  // namespace orvane::test
