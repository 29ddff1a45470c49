/*
 * Checks the codec between AAC configuration bytes and the profile, rate and channel count they
 * stand for, with one table of cases for each direction. Every case gets a new codec object, so no
 * result can carry over into the next.
 */
#include <gtest/gtest.h>

#include "rtc/sdk/live/common/audio/aac_audio_specific_config_codec.h"

namespace mistra::live::test {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(AACAudioSpecificConfigCodec, DecodesTheTwoBytes) {
  const struct {
    Bytes bytes;
    AACAudioSpecificConfigCodec::Profile profile;
    uint32_t rate;
    uint32_t channels;
  } kCases[] = {
      {{0x12, 0x10}, AACAudioSpecificConfigCodec::kLC, 44100, 2},
      {{0x11, 0x90}, AACAudioSpecificConfigCodec::kLC, 48000, 2},
      {{0x2B, 0x10}, AACAudioSpecificConfigCodec::kHE, 24000, 2},
      {{0xEB, 0x08}, AACAudioSpecificConfigCodec::kHEv2, 24000, 1},
      {{0x11, 0xB8}, AACAudioSpecificConfigCodec::kLC, 48000, 8},  // Configuration 7.
  };
  for (const auto& c : kCases) {
    AACAudioSpecificConfigCodec codec;
    ASSERT_TRUE(codec.Decode(c.bytes.data(), c.bytes.size()));
    EXPECT_EQ(codec.profile, c.profile);
    EXPECT_EQ(codec.sample_rate, c.rate);
    EXPECT_EQ(codec.channels, c.channels);
  }
  // A new object again, so the zero rate below shows that a failed decode leaves no rate behind.
  AACAudioSpecificConfigCodec codec;
  const uint8_t one = 0x12;
  EXPECT_FALSE(codec.Decode(&one, 1));
  EXPECT_EQ(codec.sample_rate, 0u);
}

// Eight channels are written as configuration 7, so that field is not a plain count, and seven
// channels need different bytes from eight.
TEST(AACAudioSpecificConfigCodec, EncodesWhatFfmpegWrites) {
  const struct {
    uint32_t rate;
    uint32_t channels;
    AACAudioSpecificConfigCodec::Profile profile;
    Bytes bytes;
  } kCases[] = {
      {44100, 2, AACAudioSpecificConfigCodec::kLC, {0x12, 0x10}},
      {48000, 1, AACAudioSpecificConfigCodec::kLC, {0x11, 0x88}},
      {48000, 8, AACAudioSpecificConfigCodec::kLC, {0x11, 0xB8}},
      {48000, 7, AACAudioSpecificConfigCodec::kLC, {0x11, 0xD8}},
      {24000, 2, AACAudioSpecificConfigCodec::kHE, {0x2B, 0x10}},
      {44000, 2, AACAudioSpecificConfigCodec::kLC, {}},
      {48000, 9, AACAudioSpecificConfigCodec::kLC, {}},
  };
  for (const auto& c : kCases) {
    AACAudioSpecificConfigCodec codec;
    const CopyOnWriteBuffer encoded = codec.Encode(c.rate, c.channels, c.profile);
    // The last two cases expect no bytes: 44000 Hz is not in the AAC rate table and nine channels
    // have no configuration, so refusal shows as an empty buffer.
    EXPECT_EQ(Bytes(encoded.begin(), encoded.end()), c.bytes) << c.rate << " " << c.channels;
  }
}

}  // namespace
}  // namespace mistra::live::test
