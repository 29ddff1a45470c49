/*
 * Tests resampling, downmixing, frame buffering, level mapping, data callbacks, WAV files and AAC
 * encoding. Inputs are mostly generated tones, and results are compared with exact samples and
 * counts, with a fitted tone, or with what the sox and ffmpeg programs make of the files. Those
 * two programs must therefore be available to the WAV and AAC tests.
 */
#include <gtest/gtest.h>

#include <complex>

#include "platform/base/byte_io.h"
#include "rtc/audio/common_audio/codec/audio_encoder.h"
#include "rtc/audio/common_audio/data_callback/audio_callback_data_processing.h"
#include "rtc/audio/common_audio/energy_calculator.h"
#include "rtc/audio/common_audio/tests/signals.h"
#include "rtc/audio/common_audio/wav_file.h"
#include "tests/support/home.h"
#include "tests/support/sound_server.h"

namespace mistra::audio::test {
namespace {

using namespace test_support;

// Against the best-fitting tone. The samples must span whole periods.
double SnrDb(std::span<const int16_t> samples, double hz, int rate) {
  const auto turn = [&](size_t i) { return std::polar(1.0, 2 * std::numbers::pi * hz * i / rate); };
  std::complex<double> tone;
  // Correlates the samples with a rotating unit vector. The factor 2 makes the magnitude of the
  // result the amplitude of a real sine, and its angle the phase, so the filter's delay does not
  // count as noise.
  for (size_t i = 0; i < samples.size(); ++i) tone += std::conj(turn(i)) * (2.0 * samples[i] / samples.size());
  double noise = 0;
  for (size_t i = 0; i < samples.size(); ++i) noise += std::pow(samples[i] - (tone * turn(i)).real(), 2);
  // A sine of amplitude A has the power A * A / 2, which is compared with the mean square of the
  // rest.
  return 10 * std::log10(std::norm(tone) / 2 / (noise / samples.size()));
}

TEST(Resampler, IsCleanAndDoesNotDriftOnOddBlocks) {
  // The last pair has no common factor, so it exercises the interpolation between filter phases.
  const std::pair<int, int> kPairs[] = {{44100, 48000}, {48000, 44100}, {48000, 16000},
                                        {8000, 48000},  {192000, 8000}, {44101, 47999}};
  for (const auto& [from, to] : kPairs) {
    SCOPED_TRACE(testing::Message() << from << " to " << to);
    ResamplerWrapper resampler;
    resampler.Config(from, 2, to, 2);
    Samples right;
    // Blocks run 1, 7, 49, 343, 407 and so on. As 997 is prime, the length never becomes 0, which
    // would stall the loop.
    for (int64_t done = 0, block = 1; done < 2 * from; done += block, block = block * 7 % 997) {
      AudioFrame output;
      resampler.Resample(FrameOf(Tone(1000, from, block, 2, done), from, 2), &output);
      for (size_t i = 1; i < output.samples().size(); i += 2) right.push_back(output.samples()[i]);
      // Checked after every block, so an error in the running count shows at once and not just in
      // the total.
      ASSERT_EQ(std::ssize(right), (done + block) * to / from);
    }
    // The last second holds 1000 whole periods and leaves out the start, where the filter still
    // sees silence.
    EXPECT_GT(SnrDb(std::span(right).last(to), 1000, to), 60);
    // At 8000 Hz a period has 8 samples, which can miss the crest by up to 22.5 degrees and then
    // peak at about 14782; the tolerance covers that.
    EXPECT_NEAR(MaxAbsValue(std::span(right).last(to)), 16000, 1300);
  }
}

TEST(Resampler, FoldsAnAntiPhaseSourceWithoutLosingOrRectifyingIt) {
  const Samples stereo = {100, -100, -300, 300};
  ResamplerWrapper resampler;
  // Equal rates leave only the channel mixing to test.
  resampler.Config(2000, 2, 2000, 1);
  AudioFrame mono;
  resampler.Resample(FrameOf(stereo, 2000, 2), &mono);
  EXPECT_EQ(SamplesOf(mono), Samples({0, 0}));
  // A frame lasts 1 ms, so 2100 more of them pass the two seconds of observation. The right
  // channel is then subtracted: (100 + 100) / 2 = 100 and (-300 - 300) / 2 = -300.
  for (int ms = 0; ms < 2100; ++ms) resampler.Resample(FrameOf(stereo, 2000, 2), &mono);
  EXPECT_EQ(SamplesOf(mono), Samples({100, -300}));
}

TEST(FrameRing, CutsAcrossFrames) {
  AudioFrameRingBuffer ring;
  ring.Write(FrameOf(Samples{1, 2, 3}, 1000, 1));
  // At 1000 Hz a sample lasts 1 ms, so three are too few. The failed read must leave them in place
  // for the next one.
  EXPECT_FALSE(ring.ReadInMs(4));
  ring.Write(FrameOf(Samples{4, 5, 6}, 1000, 1));
  EXPECT_EQ(SamplesOf(*ring.ReadInMs(4)), Samples({1, 2, 3, 4}));
  EXPECT_EQ(SamplesOf(*ring.ReadInMs(2)), Samples({5, 6}));
}

TEST(Energy, MapsToLevels) {
  for (const auto& [energy, level] : {std::pair{0, 0}, {500, 5}, {4500, 42}, {5999, 49}, {6000, 50}, {32767, 100}}) {
    EXPECT_EQ(EnergyToLevel(energy), level);
  }
  // The magnitude of -32768 does not fit 16 bits, so 32767 is expected.
  EXPECT_EQ(MaxAbsValue(Samples{5, -32768}), 32767);
}

TEST(DataCallback, ChangesComeBackOnlyWhenWritable) {
  struct Silencer : AudioCallbackDataProcessing::Client {
    void OnAudioFrame(AudioFrame* frame) override {
      seen = GetPcmFormat(*frame);
      frame->Mute();
    }
    PcmFormat seen;
  };
  for (const bool read_only : {true, false}) {
    Silencer client;
    AudioCallbackDataProcessing processing(&client);
    ASSERT_TRUE(processing.SetCallbackFormat({16000, 1, 160, read_only}));
    // A refused format must leave the accepted one in force, as the client's view shows below.
    EXPECT_FALSE(processing.SetCallbackFormat({22050, 1, 160, read_only}));
    AudioFrame frame = FrameOf(Tone(1000, 48000, 480, 2), 48000, 2);
    processing.RequestProcessing(&frame);
    EXPECT_EQ(client.seen, (PcmFormat{16000, 1, 160}));
    // The client mutes its frame in both rounds, yet the source may only fall silent when the
    // callback is not read-only.
    EXPECT_EQ(MaxAbsValue(frame.samples()), read_only ? 16000 : 0);
  }
}

TEST(Wav, SoxAndTheReaderGetBackWholeFrames) {
  const auto path = Home() / "a.wav";
  const Samples tone = Tone(440, 44100, 5000, 2);
  for (const auto format : {WavFile::SampleFormat::kInt16, WavFile::SampleFormat::kFloat}) {
    // Longer than either result, so leftovers of the old file would show in the size.
    WriteFile(path, std::string(100000, 'x'));
    WavWriter writer(path, 44100, 2, format);
    writer.WriteSamples(tone);
    // Half a stereo frame, which Close has to cut off again.
    writer.WriteSamples(Samples{7});
    writer.Close();
    // 10000 samples take 20000 bytes after a 44-byte header, or 40000 after one of 58.
    EXPECT_EQ(std::filesystem::file_size(path), format == WavFile::SampleFormat::kInt16 ? 20044u : 40058u);
    EXPECT_EQ(SamplesOf(OutputOf({"sox", "-D", path, "-t", "s16", "-"})), tone);
    // Asks for ten samples too many, to see that reading stops at the end of the data.
    Samples read(tone.size() + 10);
    read.resize(WavReader(path).ReadSamples(read));
    EXPECT_EQ(read, tone);
  }
  for (const char* bits : {"8", "24"}) {
    OutputOf({"sox", "-n", "-b", bits, path, "synth", "0.1", "sine", "440"});
    EXPECT_EQ(WavReader(path).num_samples(), 0u);
  }
}

TEST(Aac, FfmpegDecodesTheUnits) {
  const auto encoder = DefaultAudioEncoderFactory::CreateEncoder(AudioCodecFormat::kAac);
  EXPECT_FALSE(encoder->Init({.sample_rate = 96000}));
  ASSERT_TRUE(encoder->Init({.channels = 2}));
  ASSERT_EQ(encoder->GetFrameLengthInBytes(), 4096u);
  // Each unit gets a 7-byte ADTS header, whose length field counts those 7 bytes too.
  platform::ByteWriter adts;
  for (int i = 0; i < 50; ++i) {
    const auto unit = encoder->Encode(FrameOf(Tone(1000, 48000, 1024, 2, i * 1024), 48000, 2));
    if (!unit) continue;
    // AAC-LC, 48 kHz, stereo.
    adts.U16(0xFFF1)
        .U8(0x4C)
        .U32(0x80001FFC | (unit->data.size() + 7) << 13)
        .Put({unit->data.data(), unit->data.size()});
  }
  WriteFile(Home() / "a.aac", platform::AsText(adts.bytes()));
  const Samples decoded = SamplesOf(OutputOf({"ffmpeg", "-i", Home() / "a.aac", "-ac", "1", "-f", "s16le", "-"}));
  // The amplitude of 16000 is about 0.488 of full scale.
  EXPECT_NEAR(ToneLevel(decoded, 1000), 0.48, 0.03);
}

}  // namespace
}  // namespace mistra::audio::test
