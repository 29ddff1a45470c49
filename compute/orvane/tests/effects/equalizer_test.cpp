/*
 * Compares the equalizer and crossover filters with responses calculated independently. Tones are
 * run through a filter, and their change in power is set against the formula for each preset or
 * against known edge levels. The parser must accept the settings before a state can process
 * samples. It can also rewrite the caller's arrays, so the tests build a new set of bands for each
 * case.
 */
#include "compute/orvane/equalizer/equalizer.h"

#include <gtest/gtest.h>

#include <complex>
#include <numbers>

#include "compute/orvane/equalizer/equalizer_api.h"
#include "compute/orvane/tests/effects/listening.h"

namespace orvane::test {
namespace {

using std::numbers::pi;

struct Shelf {
  double hz, db;
};
struct Peak {
  // The width is a bandwidth in Hz, the centre divided by the quality.
  double hz, width, db;
};
struct Curve {
  double main_db;
  Shelf low, high;
  std::vector<Peak> peaks;
};

Peak Octave(double hz, double db) { return {hz, hz / 1.414, db}; }

// From the analog prototypes, at 48 kHz.
double ResponseDb(const Curve& curve, double hz) {
  // The bilinear transform bends the frequency axis by this tangent, so every corner, centre and
  // width goes through it, just as the measured frequency does.
  const auto warp = [](double frequency) { return std::tan(pi * frequency / 48000); };
  const auto gain = [](double db) { return std::pow(10, db / 20); };
  const std::complex<double> s(0, warp(hz));
  // A cut is the inverse of the boost of the same size.
  const auto shelf_db = [&](std::complex<double> x, double db) {
    return std::copysign(Decibels(std::abs((x + gain(std::abs(db))) / (x + 1.0))), db);
  };
  // The shelf term tends to the full gain as x goes to 0 and to 0 dB as x grows. Low frequencies
  // make s / corner small; the inverted ratio does the same at the high end.
  double db =
      curve.main_db + shelf_db(s / warp(curve.low.hz), curve.low.db) + shelf_db(warp(curve.high.hz) / s, curve.high.db);
  for (const Peak& peak : curve.peaks) {
    const double square = warp(peak.hz) * warp(peak.hz);
    const double width = warp(peak.width) * (1 + square);
    // At the centre, s * s cancels the square and only the width terms remain, so the peak
    // contributes exactly its own gain there.
    db += Decibels(std::abs((s * s + gain(peak.db) * width * s + square) / (s * s + width * s + square)));
  }
  return db;
}

template <typename Process>
double MeasuredDb(double hz, int rate, Process process) {
  // One second of tone is processed in place, and the span views the same samples. The first power
  // must therefore be taken before the call; using only the second half leaves out the filter's
  // start-up.
  std::vector<float> samples = Normalized(Tone(hz, rate, rate, 3000));
  const auto settled = std::span(samples).last(rate / 2);
  const double before = PowerDb(settled);
  process(samples.data(), rate);
  return PowerDb(settled) - before;
}

struct Equalizer {
  // The arrays are passed by pointer and may come back changed.
  int Parse(int rate, int preset, int variant = kBandsOnly) {
    return MISTRA_libApeqXbandParser(&state, frequencies.data(), qualities.data(), gains_db.data(), rate, preset,
                                     variant);
  }
  double GainDb(double hz, int rate) {
    return MeasuredDb(hz, rate, [&](float* samples, int count) { MISTRA_libApeqXbandProc(&state, samples, count); });
  }

