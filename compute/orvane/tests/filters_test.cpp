/*
 * Checks filter designs, filter objects, smoothing, the band splitter and the pitch filter against
 * closed formulas, direct difference equations or hand-worked numbers. Designs are judged by
 * evaluating their coefficients at single frequencies, while running filters are fed tones or
 * noise and their output is measured. Filter state lives across calls, so several tests cut one
 * signal into blocks and expect the joins not to show. The small helpers build a signal, run it
 * through one object and return the result for the tests to measure.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "compute/orvane/filters/band_split.h"
#include "compute/orvane/filters/filter_design.h"
#include "compute/orvane/filters/filter_objects.h"
#include "compute/orvane/filters/high_pass_tables.h"
#include "compute/orvane/filters/pitch_filter.h"
#include "compute/orvane/filters/smoothing.h"
#include "compute/orvane/tests/signals.h"

namespace orvane::test {
namespace {

using std::numbers::pi;
using Doubles = std::vector<double>;

TEST(FilterDesign, WeightingCurves) {
  float b[7], a[7];
  double wide_b[7], wide_a[7];
  int b_count = 0, a_count = 0;
  MISTRA_Afilter_base(b, a, &b_count, &a_count, 48000);
  MISTRA_Afilter_base_d(wide_b, wide_a, &b_count, &a_count, 48000);
  ASSERT_EQ(b_count, 7);
  for (const auto& [hz, db] : {std::pair{1000.0, 0.03}, {100.0, -19.2}, {20.0, -50.4}}) {
    // The response functions take orders, one less than the coefficient counts, and a frequency as
    // a fraction of the sample rate: 1000 Hz at 48000 is about 0.0208.
    EXPECT_NEAR(MISTRA_Aejw_dBd(wide_b, wide_a, 6, 6, hz / 48000), db, 0.05) << hz;
  }
  EXPECT_NEAR(MISTRA_Aejw_dB(b, a, 6, 6, 1000.0f / 48000), 0.03, 0.05);

  MISTRA_Cfilter_base_d(wide_b, wide_a, &b_count, &a_count, 48000);
  ASSERT_EQ(a_count, 5);
  for (const auto& [hz, db] : {std::pair{1000.0, 0.0}, {100.0, -0.3}, {20.0, -6.2}}) {
    EXPECT_NEAR(MISTRA_Aejw_dBd(wide_b, wide_a, 4, 4, hz / 48000), db, 0.1) << hz;
  }
}

TEST(FilterDesign, ChebyshevMeetsItsStopBand) {
  float b[15], a[15];
  MISTRA_ChebyII_Lowpassc(10, b, a, 0.09f, 0.1f, 60);
  // A design of order 10 is stored as five second-order sections of three coefficients each.
  // Sections in series multiply their gains, so their decibels add up.
  const auto gain_db = [&](float frequency) {
    float sum = 0;
    for (int i = 0; i < 15; i += 3) sum += MISTRA_Aejw_dB(b + i, a + i, 2, 2, frequency);
    return sum;
  };
  EXPECT_NEAR(gain_db(0), 0, 0.01);
  EXPECT_NEAR(gain_db(0.1f), -60, 0.1);
  // The response of this filter type keeps rising back to the -60 dB limit between its notches, so
  // the bound is set a little above it, at -59.9.
  for (float frequency = 0.1f; frequency < 0.5f; frequency += 0.007f) EXPECT_LT(gain_db(frequency), -59.9);
}

TEST(FilterDesign, PeakingAndAllPassSections) {
  float b[3], a[3];
  // The centre is given in radians per sample and checked in cycles per sample: pi / 4 is 0.125.
  // The gain of 4 is linear, about 12 dB, and must be gone again at frequency 0.
  MISTRA_FDAbandEQfilter_A2D(b, a, pi / 4, 4, 0.2f, 2, 1);
  EXPECT_NEAR(MISTRA_Aejw_dB(b, a, 2, 2, 0), 0, 0.01);
  EXPECT_NEAR(MISTRA_Aejw_dB(b, a, 2, 2, 0.125f), Decibels(4), 0.01);
  MISTRA_FDAapfilter2(b, a, 0.8f, 1);
  for (float frequency : {0.05f, 0.16f, 0.4f}) EXPECT_NEAR(MISTRA_Aejw_dB(b, a, 2, 2, frequency), 0, 0.01);
}

// Takes the samples by value and filters that copy in place, so the caller's signal stays as it
// was. The count passed on covers all channels together, and each call starts from a new state.
Pcm HighPass(const SectionTable& numerator, const SectionTable& denominator, int channels, Pcm samples) {
  auto filter = std::make_unique<FilterState>();
  filter->channels = channels;
  MISTRA_FilterCalcu_API_FromMatlabTable(filter.get(), numerator.data(), denominator.data(), 6, kFilterSections);
  MISTRA_FilterRun_API(filter.get(), samples.data(), samples.size(), samples.data());
  return samples;
}

TEST(FilterObjects, HighPassIsButterworthAtEveryRate) {
  const struct {
    int rate;
    const SectionTable &numerator, &denominator;
  } kCases[] = {{8000, MISTRA_NUM8, MISTRA_DEN8},      {16000, MISTRA_NUM16, MISTRA_DEN16},
                {24000, MISTRA_NUM24, MISTRA_DEN24},   {32000, MISTRA_NUM32, MISTRA_DEN32},
                {44100, MISTRA_NUM441, MISTRA_DEN441}, {48000, MISTRA_NUM48, MISTRA_DEN48}};
  for (const auto& c : kCases) {
    for (int hz : {300, 600, 1000}) {
      // A sixth-order Butterworth high-pass has power gain 1 / (1 + ratio^12). The tangents
      // account for the frequency warping of the bilinear transform. At 600 Hz the ratio is 1,
      // which gives -3.01 dB; at 300 Hz it is about 2, which gives roughly -36 dB.
      const double ratio = std::tan(pi * 600 / c.rate) / std::tan(pi * hz / c.rate);
      const Pcm out = HighPass(c.numerator, c.denominator, 1, Tone(hz, c.rate, c.rate / 5));
      EXPECT_NEAR(Decibels(FitTone(out, hz, c.rate).amplitude / 16000), -10 * std::log10(1 + std::pow(ratio, 12)), 0.05)
          << hz << " Hz at " << c.rate;
    }
  }
  EXPECT_NEAR(MISTRA_NUM16[0], 0.929995, 1e-6);
  EXPECT_NEAR(MISTRA_DEN48[16], -1.853375, 1e-6);

  const Pcm left = PcmNoise(3000, 9000, 1), right = PcmNoise(3000, 9000, 2);
  const auto run = [](int channels, const Pcm& in) { return HighPass(MISTRA_NUM16, MISTRA_DEN16, channels, in); };
  // Two different noises run as stereo must equal the two mono runs interleaved, bit for bit, so
  // the channels may not share any filter memory.
  EXPECT_TRUE(run(2, Interleave({left, right})) == Interleave({run(1, left), run(1, right)}));
}

TEST(FilterObjects, DirectFormsFollowTheDifferenceEquationAcrossLongBlocks) {
  const float b[] = {0.25f, -0.5f, 0.125f}, a[] = {1, -0.75f, 0.25f};
  const Pcm in = PcmNoise(6000, 8000);
  for (int type : {kFilterIir, kFilterFir}) {
    Doubles expected(in.size());
    for (int i = 0; i < std::ssize(in); ++i) {
      // The reference treats everything before the first sample as zero, so k stops at i. It feeds
      // back its own unrounded outputs; the FIR type ignores the denominator altogether.
      for (int k = 0; k <= std::min(i, 2); ++k) {
        expected[i] += b[k] * in[i - k] - (k > 0 && type == kFilterIir ? a[k] * expected[i - k] : 0);
      }
    }

    auto narrow = std::make_unique<FilterState>();
    narrow->channels = 1;
    MISTRA_FilterCalcu_API_FromMatlabTable(narrow.get(), b, a, 2, type);
    auto wide = std::make_unique<FilterfState>();
    std::ranges::copy(b, wide->numerator);
    std::ranges::copy(a, wide->denominator);
    wide->numerator_count = wide->denominator_count = 3;
    wide->type = type;

    Pcm pcm(in.size());
    std::vector<float> floats(in.size());
    // The blocks add up to the 6000 samples. The first holds one sample, fewer than the two of
    // history the filter needs, so the second block has to combine carried-over state with new
    // input.
    for (const auto& [first, count] : {std::pair{0, 1}, {1, 1920}, {1921, 4079}}) {
      MISTRA_FilterRun_API(narrow.get(), &in[first], count, &pcm[first]);
      MISTRA_FilterfRun_API_shortin(wide.get(), &in[first], count, &floats[first]);
    }
    for (size_t i = 0; i < in.size(); ++i) {
      // The 16-bit output may differ by a whole step from rounding, while the float output has to
      // follow the equation closely.
      ASSERT_NEAR(pcm[i], expected[i], 1.01) << i;
      ASSERT_NEAR(floats[i], expected[i], 0.01) << i;
    }
  }
}

TEST(FilterObjects, MovingSums) {
  MovingSumState sum{.length = 3};
  MISTRA_shuzhiFilterCalcu_API(&sum);
  // The sum covers the latest three samples: the fourth call drops the 1 and returns 2 + 3 + 4 =
  // 9.
  for (const auto& [sample, total] : {std::pair{1, 1}, {2, 3}, {3, 6}, {4, 9}}) {
    EXPECT_EQ(MISTRA_shuzhiFilterRun_API_inonesampleoutsum(&sum, sample), total);
  }

  auto average = std::make_unique<FilterState>();
  average->channels = 1;
  average->type = kFilterMovingAverage;
  average->numerator_count = 4;
  Pcm samples(5, 1000);
  MISTRA_FilterRun_API(average.get(), samples.data(), 5, samples.data());
  // The average divides by 4 from the very first sample, counting the absent history as zeros, so
  // a constant 1000 climbs in steps of 250.
  EXPECT_EQ(samples, (Pcm{250, 500, 750, 1000, 1000}));
}

TEST(Smoothing, GainsAndHeldMaximum) {
  const float targets[] = {0.5f, 0.5f, 1};
  float smoothed[3], state = 1, last_target = 0;
  // A count of zero must leave the state alone.
  MISTRA_Gain_d_To_Gain(targets, smoothed, &state, &last_target, 0, 0.5f, 0.5f, 0.1f, 0.9f);
  EXPECT_EQ(state, 1);
  MISTRA_Gain_d_To_Gain(targets, smoothed, &state, &last_target, 3, 0.5f, 0.5f, 0.1f, 0.9f);
  // Falling towards 0.5 with weights 0.5 and 0.5, the state goes 1, 0.75, 0.625. The third target
  // lies above it, so the weights 0.1 and 0.9 apply: 0.1 * 1 + 0.9 * 0.625 = 0.6625.
  EXPECT_EQ(smoothed[1], 0.625f);
  EXPECT_FLOAT_EQ(state, 0.6625f);

  float maximum = -20, window[3];
  int fill = 0;
  // A louder level takes over at once. Lower ones are collected until three are there, and then
  // the maximum drops to the largest of them: -30, -25 and -40 give -25.
  for (const auto& [level, held] : {std::pair{-30, -20}, {-25, -20}, {-40, -25}, {-10, -10}}) {
    MISTRA_Max_dbCalcu(&maximum, &fill, window, 3, level);
    EXPECT_EQ(maximum, held);
  }
}

struct Bands {
  Pcm low, high, joined;
};

// Sends 100 ms of a tone through the splitter and the joiner in 10 ms blocks. Both share one
// state, and each joined block is made from the bands just split. The band buffers hold a full
// block; the returned counts tell how much of them is real output.
Bands SplitAndJoin(int hz, int rate) {
  const Pcm in = Tone(hz, rate, rate / 10);
  const int block = rate / 100;
  SplitState state;
  MISTRA_Split_Init(&state);
  Bands bands;
  for (int done = 0; done < std::ssize(in); done += block) {
    Pcm low(block), high(block), joined(block);
    int low_count = 0, high_count = 0;
    EXPECT_EQ(MISTRA_Split_Process(&state, &in[done], block, rate, low.data(), &low_count, high.data(), &high_count),
              0);
    EXPECT_EQ(MISTRA_Synth_Process(&state, low.data(), high.data(), rate, joined.data(), block), 0);
    bands.low.insert(bands.low.end(), low.begin(), low.begin() + low_count);
    bands.high.insert(bands.high.end(), high.begin(), high.begin() + high_count);
    bands.joined.insert(bands.joined.end(), joined.begin(), joined.end());
  }
  return bands;
}

// Uses only the last 800 samples, to leave out the filters' start-up. RMS times the square root of
// 2 is the peak of a sine, so a tone that kept its amplitude of 16000 reads 0 dB.
double SettledDb(const Pcm& samples) { return Decibels(Rms(std::span(samples).last(800)) * std::sqrt(2) / 16000); }

TEST(BandSplit, JoinsFlatAt32Kilohertz) {
  // The frequencies crowd around 8000 Hz, where the bands meet. Each band runs at half the rate
  // and folds there, and the join has to cancel the folded parts, which would otherwise pull down
  // the SINAD.
  for (int hz : {100, 1000, 5000, 7500, 8000, 8500, 12000, 15500}) {
    const ToneFit fit = FitTone(SplitAndJoin(hz, 32000).joined, hz, 32000);
    EXPECT_NEAR(Decibels(fit.amplitude / 16000), 0, 0.1) << hz;
    EXPECT_GT(fit.sinad_db, 70) << hz;
  }
}

TEST(BandSplit, SeparatesTheBands) {
  for (int rate : {32000, 48000}) {
    const Bands low = SplitAndJoin(1000, rate), high = SplitAndJoin(12000, rate);
    EXPECT_EQ(low.low.size(), 1600u);
    // Over 100 ms the low band has 1600 samples, a rate of 16 kHz. The high band matches it at 32
    // kHz input but keeps the full rate at 48 kHz.
    EXPECT_EQ(low.high.size(), rate == 32000 ? 1600u : 4800u);
    EXPECT_NEAR(SettledDb(low.low), 0, 0.1);
    EXPECT_LT(SettledDb(low.high), -35);
    EXPECT_NEAR(SettledDb(high.high), 0, 0.1);
    EXPECT_LT(SettledDb(high.low), -55);
    EXPECT_NEAR(SettledDb(low.joined), 0, 0.2);
    EXPECT_NEAR(SettledDb(high.joined), 0, 0.2);
  }
  SplitState state{};
  // The unsupported rate has to be refused before the null buffers are touched.
  EXPECT_EQ(MISTRA_Split_Process(&state, nullptr, 441, 44100, nullptr, nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(MISTRA_Synth_Process(&state, nullptr, nullptr, 44100, nullptr, 441), -1);
}

constexpr int kPitchSpan = kPitchFrame + kPitchLookahead;

// Three harmonics.
Doubles Voiced(double period, int count) {
  Doubles samples(count);
  for (int i = 0; i < count; ++i) {
    // The multiples 2, 3 and 5 have no common factor, so the sum repeats only after a whole period
    // and not at a fraction of it.
    for (int harmonic : {2, 3, 5}) samples[i] += std::sin(2 * pi * harmonic * i / period);
  }
  return samples;
}

// At a gain g, a signal that repeats with the lag settles at (1 - g) / (1 + g) of its level.
TEST(PitchFilter, SettlesOnASignalThatRepeatsWithTheLag) {
  for (double lag : {40.0, 57.3, 64.5, 100.9}) {
    const Doubles in = Voiced(lag, 8 * kPitchFrame);
    for (bool post : {false, true}) {
      PitchFilterState state{};
      Doubles out(in.size());
      for (size_t i = 0; i < in.size(); i += kPitchFrame) {
        double lags[] = {lag, lag, lag, lag}, gains[] = {0.3, 0.3, 0.3, 0.3};
        if (post) {
          MISTRA_WebRtcIsac_PitchfilterPost(&in[i], &out[i], &state, lags, gains);
        } else {
          MISTRA_WebRtcIsac_PitchfilterPre(&in[i], &out[i], &state, lags, gains);
        }
      }
      // The post filter works with the gain times -1.3, so 0.3 becomes -0.39 and it raises the
      // signal about 2.28 times, where the pre filter lowers it to about 0.54.
      const double gain = post ? -0.39 : 0.3;
      // Only the last of the eight frames is compared, once the feedback has settled.
      for (size_t i = in.size() - kPitchFrame; i < in.size(); ++i) {
        ASSERT_NEAR(out[i] * (1 + gain) / (1 - gain), in[i], 0.2) << "lag " << lag << ", post " << post;
      }
    }
  }
}

TEST(PitchFilter, DerivativesMatchFiniteDifferences) {
  const Doubles in = Voiced(47, kPitchSpan);
  const double lags[] = {45, 47, 50.5, 48}, gains[] = {0.2, 0.4, 0.1, 0.3};
  // One previous lag is close to the first new lag of 45 and the other is twice as long, so both a
  // small step and a jump between frames are covered.
  for (double old_lag : {44.0, 90.0}) {
    PitchFilterState state{.old_lag = old_lag, .old_gain = 0.25};
    std::ranges::copy(Noise(PitchFilterState::kHistorySize), state.history);
    PitchGainDerivatives derivatives;
    double out[kPitchSpan], nudged_out[kPitchSpan];
    MISTRA_WebRtcIsac_PitchfilterPre_gains(in.data(), out, derivatives, &state, lags, gains);
    for (int j = 0; j < kPitchSubframes; ++j) {
      Doubles nudged(gains, gains + kPitchSubframes);
      nudged[j] += 1e-7;
      // Each nudged run starts from a copy of the state taken after the gains call. The comparison
      // holds only if that call left the state unchanged.
      PitchFilterState copy = state;
      MISTRA_WebRtcIsac_PitchfilterPre_la(in.data(), nudged_out, &copy, lags, nudged.data());
      for (int i = 0; i < kPitchSpan; ++i) ASSERT_NEAR(derivatives[j][i], (nudged_out[i] - out[i]) / 1e-7, 1e-4);
      // The history must end at the last sample of the frame proper. The lookahead is filtered
      // too, but it comes round again in the next frame and may not be stored.
      EXPECT_EQ(copy.history[PitchFilterState::kHistorySize - 1], in[kPitchFrame - 1] + nudged_out[kPitchFrame - 1]);
    }
  }
}

}  // namespace
}  // namespace orvane::test
