/*
 * Measures the sample-rate converters by passing tones through them and fitting the tone again at
 * the output rate, which shows level errors, noise and aliases. Resample drives the format
 * converter and RunBand the band resampler, both block by block on one state, so a fault at a
 * block edge shows up in the joined output. Other tests call the sinc resampler and the fixed
 * stages directly. Buffers filled with a marker value show exactly how many samples were written.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "compute/orvane/convert/pcm_converter.h"
#include "compute/orvane/resample/band_resampler.h"
#include "compute/orvane/resample/fixed_stages.h"
#include "compute/orvane/resample/resampler.h"
#include "compute/orvane/resample/sinc_resampler.h"
#include "compute/orvane/tests/signals.h"
#include "tests/support/process.h"

namespace orvane::test {
namespace {

constexpr int kRates[] = {8000, 16000, 32000, 44100, 48000};
constexpr double kAmplitude = 16000;
// Lies well above the peaks of the test tones, so it can't be mistaken for converted output.
constexpr int16_t kUnwritten = 31111;

// 400 ms at half of full scale.
Pcm SoxTone(int hz, int rate) {
  // Switches off dither with -D, so the samples hold just the rounded sine, and reads them from
  // standard output as raw 16-bit data. The sox program has to be installed.
  const std::string bytes = test_support::OutputOf({"sox", "-D", "-r", std::to_string(rate), "-n", "-t", "s16", "-",
                                                    "synth", "0.4", "sine", std::to_string(hz), "vol", "0.5"});
  Pcm samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), bytes.size());
  return samples;
}

// Also checks that each block gives exactly its share of samples.
Pcm Resample(const Pcm& in, int in_rate, int out_rate, bool high_quality, int block_ms = 10) {
  FormatConverter* converter = nullptr;
  EXPECT_EQ(MISTRA_orvane_pcm_format_converter_init(&converter, in_rate, out_rate, 1, 1), 0);
  EXPECT_EQ(MISTRA_orvane_pcm_format_converter_set_high_quality(converter, high_quality), 0);
  // Block lengths must give whole sample counts on both sides. At 44100 Hz, 10 ms is 441 samples,
  // but at 22050 Hz it would be cut down to 220. Input left over after the last full block isn't
  // converted.
  const size_t frames = in_rate * block_ms / 1000;
  Pcm out;
  for (size_t done = 0; done + frames <= in.size(); done += frames) {
    Pcm block(frames * out_rate / in_rate + 1, kUnwritten);
    EXPECT_EQ(MISTRA_orvane_pcm_format_converter_process(converter, &in[done], frames, block.data()), 0);
    // The block has one slot more than its share. Finding the first marker exactly there proves
    // that the converter wrote neither too few samples nor one too many.
    EXPECT_EQ(std::ranges::find(block, kUnwritten), block.end() - 1);
    out.insert(out.end(), block.begin(), block.end() - 1);
  }
  MISTRA_orvane_pcm_format_converter_free(converter);
  return out;
}

double GainFrom48To16(int hz, bool high_quality) {
  const Pcm in = SoxTone(hz, 48000);
  const Pcm out = Resample(in, 48000, 16000, high_quality);
  // Takes the second half of the output only, after the filter has settled.
  return Decibels(Rms(std::span(out).last(out.size() / 2)) / Rms(in));
}

TEST(Resample, SincResponse) {
  for (int hz : {100, 1000, 4000, 6000, 6400}) EXPECT_NEAR(GainFrom48To16(hz, true), 0, 0.1) << hz;
  // These tones lie above 8000 Hz, half the output rate, and would fold back if let through: 9000
  // Hz would be heard at 7000 Hz.
  for (int hz : {8200, 8500, 9000, 12100, 20000}) EXPECT_LT(GainFrom48To16(hz, true), -75) << hz;
}

TEST(Resample, DefaultResponse) {
  for (int hz : {100, 1000, 4000, 6400, 7200}) EXPECT_NEAR(GainFrom48To16(hz, false), 0, 0.5) << hz;
  for (int hz : {9600, 11000, 13000, 17000, 20000}) EXPECT_LT(GainFrom48To16(hz, false), -20) << hz;
}

// A seam would show as noise, and as a difference between the two block lengths.
TEST(Resample, EveryCommonPairKeepsATone) {
  for (int in_rate : kRates) {
    const Pcm in = SoxTone(1000, in_rate);
    for (int out_rate : kRates) {
      for (bool high_quality : {false, true}) {
        SCOPED_TRACE(testing::Message() << in_rate << " to " << out_rate << ", high quality " << high_quality);
        const Pcm out = Resample(in, in_rate, out_rate, high_quality);
        const ToneFit fit = FitTone(out, 1000, out_rate);
        EXPECT_NEAR(Decibels(fit.amplitude / 16384), 0, high_quality ? 0.05 : 0.5);
        EXPECT_GT(fit.sinad_db, high_quality ? 70 : 35);
        // Both block lengths divide the 400 ms evenly, so the two results have the same length and
        // must agree sample for sample.
        EXPECT_TRUE(out == Resample(in, in_rate, out_rate, high_quality, 20));
      }
    }
  }
}

TEST(Resample, UncommonPairsKeepATone) {
  const struct {
    int in, out;
    double sinad_db;
  } kCases[] = {{96000, 48000, 35}, {192000, 8000, 35},  {48000, 96000, 35},  {16000, 192000, 30}, {88200, 16000, 35},
                {32000, 24000, 35}, {32000, 12000, 35},  {44100, 24000, 35},  {22050, 48000, 35},  {48000, 22050, 70},
                {22050, 96000, 70}, {48000, 384000, 70}, {384000, 44100, 70}, {48000, 44150, 70},  {8000, 44150, 70}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.in << " to " << c.out);
    // Only the pairs with a 384000 Hz side ask for high quality.
    const bool high_quality = std::max(c.in, c.out) > 192000;
    // Blocks of 20 ms keep the counts whole for odd rates: 960 samples at 48000 Hz become exactly
    // 883 at 44150 Hz, where 10 ms would need 441.5.
    const ToneFit fit = FitTone(Resample(Tone(1000, c.in, c.in / 5), c.in, c.out, high_quality, 20), 1000, c.out);
    EXPECT_NEAR(Decibels(fit.amplitude / kAmplitude), 0, 0.5);
    EXPECT_GT(fit.sinad_db, c.sinad_db);
  }
}

TEST(Resample, SincCountsLongBlocksAndFlushesOnNull) {
  // The product of this count and the output rate does not fit 32 bits.
  const Pcm in = Tone(1000, 44100, 3 * 44100);
  Pcm out(3 * 48000 + 1, kUnwritten);
  SincResampler* resampler = MISTRA_tsp_resample_open(44100, 48000);
  MISTRA_tsp_resample_run(resampler, in.data(), in.size(), out.data());
  EXPECT_EQ(std::ranges::find(out, kUnwritten), out.end() - 1);

  // Null input stands for silence of the given length: 441 samples in, 480 out. The beginning
  // still carries the tail of the tone held in the filter, and from sample 60 on the output has to
  // be exactly zero.
  MISTRA_tsp_resample_run(resampler, nullptr, 441, out.data());
  EXPECT_GT(Rms(std::span(out).first(24)), kAmplitude / 2);
  EXPECT_EQ(Rms(std::span(out).subspan(60, 420)), 0);
  MISTRA_tsp_resample_close(resampler);
}

TEST(Resample, RefusesRatesItCannotServe) {
  // Opening fails with a null handle, so callers have to test for it before they run or close
  // anything.
  EXPECT_EQ(MISTRA_tsp_resample_open(0, 16000), nullptr);
  EXPECT_EQ(MISTRA_tsp_resample_open(INT32_MAX, 1), nullptr);
  EXPECT_EQ(MISTRA_orvane_resample_open(200000, 48000), nullptr);
  EXPECT_EQ(MISTRA_orvane_resample_open(16000, 4000), nullptr);
  EXPECT_EQ(MISTRA_orvane_resample_open(16000, -11025), nullptr);
}

TEST(Resample, StandAloneStagesKeepATone) {
  const Pcm in = Tone(1000, 48000, 4800);
  // The first stage turns three samples into two and the second turns three into one, so the input
  // length is a multiple of 3. Their filter memory has to start at zero.
  for (const auto& [stage, rate] :
       {std::pair{&MISTRA_icm_resampler_down2_3, 32000}, {MISTRA_icm_resampler_down3, 16000}}) {
    int32_t state[8] = {};
    Pcm out(rate / 10);
    stage(state, out.data(), in.data(), in.size());
    const ToneFit fit = FitTone(out, 1000, rate);
    EXPECT_NEAR(Decibels(fit.amplitude / kAmplitude), 0, 0.5);
    EXPECT_GT(fit.sinad_db, 35);
  }
}

struct BandCase {
  // The defaults let most cases name only the rates and the kind.
  int in_rate, out_rate, kind, order = 10, channels = 1;
};

// Fills in the settings before the init call, which works from them. Block lengths count samples
// of all channels together, so stereo needs an even number.
Pcm RunBand(const BandCase& c, const Pcm& in, size_t block) {
  auto state = std::make_unique<ResampleState>();
  state->input_rate = c.in_rate;
  state->output_rate = c.out_rate;
  state->kind = c.kind;
  state->filter_order = c.order;
  state->channels = c.channels;
  MISTRA_ResampleInit_API(state.get());
  // The rate ratio is a whole-number division, so 2 is added to cover the lost fraction and blocks
  // that yield a sample more than the average: 16000 to 44100 gives a factor of 4 where 2.76 is
  // needed.
  Pcm out, piece(block * (c.out_rate / c.in_rate + 2));
  for (size_t done = 0; done < in.size(); done += block) {
    int count = 0;
    MISTRA_ResampleRun_API(state.get(), &in[done], std::min(block, in.size() - done), piece.data(), &count);
    out.insert(out.end(), piece.begin(), piece.begin() + count);
  }
  return out;
}

TEST(BandResampler, KeepsAToneInBlocksOfAnyLength) {
  const BandCase kCases[] = {{48000, 8000, 0},  {8000, 16000, 0},  {32000, 48000, 0},
                             {8000, 8000, 0},   {44100, 8000, 2},  {16000, 48000, 1},
                             {16000, 44100, 3}, {48000, 16000, 4}, {44100, 16000, 5}};
  for (const BandCase& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.in_rate << " to " << c.out_rate << ", kind " << c.kind);
    const Pcm in = Tone(500, c.in_rate, c.in_rate / 5);
    const Pcm out = RunBand(c, in, c.in_rate / 100);
    EXPECT_EQ(std::ssize(out), c.out_rate / 5);
    const ToneFit fit = FitTone(out, 500, c.out_rate);
    EXPECT_NEAR(Decibels(fit.amplitude / kAmplitude), 0, 0.2);
    EXPECT_GT(fit.sinad_db, 50);
    // Blocks of 7 don't match the conversion ratio, so the output per call varies and the last
    // block is short; the joined result must still be identical.
    EXPECT_TRUE(out == RunBand(c, in, 7));
  }
}

TEST(BandResampler, StopsAliasesKeepsChannelsApartAndRefusesHugeFactors) {
  const Pcm low = Tone(500, 48000, 9600), high = Tone(5000, 48000, 9600);
  const Pcm left = RunBand({48000, 8000, 0}, low, 480), right = RunBand({48000, 8000, 0}, high, 480);
  // 5000 Hz doesn't fit into an output rate of 8000 Hz and would show up at 3000 Hz if it weren't
  // filtered out.
  EXPECT_LT(Rms(std::span(right).last(800)), 1);
  // Stereo blocks of 960 samples hold the same 480 frames as the mono runs, so the results can be
  // compared bit for bit.
  EXPECT_TRUE(RunBand({48000, 8000, 0, 10, 2}, Interleave({low, high}), 960) == Interleave({left, right}));
  // 44100 and 44101 have no common factor, so the ratio can't be reduced. A refused set-up, like
  // the filter order of 82 below, shows as no output at all.
  EXPECT_TRUE(RunBand({44100, 44101, 0}, low, 441).empty());
  EXPECT_TRUE(RunBand({48000, 8000, 0, 82}, low, 480).empty());
}

}  // namespace
}  // namespace orvane::test