  ApeqXbandState state;
  BandValues frequencies = kOctaveBands;
  BandValues qualities = {1, 2, 2, 2, 2, 2, 2, 2, 2, 1};
  // Ten band gains and then the overall gain. The first and last bands are shelves, those between
  // are peaks.
  std::array<float, 11> gains_db = {4, 0, 0, -12, 0, 6, 0, 0, 0, -3, 1};
};

TEST(Equalizer, EveryPresetMeetsItsTransferFunction) {
  // Indexed by preset. Preset 0 follows the bands set in the struct: its fourth band, -12 dB at
  // 250 Hz with quality 2, gives a width of 125 Hz. The others have fixed curves that do not
  // depend on those bands.
  const Curve kCurves[] = {
      {1, {32, 4}, {16000, -3}, {{250, 125, -12}, {1000, 500, 6}}},
      {0, {150, 4}, {10000, 7}, {{500, 333.33, -3}}},
      {-5, {200, -3}, {10000, -6}, {{2000, 5000, 5}}},
      {2, {32, 0}, {8000, -6}, {{300, 500, -8}, {600, 500, -6}, {1600, 300, 6}}},
      {-6, {150, 4}, {10000, 7}, {{500, 333.33, -3}}},
      {-2, {1500, 2}, {10000, 6}, {{300, 500, 8}, {600, 500, 6}, {3000, 300, -9}, {1600, 300, -6}}},
      {-5,
       {32, 2},
       {16000, 0},
       {Octave(63, 2), Octave(125, -24), Octave(250, -4), Octave(500, -3), Octave(1000, 1), Octave(2000, 2),
        Octave(4000, 9), Octave(8000, -24)}},
      {-3,
       {100, -5},
       {9000, -5},
       {{188, 94, 15}, {700, 1750, -19}, {1500, 1000, 1}, {4000, 2857.14, 16}, {12200, 6100, -4}, {7000, 2333.33, 3}}},
      {5, {600, -7}, {8000, -5}, {{4000, 2857.14, 12}, {4100, 1366.67, -4}, {12000, 5000, -4}}},
  };
  for (int preset = 0; preset <= 8; ++preset) {
    Equalizer equalizer;
    ASSERT_EQ(equalizer.Parse(48000, preset), 0);
    for (const double hz : {30, 62, 126, 188, 250, 500, 700, 1000, 1600, 3000, 4000, 8000, 12200, 20000}) {
      EXPECT_NEAR(equalizer.GainDb(hz, 48000), ResponseDb(kCurves[preset], hz), 0.05) << preset << " at " << hz;
    }
  }
}

TEST(Equalizer, EveryPresetIsStableAtLowRates) {
  for (const int rate : {8000, 11025, 16000}) {
    for (int preset = 0; preset <= 8; ++preset) {
      Equalizer equalizer;
      ASSERT_EQ(equalizer.Parse(rate, preset), 0);
      // The wide tolerance only rules out runaway filters; a NaN fails as well.
      EXPECT_NEAR(equalizer.GainDb(900, rate), 0, 25) << preset << " at " << rate;
      // A 16 kHz band cannot exist at these rates, so the parser moves it to a third of the rate,
      // 2666.67 Hz at 8000, and writes this back with a gain of 0.
      EXPECT_FLOAT_EQ(equalizer.frequencies[9], rate / 3.0f);
      EXPECT_EQ(equalizer.gains_db[9], 0);
    }
  }
}

TEST(Equalizer, KeepsItsSettingsWhenNewOnesAreRefused) {
  Equalizer equalizer;
  ASSERT_EQ(equalizer.Parse(48000, 0), 0);
  const double before = equalizer.GainDb(1000, 48000);
  EXPECT_EQ(equalizer.Parse(0, 0), -1);
  EXPECT_EQ(equalizer.Parse(48000, 9), -1);
  equalizer.gains_db[5] = NAN;
  EXPECT_EQ(equalizer.Parse(48000, 0), -1);
  equalizer.gains_db[5] = 0;
  equalizer.qualities[3] = 0;
  // The bands are checked even for a preset that does not use them. The gain was made valid again
  // above, so the zero quality alone causes this refusal.
  EXPECT_EQ(equalizer.Parse(48000, 1), -1);
  // Had a refused call changed the filters or their gains, the level at 1 kHz would have moved.
  EXPECT_NEAR(equalizer.GainDb(1000, 48000), before, 0.01);
}

TEST(Equalizer, VariantChoosesTheCeiling) {
  for (const auto& [variant, ceiling_db] :
       {std::pair{kWithCompressor, -6.0}, {kWithLimiter, -0.1}, {kBandsOnly, 6.0}}) {
    Equalizer equalizer;
    // With all gains at 0 dB the bands are flat, so the constant 2, or +6 dB, reaches the output
    // stage unchanged and only the variant sets the final level.
    equalizer.gains_db = {};
    ASSERT_EQ(equalizer.Parse(48000, 0, variant), 0);
    std::vector<float> loud(60000, 2);
    ASSERT_EQ(MISTRA_libApeqXbandProc(&equalizer.state, loud.data(), loud.size()), 0);
    EXPECT_NEAR(Decibels(loud.back()), ceiling_db, 0.1);
  }
}

TEST(Crossover, IsThreeDbDownAtItsEdges) {
  using enum ApeqFredivParam::Kind;
  // An edge is the half-power point, 10 * log10(0.5) = -3.01 dB. Each kind is tested at or beside
  // an edge and at a frequency it should pass.
  const std::tuple<int, double, double> kPoints[] = {
      {kLowPass, 1000, -3.01}, {kLowPass, 50, 0},        {kHighPass, 1000, -3.01}, {kHighPass, 15000, 0},
      {kBandPass, 2000, 0},    {kBandPass, 2102, -3.01}, {kBandStop, 2102, -3.01}, {kBandStop, 200, 0}};
  for (const auto& [kind, hz, db] : kPoints) {
    ApeqFredivState state;
    // The low and high pass use the edge at 1000 Hz; the band kinds use 1900 and 2100, so 2000 Hz
    // is mid-band.
    const ApeqFredivParam param{kind, 1000, 48000, 2100, 1900};
    MISTRA_ApeqFredivSet(&state, &param);
    const auto process = [&](float* samples, int count) { MISTRA_ApeqFredivFbSioProc(samples, count, &state); };
    EXPECT_NEAR(MeasuredDb(hz, 48000, process), db, 0.1) << kind << " at " << hz;
  }
}

}  // namespace
}  // namespace orvane::test
