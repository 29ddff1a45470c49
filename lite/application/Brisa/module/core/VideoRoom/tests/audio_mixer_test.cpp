// The mixer and its resampler against worked examples and a naive reference.

#include <gmock/gmock.h>

#include <cmath>
#include <numeric>

#include "lite/application/Brisa/module/core/VideoRoom/AVAudioMixer/audio_mixer.h"

using testing::ElementsAre;
using testing::ElementsAreArray;

namespace {

// Ramp(3, 5, -12000) gives -12000, -11995, -11990. Keep the last value inside 16 bits, because the
// cast would not preserve a larger one.
std::vector<int16_t> Ramp(size_t count, int step, int start = 0) {
  std::vector<int16_t> samples(count);
  for (size_t i = 0; i < count; ++i) samples[i] = static_cast<int16_t>(start + static_cast<int>(i) * step);
  return samples;
}

// Linear interpolation at the output times k × in / out, the way the fixed-point conversion approximates it.
double NaiveAt(const std::vector<int16_t>& input, double position) {
  // The cast drops the fraction. For k = 1 from 48000 to 44100 the position is 1.088, so the
  // result lies 8.8 % of the way from input[1] to input[2]. Past the last sample that sample is
  // held.
  const size_t left = static_cast<size_t>(position);
  const double fraction = position - left;
  const double next = left + 1 < input.size() ? input[left + 1] : input[left];
  return input[left] * (1 - fraction) + next * fraction;
}

TEST(Resampler, CopiesWhenNothingChanges) {
  CPCMResample resampler;
  // Output comes before input in both pairs: channels out, channels in, rate out, rate in.
  ASSERT_TRUE(resampler.audio_resample_init(2, 2, 48000, 48000));
  const auto input = Ramp(960, 3);
  std::vector<int16_t> output(960);
  // Lengths count samples per channel: 480 of them in stereo are the 960 values compared below.
  EXPECT_EQ(resampler.audio_resample(output.data(), input.data(), 480), 480);
  EXPECT_EQ(output, input);
}

TEST(Resampler, FollowsAStraightLineAcrossBlocksFrom48To44100) {
  CPCMResample resampler;
  ASSERT_TRUE(resampler.audio_resample_init(1, 1, 44100, 48000));
  const auto input = Ramp(4800, 5, -12000);
  std::vector<int16_t> output;
  std::vector<int> produced;
  for (size_t block = 0; block < 10; ++block) {
    std::vector<int16_t> part(resampler.OutputSamplesFor(480));
    // One resampler takes all ten blocks, while the reference is computed over the whole input. A
    // position lost at a block border would therefore show up as a deviation.
    const int count = resampler.audio_resample(part.data(), input.data() + block * 480, 480);
    produced.push_back(count);
    output.insert(output.end(), part.begin(), part.begin() + count);
  }
  // 480 x 44100 / 48000 = 441; over ten blocks that makes the 4410 expected below.
  EXPECT_EQ(produced.front(), 441);
  for (const int count : produced) EXPECT_TRUE(count == 441 || count == 442) << count;
  EXPECT_NEAR(std::accumulate(produced.begin(), produced.end(), 0), 4410, 1);
  // The line rises by 5 per input sample, so a tolerance of 2 still catches a shift of one whole
  // sample.
  for (size_t k = 0; k < output.size(); ++k)
    ASSERT_NEAR(output[k], NaiveAt(input, k * 48000.0 / 44100), 2.0) << "sample " << k;
}

TEST(Resampler, AveragesChannelsAndPairsRoundingDown) {
  CPCMResample toMono;
  ASSERT_TRUE(toMono.audio_resample_init(1, 2, 48000, 48000));
  // The pairs average to 1.5, -1.5 and 200. The expected 1 and -2 show that halves go down, not
  // toward zero.
  const std::vector<int16_t> stereo = {1, 2, -1, -2, 100, 300};
  std::vector<int16_t> mono(3 + 16);
  ASSERT_EQ(toMono.audio_resample(mono.data(), stereo.data(), 3), 3);
  EXPECT_THAT(std::vector(mono.begin(), mono.begin() + 3), ElementsAre(1, -2, 200));

  CPCMResample halve;
  ASSERT_TRUE(halve.audio_resample_init(1, 1, 48000, 96000));
  // Halving the rate averages neighbours: (100 + 200) / 2 = 150 and (7 + 9) / 2 = 8.
  const std::vector<int16_t> fast = {100, 200, 7, 9};
  std::vector<int16_t> slow(2 + 16);
  ASSERT_EQ(halve.audio_resample(slow.data(), fast.data(), 4), 2);
  EXPECT_THAT(std::vector(slow.begin(), slow.begin() + 2), ElementsAre(150, 8));

  CPCMResample surround;
  EXPECT_FALSE(surround.audio_resample_init(2, 3, 48000, 48000));
}

TEST(Mixer, ASourceReplacesTheFrameOnceItHoldsAWholeOne) {
  CZuzAudioMixer mixer(nullptr);
  const char* source = "music";
  std::vector<int16_t> frame(882, 7);  // 1764 bytes: 10 ms of stereo at 44100 Hz.
  const auto pushed = Ramp(500, 1, 1000);
  // 1000 bytes are fewer than the 1764 asked for, so the frame must keep its sevens.
  mixer.PushAudioSample(source, 255, 16, 2, 44100, pushed.data(), 1000);
  mixer.MixWithSrc(16, 2, 44100, frame.data(), 1764);
  EXPECT_EQ(frame, std::vector<int16_t>(882, 7));

  // Now 2000 bytes are held. The frame takes 1764 of them: all 500 values of the first block and
  // 382 of the second.
  mixer.PushAudioSample(source, 255, 16, 2, 44100, pushed.data(), 1000);
  mixer.MixWithSrc(16, 2, 44100, frame.data(), 1764);
  std::vector<int16_t> expected(pushed.begin(), pushed.end());
  expected.insert(expected.end(), pushed.begin(), pushed.begin() + 382);
  EXPECT_EQ(frame, expected);

  // 236 bytes are left: a new format throws them away with the source.
  std::vector<int16_t> mono(441, 7);
  mixer.PushAudioSample(source, 255, 16, 2, 44100, pushed.data(), 1000);
  // With the new block 1236 bytes had been pushed but not used, more than the 882 asked for.
  // Sevens that survive show that the stereo data was not reused as mono.
  mixer.MixWithSrc(16, 1, 44100, mono.data(), 882);
  EXPECT_EQ(mono, std::vector<int16_t>(441, 7));
}

TEST(Mixer, ScalesByTheVolumeTowardZeroAndRefusesLongBlocks) {
  CZuzAudioMixer mixer(nullptr);
  int key = 0;
  const std::vector<int16_t> loud = {1000, -1000};
  // 1000 x 128 / 255 is 501.96, cut to 501, and -1000 becomes -501.
  mixer.PushAudioSample(&key, 128, 16, 2, 44100, loud.data(), 4);
  std::vector<int16_t> frame(2);
  mixer.MixWithSrc(16, 2, 44100, frame.data(), 4);
  EXPECT_THAT(frame, ElementsAre(501, -501));

  // 2561 values are 5122 bytes, just over the 5120 that the next test pushes successfully. The
  // block is silent, so had it been accepted the threes would turn into zeros.
  const std::vector<int16_t> block(2561);
  mixer.PushAudioSample(&key, 255, 16, 2, 44100, block.data(), 5122);
  frame = {3, 3};
  mixer.MixWithSrc(16, 2, 44100, frame.data(), 4);
  EXPECT_THAT(frame, ElementsAre(3, 3));
  // Empty, unknown and unconvertible blocks change nothing.
  mixer.PushAudioSample(&key, 255, 16, 0, 44100, block.data(), 4);
  // Twelve bytes are two whole samples of three channels, so the channel count is the reason for
  // refusal, not a broken length.
  mixer.PushAudioSample(&key, 255, 16, 3, 44100, block.data(), 12);
  mixer.PushAudioSample(&key, 255, 16, 2, 0, block.data(), 4);
  mixer.MixWithSrc(16, 2, 44100, frame.data(), 4);
  EXPECT_THAT(frame, ElementsAre(3, 3));
}

TEST(Mixer, AStrongRiseInRateStaysInsideItsWorkArea) {
  CZuzAudioMixer mixer(nullptr);
  int key = 0;
  // 5120 bytes of mono at 8000 Hz become more than 10240 bytes of stereo at 44100 Hz.
  const auto block = Ramp(2560, 1);
  mixer.PushAudioSample(&key, 255, 16, 1, 8000, block.data(), 5120);
  // 2560 samples become 2560 x 44100 / 8000 = 14112 per channel, or 28224 values. Asking for 64
  // fewer leaves room for a slightly shorter result; asking for more than is held would leave the
  // frame at zero.
  std::vector<int16_t> frame(2 * 2560 * 44100 / 8000 - 64);
  mixer.MixWithSrc(16, 2, 44100, frame.data(), static_cast<unsigned>(frame.size() * 2));
  EXPECT_EQ(frame[0], 0);
  // The last left-channel value: 14080 output samples correspond to about 2554 input samples, and
  // the ramp's value equals its index.
  EXPECT_NEAR(frame[frame.size() - 2], frame.size() / 2 * 8000.0 / 44100, 2);
}

TEST(Mixer, DelaysTheMicrophoneByWholeFrames) {
  CZuzAudioMixer mixer(nullptr);
  // With a count of 3 the first two frames pass unchanged while the buffer fills. From the third
  // on, each call gets the frame from two calls earlier, written over its own data.
  mixer.SetDelayAudioBufferCount(3);
  std::vector<std::vector<int16_t>> handed;
  for (int16_t value : {1, 2, 3, 4}) {
    std::vector<int16_t> frame(4, value);
    mixer.OnPreMicCaptureAudioFrame(16, 1, 48000, frame.data(), 8, 0);
    handed.push_back(frame);
  }
  EXPECT_THAT(handed, ElementsAre(ElementsAreArray({1, 1, 1, 1}), ElementsAreArray({2, 2, 2, 2}),
                                  ElementsAreArray({1, 1, 1, 1}), ElementsAreArray({2, 2, 2, 2})));
}

}  // namespace
