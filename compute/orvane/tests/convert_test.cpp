/*
 * Checks sample format conversion, resampling, channel mapping and down-mixing. The format tests
 * encode exact values into a block, send it through the converter table and compare the decoded
 * result with a rule written out here, or with the output of ffmpeg, which must be installed. The
 * converter tests open a handle, push blocks through it and compare the samples; since a converter
 * keeps history between blocks, the order and number of calls matter. The down-mix tests watch
 * which mix mode the mixer picks after runs of opposed, aligned or unrelated channels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "compute/orvane/base/handle.h"
#include "compute/orvane/convert/channel_layout.h"
#include "compute/orvane/convert/down_mixer.h"
#include "compute/orvane/convert/pcm_converter.h"
#include "compute/orvane/tests/signals.h"
#include "tests/support/process.h"

namespace orvane::test {
namespace {

// A long double holds every sample of every format exactly.
using Value = long double;
using Values = std::vector<Value>;
using Converter = Handle<FormatConverter, MISTRA_osprel_format_converter_close>;

// Planar formats follow the packed ones in the same order, so the remainder names the sample type
// for both. The visitor gets a zero of that type and uses it for its type alone.
template <typename Visitor>
auto WithSampleType(int format, Visitor visit) {
  switch (format % kU8p) {
    case kU8:
      return visit(uint8_t{});
    case kS16:
      return visit(int16_t{});
    case kS32:
      return visit(int32_t{});
    case kS64:
      return visit(int64_t{});
    case kF32:
      return visit(float{});
    default:
      return visit(double{});
  }
}

// Where sample i of an interleaved pair lies in a block.
size_t Offset(int format, size_t i, size_t total) {
  // A planar block holds all left samples and then all right ones. With 6 samples, number 3 is the
  // right sample of the second frame and lies at 3 + 1 = 4. The total must be even.
  return SampleSize(format) * (IsPlanar(format) ? i % 2 * total / 2 + i / 2 : i);
}

std::string Encode(int format, const Values& values) {
  std::string bytes(values.size() * SampleSize(format), 0);
  WithSampleType(format, [&]<typename T>(T) {
    for (size_t i = 0; i < values.size(); ++i) {
      const T sample = static_cast<T>(values[i]);
      // Copying bytes avoids any need for the string's storage to be aligned for the sample type.
      std::memcpy(&bytes[Offset(format, i, values.size())], &sample, sizeof sample);
    }
  });
  return bytes;
}

Values Decode(int format, const std::string& bytes) {
  Values values(bytes.size() / SampleSize(format));
  WithSampleType(format, [&](auto sample) {
    for (size_t i = 0; i < values.size(); ++i) {
      std::memcpy(&sample, &bytes[Offset(format, i, values.size())], sizeof sample);
      values[i] = sample;
    }
  });
  return values;
}

std::string ConvertPair(int from, int to, const std::string& in) {
  const size_t total = in.size() / SampleSize(from);
  std::string out(total * SampleSize(to), 0);
  // The second pointer marks the start of the second plane, halfway through the block. The count
  // passed below is frames, half the number of samples.
  const void* sources[] = {in.data(), in.data() + in.size() / 2};
  void* targets[] = {out.data(), out.data() + out.size() / 2};
  audio_convert[from][to](sources, targets, 2, total / 2);
  return out;
}

bool IsFloat(int format) { return format % kU8p >= kF32; }
// For integers this is one more than the largest value above silence: 128 for 8 bits, 32768 for 16
// bits.
Value FullScale(int format) { return IsFloat(format) ? 1 : std::ldexp(1.0L, 8 * SampleSize(format) - 1); }
Value Silence(int format) { return format % kU8p == kU8 ? 128 : 0; }

// The number of values must be even, because they are read as stereo frames.
Values EdgeValues(int format) {
  if (IsFloat(format)) {
    // The values include full scale, overshoot and tiny negatives. Scaled by 2^63, the two
    // hexadecimal ones become 1.5 and 2.5, which both round to 2 when ties go to even.
    return {0, 1, -1, 0.5, -0.00001, 0.99999, 1.5, -7, 0.3, -0.3, 0x1.8p-63, 0x2.8p-63, INFINITY, -INFINITY};
  }
  const Value top = FullScale(format);
  Values values = {0, 1, -1, top - 1, -top, top / 2 + 1, -top / 2 - 1, std::floor(top / 3)};
  for (Value& value : values) value += Silence(format);
  return values;
}

// Works out in exact arithmetic what a converter should return. Going from 8 to 16 bits, 200
// becomes (200 - 128) / 128 * 32768 = 18432.
Value ExpectedValue(int from, int to, Value x) {
  const Value scaled = (x - Silence(from)) / FullScale(from) * FullScale(to) + Silence(to);
  // A trip through the packed target type rounds the value to the precision that type has.
  if (IsFloat(to)) return Decode(to % kU8p, Encode(to % kU8p, {scaled}))[0];
  // Between integers the result rounds down, as an arithmetic shift does: -1 in 16 bits is -1/256
  // of an 8-bit step, so it becomes -1 + 128 = 127.
  if (!IsFloat(from)) return std::floor((x - Silence(from)) / FullScale(from) * FullScale(to)) + Silence(to);
  // Floats are truncated after the silence offset is added, so -0.00001 gives 127 in 8 bits but 0
  // in 16. Only the 64-bit target rounds to nearest.
  const Value whole = to % kU8p == kS64 ? std::nearbyint(scaled) : std::trunc(scaled);
  // Full scale itself does not fit an integer format, so 1.0 ends at 32767 in 16 bits, and the
  // infinities end at the two limits.
  return std::clamp(whole, Silence(to) - FullScale(to), Silence(to) + FullScale(to) - 1);
}

TEST(SampleFormats, EveryConverterFollowsTheValueRules) {
  for (int from = 0; from < kSampleFormatCount; ++from) {
    const std::string in = Encode(from, EdgeValues(from));
    for (int to = 0; to < kSampleFormatCount; ++to) {
      // The expectation starts from the decoded block, not from the edge values, because encoding
      // has already rounded numbers such as 0.3.
      Values expected = Decode(from, in);
      for (Value& value : expected) value = ExpectedValue(from, to, value);
      EXPECT_EQ(Decode(to, ConvertPair(from, to, in)), expected) << from << " to " << to;
      if (IsFloat(from) && !IsFloat(to)) {
        // NaN is tested apart because it compares unequal even to itself. It must turn into
        // silence, which is 128 for 8 bits.
        EXPECT_EQ(Decode(to, ConvertPair(from, to, Encode(from, {NAN, NAN}))), Values(2, Silence(to)));
      }
    }
  }
}

TEST(SampleFormats, IntegerConversionsAgreeWithFfmpeg) {
  // Indexed by format number, so the order must match the enumeration.
  const std::string kNames[] = {"u8", "s16le", "s32le", "s64le"};
  const Pcm noise = PcmNoise(256, 32767);
  // The same 512 bytes serve as 512, 256 or 128 samples, depending on the source format.
  const std::string in(reinterpret_cast<const char*>(noise.data()), 2 * noise.size());
  for (int from : {kU8, kS16, kS32}) {
    for (int to : {kU8, kS16, kS32, kS64}) {
      if (from == to) continue;
      const std::string expected = test_support::OutputOf({"ffmpeg", "-f", kNames[from], "-ac", "2", "-i", "-", "-c:a",
                                                           "pcm_" + kNames[to], "-map", "0", "-f", "data", "-"},
                                                          {.input = in});
      // Comparing inside EXPECT_TRUE keeps the binary blocks out of a failure message.
      EXPECT_TRUE(ConvertPair(from, to, in) == expected) << kNames[from] << " to " << kNames[to];
    }
  }
}

// The handle is empty when the settings are refused, which the refusal test relies on.
Converter Open(int in_rate, int out_rate, int in_channels, int out_channels, int in = kS16, int out = kS16) {
  return Converter(MISTRA_osprel_format_converter_open(in_rate, out_rate, in_channels, out_channels, in, out));
}

Pcm Process(const Converter& converter, const Pcm& in) {
  FormatConverter* c = converter.get();
  const int frames = in.size() / MISTRA_orvane_pcm_format_converter_input_channels(c);
  // Rates and channels are read back from the converter, so the output size follows its present
  // configuration. 441 frames from 44100 to 16000 Hz make 160.
  const int out_frames = frames * MISTRA_orvane_pcm_format_converter_output_sample_rate(c) /
                         MISTRA_orvane_pcm_format_converter_input_sample_rate(c);
  Pcm out(out_frames * MISTRA_orvane_pcm_format_converter_output_channels(c));
  EXPECT_EQ(MISTRA_orvane_pcm_format_converter_process(c, in.data(), frames, out.data()), 0);
  return out;
}

Pcm Negated(Pcm samples) {
  for (int16_t& sample : samples) sample = -sample;
  return samples;
}

TEST(FormatConverter, MapsChannels) {
  const struct {
    int in_channels, out_channels;
    Pcm in, out;
  } kCases[] = {{2, 2, {1, 2, 3, 4}, {1, 2, 3, 4}},
                {1, 3, {5, -6}, {5, 5, 5, -6, -6, -6}},
                {2, 1, {-30, -11, 100, 50}, {-20, 75}},
                {2, 4, {10, 20}, {15, 15, 15, 15}},
                {6, 2, {-1, -2, -3, -4, -5, -6}, {-3, -3}}};
  for (const auto& c : kCases) EXPECT_EQ(Process(Open(16000, 16000, c.in_channels, c.out_channels), c.in), c.out);

  std::vector<Pcm> in, alone;
  for (unsigned seed : {1, 2, 3}) {
    in.push_back(PcmNoise(441, 16000, seed));
    alone.push_back(Process(Open(44100, 16000, 1, 1), in.back()));
  }
  // Each channel needs its own resampler history; any leak between channels would make the joint
  // result differ from the three separate runs.
  EXPECT_EQ(Process(Open(44100, 16000, 3, 3), Interleave(in)), Interleave(alone));
}

TEST(FormatConverter, PlanesFollowTheLengthOfEachBlock) {
  const Pcm in = PcmNoise(2 * 480);
  const Pcm expected = Process(Open(48000, 16000, 2, 2), in);
  Values floats(in.begin(), in.end());
  // Dividing by a power of two is exact, so the float input carries the same samples as the 16-bit
  // one.
  for (Value& value : floats) value /= 32768;
  std::string out(2 * expected.size(), 0);
  const Converter converter = Open(48000, 16000, 2, 2, kF32p, kS16p);
  // Both planes lie in one block, so their place follows from its length: the right plane starts
  // after 480 floats on the way in and after 160 samples on the way out.
  EXPECT_EQ(MISTRA_osprel_format_converter_run(converter.get(), Encode(kF32p, floats).data(), 480, out.data()), 0);
  EXPECT_EQ(Decode(kS16p, out), Values(expected.begin(), expected.end()));
}

TEST(FormatConverter, OppositePhaseSurvivesTheDownMix) {
  const Pcm voice = PcmNoise(480);
  const Converter converter = Open(48000, 48000, 2, 1);
  // Half the sum of opposed channels would be silence, while half the difference restores the
  // voice: (7 - -7) / 2 = 7. The match is exact from the first sample, so the mode must change
  // before the block is mixed.
  EXPECT_EQ(Process(converter, Interleave({voice, Negated(voice)})), voice);
  EXPECT_EQ(MISTRA_orvane_format_converter_get_mix_mode(converter.get()), kHalfDifference);
  EXPECT_EQ(Process(converter, Interleave({voice, voice})), voice);
  EXPECT_EQ(MISTRA_orvane_format_converter_get_mix_mode_switch_times(converter.get()), 2);
}

TEST(FormatConverter, RefusesBadInputAndKeepsItsConfiguration) {
  EXPECT_FALSE(Open(0, 16000, 1, 1));
  EXPECT_FALSE(Open(16000, -16000, 1, 1));
  EXPECT_FALSE(Open(16000, 16000, 0, 1));
  EXPECT_FALSE(Open(16000, 16000, 1, 256));
  EXPECT_FALSE(Open(16000, 16000, 1, 1, 12, kS16));
  EXPECT_FALSE(Open(16000, 16000, 1, 1, kS16, -1));
  EXPECT_EQ(MISTRA_osprel_format_converter_run(nullptr, nullptr, 0, nullptr), -3);
  EXPECT_EQ(MISTRA_osprel_format_converter_close(nullptr), -4);

  // The second converter is the control: it gets the same good blocks but none of the refused
  // calls.
  const Converter converter = Open(48000, 16000, 1, 1), untouched = Open(48000, 16000, 1, 1);
  FormatConverter* c = converter.get();
  const Pcm in = PcmNoise(960), too_long = PcmNoise(961);
  const Pcm first = Process(untouched, in);
  Process(converter, in);
  Pcm out(321);
  // At 48 kHz, 960 frames are accepted and 961 are not. A refused call must leave the output
  // untouched.
  EXPECT_EQ(MISTRA_orvane_pcm_format_converter_process(c, too_long.data(), 961, out.data()), -3);
  EXPECT_EQ(MISTRA_orvane_pcm_format_converter_process(c, in.data(), -1, out.data()), -3);
  EXPECT_EQ(out, Pcm(321));
  EXPECT_EQ(MISTRA_orvane_pcm_format_converter_set_dataformat(c, 48000, 384000, 1, 1), -2);
  // Setting the format already in use succeeds and must not clear the resampler's history, or the
  // comparison below would fail.
  EXPECT_EQ(MISTRA_orvane_pcm_format_converter_set_dataformat(c, 48000, 16000, 1, 1), 0);
  EXPECT_EQ(MISTRA_orvane_pcm_format_converter_set_high_quality(c, -1), -5);
  EXPECT_EQ(Process(converter, in), Process(untouched, in));

  EXPECT_EQ(MISTRA_orvane_pcm_format_converter_set_high_quality(c, 1), 0);
  const Pcm first_of_sinc = Process(converter, in);
  EXPECT_NE(first_of_sinc, first);
  EXPECT_EQ(MISTRA_orvane_pcm_format_converter_set_high_quality(c, 0), 0);
  // Switching high quality off reports success, yet the block comes out as it did right after
  // switching it on: the same filter stays, and it starts again without history.
  EXPECT_EQ(Process(converter, in), first_of_sinc);
  // The output rate refused with -2 earlier is accepted at this point.
  EXPECT_EQ(MISTRA_orvane_pcm_format_converter_set_dataformat(c, 48000, 384000, 1, 1), 0);
}

class DownMix : public testing::Test {
 protected:
  // Plays the same stereo block several times and returns the mode after the last one. The mixer
  // takes the number of samples, not frames. Its state carries over, so calls within a test build
  // on each other.
  int ModeAfter(const Pcm& block, int times) {
    Pcm out(block.size() / 2);
    for (int i = 0; i < times; ++i) MISTRA_orvane_stereo2mono_run(mixer_.get(), block.data(), block.size(), out.data());
    return MISTRA_orvane_stereo2mono_get_mix_mode(mixer_.get());
  }

  Handle<DownMixer, MISTRA_orvane_stereo2mono_close> mixer_{MISTRA_orvane_stereo2mono_open(8000)};
  // Must stay above the blocks below, whose initializers read it.
  const Pcm voice_ = PcmNoise(80);
  const Pcm opposed_ = Interleave({voice_, Negated(voice_)});
  const Pcm aligned_ = Interleave({voice_, voice_});
  const Pcm unrelated_ = Interleave({voice_, PcmNoise(80, 16000, 2)});
};

TEST_F(DownMix, HoldsTheDifferenceLongerAfterEachOpposedBlock) {
  // After two opposed blocks the difference survives nine unrelated ones and ends with the tenth.
  // After three it lasts 99, and seven opposed blocks do not extend that.
  for (const auto& [opposed, held] : {std::pair{2, 9}, {3, 99}, {7, 99}}) {
    ModeAfter(opposed_, opposed);
    EXPECT_EQ(ModeAfter(unrelated_, held), kHalfDifference);
    EXPECT_EQ(ModeAfter(unrelated_, 1), kHalfSum);
    ModeAfter(unrelated_, 1);
  }
}

TEST_F(DownMix, LocksOnlyInWorkModeZeroAndUntilTheRateChanges) {
  ModeAfter(opposed_, 5000);
  // In the initial work mode, even 5000 opposed blocks do not keep the mode from following one
  // aligned block.
  EXPECT_EQ(ModeAfter(aligned_, 1), kHalfSum);
  MISTRA_orvane_stereo2mono_set_workmode(mixer_.get(), 0);
  ModeAfter(opposed_, 1);
  EXPECT_EQ(ModeAfter(aligned_, 1), kHalfDifference);
  MISTRA_orvane_stereo2mono_reset(mixer_.get(), 16000);
  // The new rate frees the mode, and the aligned run then locks it to the sum, so the lock holds
  // in either direction.
  EXPECT_EQ(ModeAfter(aligned_, 5000), kHalfSum);
  EXPECT_EQ(ModeAfter(opposed_, 1), kHalfSum);
}

TEST(ChannelLayout, SplitsAndJoinsIgnoringAnIncompleteFrame) {
  const Pcm in = {1, 2, 3, 4, 5, 6, 7};
  Pcm planes(7), joined(6), left(4), right(4);
  // The count here is samples: 7 make three whole frames, and the odd last sample is dropped.
  // Interleaving below counts frames instead.
  MISTRA_pcm_deinterleave(in.data(), 7, 2, planes.data());
  EXPECT_EQ(planes, (Pcm{1, 3, 5, 2, 4, 6, 0}));
  MISTRA_pcm_interleave(planes.data(), 3, 2, joined.data());
  EXPECT_EQ(joined, (Pcm{1, 2, 3, 4, 5, 6}));
  MISTRA_ChanelConvert(kInterleavedPair, kSeparatePair, 7, in.data(), nullptr, left.data(), right.data());
  EXPECT_EQ(right, (Pcm{2, 4, 6, 0}));
  // The right plane is passed first, so the pairs come out swapped.
  MISTRA_ChanelConvert(kSeparatePair, kInterleavedPair, 3, right.data(), left.data(), joined.data(), nullptr);
  EXPECT_EQ(joined, (Pcm{2, 1, 4, 3, 6, 5}));
}

}  // namespace
}  // namespace orvane::test
