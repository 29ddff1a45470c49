#include "compute/orvane/karaoke/karaoke.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "compute/orvane/tests/effects/listening.h"

namespace orvane::test {
namespace {

struct Room {
  std::array<float, kKaraokeGains> gains_db;
  std::array<float, 7> reverb;
};

// The reverb types that the SDK offers.
constexpr Room kRooms[] = {
    {{0, 0, 2, 2, 2, 2, 2, 2, 2, 0, 2}, {0.3, 0.2, 0.2, 0.1, 0.6, 0.8, 0.1}},
    {{0, 0, 2, 2, 2, 2, 2, 2, 2, 0, 0}, {0.3, 0.2, 0.2, 0.1, 0.6, 0.4, 0}},
    {{2, 2, 2, 2, 2, 2, 2, 2, 2, 0, 0}, {0.5, 0.2, 0.5, 0.4, 0.7, 0.8, 0.2}},
    {{1, 2, 2, 2, 1, 1, 0, 0, 0, 0, 1}, {0.1, 0.3, 1, 0.2, 0.6, 0.5, 0.1}},
    {{0, -1, -1, 0, 0, 0, 1, 1, 0, 0, 2}, {0.7, 0.1, 0, 0.2, 0.4, 0.5, 0.1}},
    {{2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0}, {0.3, 0.1, 0.2, 0.2, 0.1, 0.5, 0}},
    {{0, 3, 3, 5, 5, 3, 3, 3, 3, 1, -5}, {0.1, 0.1, 0.1, 0.1, 0.2, 0.17, 0.17}},
    {{3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 12}, {0.1, 0.1, 0, 0.1, 0.8, 0.07, 0.03}},
    {{3, 3, 3, 3, 3, 3, 3, 0, 0, 0, 0}, {0.1, 0.2, 0.3, 0.1, 0.5, 0.17, 0.1}},
    {{3, 4, 5, 6, 6, 6, 6, 3, 3, 3, -6}, {0.1, 0.2, 0.15, 0.15, 0.1, 0.1, 0.1}},
    {},
};

// Speaks through a chain, and returns the power in dB of the speech and of each second after it.
template <typename Parse>
std::vector<double> SpeechAndTail(int rate, Parse parse) {
  constexpr int kTailSeconds = 3;
  KaraokeHandle* karaoke = nullptr;
  EXPECT_EQ(MISTRA_libKaraokeCreate(&karaoke), 0);
  EXPECT_EQ(MISTRA_libKaraokeReset(karaoke, rate, 1, rate / 50, 1), 0);
  EXPECT_EQ(parse(karaoke), 0);
  std::vector<float> samples = Normalized(SpokenSentence(rate));
  // Cut off in the middle of a word.
  samples.resize(rate / 2);
  std::vector<double> powers;
  for (int second = 0; second <= kTailSeconds; ++second, samples.assign(rate, 0)) {
    EXPECT_EQ(MISTRA_libKaraokeProc(karaoke, samples.data(), samples.data(), samples.size()), 0);
    EXPECT_TRUE(std::ranges::all_of(samples, [](float x) { return std::abs(x) <= 1; }));
    powers.push_back(PowerDb(samples));
  }
  MISTRA_libKaraokeFree(karaoke);
  return powers;
}

void ExpectDecay(const std::vector<double>& powers) {
  constexpr double kInaudibleDb = -100;
  EXPECT_GT(powers[0], -40);
  for (size_t i = 1; i < powers.size(); ++i) EXPECT_LT(powers[i], std::max(powers[i - 1] - 3, kInaudibleDb));
}

TEST(Karaoke, EveryRoomGivesSpeechADecayingTail) {
  for (const int rate : {16000, 48000}) {
    for (size_t type = 0; type < std::size(kRooms); ++type) {
      SCOPED_TRACE(testing::Message() << "room " << type + 1 << " at " << rate);
      Room room = kRooms[type];
      const auto powers = SpeechAndTail(rate, [&](KaraokeHandle* karaoke) {
        return MISTRA_libKaraokeParserUserDefinedIF(karaoke, rate, kKaraokeUserPreset, room.gains_db.data(),
                                                    room.reverb.data());
      });
      ExpectDecay(powers);
      const bool wet = room.reverb[5] > 0;
      EXPECT_EQ(powers[2] > -100, wet);
    }
  }
}

TEST(Karaoke, EveryPresetDecays) {
  for (const int rate : {8000, 96000}) {
    for (int preset = 1; preset <= 9; ++preset) {
      SCOPED_TRACE(testing::Message() << "preset " << preset << " at " << rate);
      ExpectDecay(SpeechAndTail(rate, [=](auto* karaoke) { return MISTRA_libKaraokeParser(karaoke, rate, preset); }));
    }
  }
}

class KaraokeWrapper : public testing::Test {
 protected:
  static constexpr int kRate = 16000;

  KaraokeWrapper() { MISTRA_libWrapKaraokeCreate(&wrapper_); }
  ~KaraokeWrapper() override { MISTRA_libWrapKaraokeFree(wrapper_); }

  int Configure(Room room) {
    return MISTRA_libWrapKaraokeParserUserDefinedIF(wrapper_, kRate, 2, kKaraokeUserPreset, 640, room.gains_db.data(),
                                                    room.reverb.data());
  }
  Pcm Process(Pcm samples) {
    EXPECT_EQ(MISTRA_libWrapKaraokeProc(wrapper_, samples.data(), samples.data(), samples.size()), 0);
    return samples;
  }

  WrapKaraokeHandle* wrapper_ = nullptr;
};

TEST_F(KaraokeWrapper, KeepsItsTailsApartUntilTheSettingChanges) {
  const Pcm silence(2 * 4000);
  ASSERT_EQ(Configure(kRooms[2]), 0);
  Process(Interleave({PcmNoise(8000), Pcm(8000)}));

  Room refused = kRooms[2];
  refused.gains_db[3] = 13;
  EXPECT_EQ(Configure(refused), -1);
  ASSERT_EQ(Configure(kRooms[2]), 0);
  const Pcm tail = Process(silence);
  EXPECT_GT(Rms(tail), 50);
  for (size_t right = 1; right < tail.size(); right += 2) ASSERT_EQ(tail[right], 0);

  ASSERT_EQ(Configure(kRooms[3]), 0);
  EXPECT_EQ(Process(silence), silence);
}

TEST_F(KaraokeWrapper, PassesThroughWithPresetZeroAndRefusesWhatItCannotServe) {
  Pcm noise = PcmNoise(48001, 32767);
  EXPECT_EQ(MISTRA_libWrapKaraokeProc(wrapper_, noise.data(), noise.data(), 10), -1);
  for (const auto& [rate, channels] : {std::pair{96000, 1}, {0, 1}, {kRate, 3}, {kRate, 0}}) {
    EXPECT_EQ(MISTRA_libWrapKaraokeParser(wrapper_, rate, channels, 1, 320), -1);
  }
  ASSERT_EQ(MISTRA_libWrapKaraokeParser(wrapper_, kRate, 1, 0, 320), 0);
  EXPECT_EQ(MISTRA_libWrapKaraokeProc(wrapper_, noise.data(), noise.data(), noise.size()), -1);
  noise.pop_back();
  EXPECT_EQ(Process(noise), noise);
}

}  // namespace
}  // namespace orvane::test
